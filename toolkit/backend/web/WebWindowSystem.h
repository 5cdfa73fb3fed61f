#pragma once
// The browser backend: windows are elements of the page (a frame drawn by
// the page around a client canvas; push buttons are the browser's own
// <button>), drawing goes to the canvases, and the browser owns the loop:
// the page calls the sink from its DOM callbacks (Page*.js).
#include "Colors.h"
#include "WebDrawQueue.h"
#include "WindowSystem.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class WebWindowSystem final : public TWindowSystem {
public:
    WebWindowSystem();
    ~WebWindowSystem() override;
    WebWindowSystem(const WebWindowSystem&) = delete;
    WebWindowSystem& operator=(const WebWindowSystem&) = delete;

    // The one window system of the page, to which the page's events go.
    static WebWindowSystem* Current();
    // Hands a page event to the layer and draws what it drew; with drawNow
    // false, what it drew waits for DrawQueued (the moves of one merged
    // pointer event reach the canvas together, after the last).
    void Deliver(const TWindowEvent& event, bool drawNow = true);
    void DrawQueued() { FDrawing.Flush(); }
    // Draws what was queued outside an event, once the page asks.
    void FlushOutsideEvents() {
        FFlushRequested = false;
        FDrawing.Flush();
    }

    void SetEventSink(TEventSink* sink) override { FSink = sink; }
    bool HostOwnsLoop() const override { return true; }
    void WaitAndDispatch() override;

    std::string ExecutablePath() override;
    TSize ScreenSize() override;
    TColor SystemColor(unsigned index) override { return DefaultSystemColor(index); }

    TNativeWindow CreateTopLevelWindow(const TTopLevelWindowParams& params) override;
    TNativeWindow CreateChildWindow(TNativeWindow parent, const TChildWindowParams& params) override;
    void ShowWindow(TNativeWindow window) override;
    void DestroyWindow(TNativeWindow window) override;
    TRect ClientRect(TNativeWindow window) override;

    void SetCapture(TNativeWindow window) override;
    void ReleaseCapture() override;

    TNativeImage CreateImage(const DecodedImage& image) override;
    void DestroyImage(TNativeImage image) override;

    TNativeFont OpenFont(const TFontDescription& font) override;
    void CloseFont(TNativeFont font) override;
    TSize TextExtent(TNativeFont font, std::string_view text) override;

    TNativeSurface WindowSurface(TNativeWindow window) override { return window; }
    void FillRect(TNativeSurface surface, const TRect& rect, TColor color) override;
    void DrawImage(TNativeSurface surface, TNativeImage image, const TRect& source, int x, int y) override;
    void DrawLine(TNativeSurface surface, TPoint from, TPoint to, TColor color) override;
    void DrawString(TNativeSurface surface, TNativeFont font, int x, int y, std::string_view text,
                    TColor color) override;
    TColor ReadPixel(TNativeWindow window, int x, int y) override;

    TNativeSurface BeginBufferedPaint(TNativeWindow window, const TRect& area) override;
    void EndBufferedPaint(TNativeWindow window, const TRect& area) override;

    bool ShowSystemErrorBox(TNativeWindow owner, const std::string& title, const std::string& message) override;

private:
    struct WindowState {
        TNativeWindow Parent = 0;
        bool TopLevel = false;
        std::string Title;  // top-level: the application's, for the browser tab
        TSize Client;
        TRect Bounds;                    // child: in the parent's client area
        std::vector<TRect> ChildHoles;   // the shown child windows, cut out of every drawing
    };

    WindowState& Find(TNativeWindow window, const char* operation);
    // Draws the parts of rect (clipped to the surface) that no child window covers.
    template <class Draw>
    void DrawUncovered(TNativeSurface surface, const TRect& rect, Draw&& draw);
    void QueueFill(TNativeSurface surface, const TRect& part, TColor color);
    void ForgetChildHole(TNativeWindow child);
    void QueueFlushOutsideEvents();
    const std::string& FontFor(TNativeFont font);

    TEventSink* FSink = nullptr;
    TPageDrawQueue FDrawing;
    int FEventDepth = 0;
    bool FFlushRequested = false;
    int FNextHandle = 1;
    std::unordered_map<TNativeWindow, WindowState> FWindows;
    std::map<TNativeFont, std::string> FFonts;  // CSS font text
};
