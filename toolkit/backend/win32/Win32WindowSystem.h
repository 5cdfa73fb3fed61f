#pragma once
// The Win32 backend: the only code that calls USER and GDI. Windows calls
// the window procedure (also from its own modal loops); each message that
// concerns the layer goes to the event sink there and then.
#include "WindowSystem.h"

#include <windows.h>

#include <string>
#include <unordered_map>
#include <vector>

class Win32WindowSystem final : public TWindowSystem {
public:
    Win32WindowSystem();
    ~Win32WindowSystem() override;
    Win32WindowSystem(const Win32WindowSystem&) = delete;
    Win32WindowSystem& operator=(const Win32WindowSystem&) = delete;

    void SetEventSink(TEventSink* sink) override { FSink = sink; }
    bool HostOwnsLoop() const override { return false; }
    void WaitAndDispatch() override;

    std::string ExecutablePath() override;
    TSize ScreenSize() override;
    TColor SystemColor(unsigned index) override { return GetSysColor(static_cast<int>(index)); }

    TNativeWindow CreateTopLevelWindow(const TTopLevelWindowParams& params) override;
    TNativeWindow CreateChildWindow(TNativeWindow parent, const TChildWindowParams& params) override;
    void ShowWindow(TNativeWindow window) override;
    void DestroyWindow(TNativeWindow window) override;
    TRect ClientRect(TNativeWindow window) override;

    void SetCapture(TNativeWindow window) override { ::SetCapture(AsHwnd(window)); }
    void ReleaseCapture() override { ::ReleaseCapture(); }

    TNativeImage CreateImage(const DecodedImage& image) override;
    void DestroyImage(TNativeImage image) override;

    TNativeFont OpenFont(const TFontDescription& font) override;
    void CloseFont(TNativeFont font) override;
    TSize TextExtent(TNativeFont font, std::string_view text) override;

    TNativeSurface WindowSurface(TNativeWindow window) override;
    void FillRect(TNativeSurface surface, const TRect& rect, TColor color) override;
    void DrawImage(TNativeSurface surface, TNativeImage image, const TRect& source, int x, int y) override;
    void DrawLine(TNativeSurface surface, TPoint from, TPoint to, TColor color) override;
    void DrawString(TNativeSurface surface, TNativeFont font, int x, int y, std::string_view text,
                    TColor color) override;
    TColor ReadPixel(TNativeWindow window, int x, int y) override;

    TNativeSurface BeginBufferedPaint(TNativeWindow window, const TRect& area) override;
    void EndBufferedPaint(TNativeWindow window, const TRect& area) override;

    bool ShowSystemErrorBox(TNativeWindow owner, const std::string& title, const std::string& message) override;

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    struct WindowState {
        HWND Parent = nullptr;        // null: a top-level window
        bool PushButton = false;      // the system's BUTTON, not our window class
        bool EraseBackground = true;
        COLORREF Background = 0;
        HDC Dc = nullptr;             // its own DC, taken on first use
        HDC PaintDC = nullptr;        // while its WM_PAINT is handled
        HDC BufferDC = nullptr;       // off-screen copy for buffered painting, made on first use
        HBITMAP Buffer = nullptr;
        HGDIOBJ BufferDefault = nullptr;
        SIZE BufferSize{};
        HWND FocusChild = nullptr;    // top-level: the child that had the focus last
    };
    struct Image {
        HDC Dc;
        HBITMAP Bitmap;
        HGDIOBJ Default;
    };

    static HWND AsHwnd(TNativeWindow window) { return reinterpret_cast<HWND>(window); }
    static TNativeWindow AsWindow(HWND window) { return reinterpret_cast<TNativeWindow>(window); }
    WindowState* Find(HWND window);
    void Forget(HWND window);
    void ReleaseBuffer(WindowState& state);
    const wchar_t* WindowClass(const std::wstring& name, bool topLevel);

    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool HandleMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static void MarkPenOrTouch(TWindowEvent& event);
    void HandlePaint(HWND window, WindowState& state);
    void HandleActivate(HWND window, WindowState& state, WPARAM wParam);
    void HandleFocus(HWND window, WindowState& state);
    void HandleFocusLoss(HWND window, HWND newFocus);
    bool ClicksFocusedButton(const MSG& msg);
    void FollowAlt(const MSG& msg);
    bool AltHeld();
    // A modal loop of the system's own (a menu, moving or sizing a window,
    // a message box) starts or ends: its keys bypass our loop meanwhile.
    void EnterSystemLoop();
    void LeaveSystemLoop();
    void Deliver(const TWindowEvent& event);
    void Deliver(TEventKind kind, HWND window);

    // The window's drawing DC: its paint DC during WM_PAINT, otherwise its own.
    HDC DrawingDC(HWND window);
    HDC WindowDC(HWND window);
    void DeselectDrawingObjects();

    HINSTANCE FInstance;
    TEventSink* FSink = nullptr;
    bool FShownFirstWindow = false;
    // Alt as the key messages our loop saw left it; trusted only while a
    // window of ours is active and no modal loop of the system runs.
    enum class AltState { Unknown, Up, Down } FAlt = AltState::Unknown;
    bool FActive = false;  // a window of ours is the active window
    int FSystemLoops = 0;  // modal loops of the system running, nested
    HDC FMeasureDC;  // for text extents, outside any window
    std::unordered_map<HWND, WindowState> FWindows;
    std::vector<std::wstring> FWindowClasses;
};
