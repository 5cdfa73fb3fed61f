#pragma once
// The X11 backend: the only code that calls Xlib. One display connection,
// one GC per colour drawn with, Xft fonts, and a table of the windows it made.
#include "Colors.h"
#include "WindowSystem.h"
#include "OnDemandAccessibility.h"
#include "X11AccessibilityHost.h"
#include "X11Atoms.h"
#include "X11FontConfigLoader.h"
#include "X11PixelFormat.h"

#include <X11/Xlib.h>

#include <bitset>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _XftDraw XftDraw;

class X11WindowSystem final : public TWindowSystem {
public:
    X11WindowSystem(Display* display, X11FontConfigLoader fontConfig);
    ~X11WindowSystem() override;
    X11WindowSystem(const X11WindowSystem&) = delete;
    X11WindowSystem& operator=(const X11WindowSystem&) = delete;

    void SetEventSink(TEventSink* sink) override { FSink = sink; }
    bool HostOwnsLoop() const override { return false; }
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

    // X11 has no error box of its own: the layer shows one.
    bool ShowSystemErrorBox(TNativeWindow, const std::string&, const std::string&) override { return false; }

    TAccessibility* Accessibility() override { return FAccessibility.get(); }

private:
    struct WindowState {
        Window Parent = 0;          // 0: a top-level window
        int Width = 0, Height = 0;  // client size
        TRect PendingExpose;        // exposed area collected until the last Expose of a series
        Pixmap Buffer = 0;          // off-screen copy for buffered painting, made on first use
        int BufferWidth = 0, BufferHeight = 0;
        TSize Frame;                // top-level: the outer size asked for, decorations included
        bool AwaitingFrame = false; // top-level: not yet sized to the window manager's frame
        bool FocusGiven = false;    // top-level: the keyboard focus was set to it, not following the pointer
    };

    // The GC that draws in the colour; one per colour, so a drag step
    // changes no GC.
    GC GCFor(TColor color);
    GC CreateDrawingGC(unsigned long pixel);
    WindowState* Find(Window window);
    void ForgetWindow(Window window);
    // False when an action of an assistive technology came first.
    bool NextEvent(TWindowEvent& event);
    // Serves the accessibility bus until X has an event queued (true) or
    // an action is queued (false).
    bool AwaitXServingBus();
    bool WindowManagerRuns();
    bool WindowManagerAnswersFrameExtents();
    void RequestFrameExtents(Window window);
    std::optional<TSize> FitToFrame(Window window, WindowState& state);
    bool TranslateProperty(const XPropertyEvent& property);
    void SetTopLevelProperties(Window window, const TTopLevelWindowParams& params, TSize size);
    void SetNames(Window window, const std::string& caption);
    void SetIcon(Window window, const DecodedImage& icon);
    bool Translate(const XEvent& xevent, TWindowEvent& event);
    bool TranslateButtonEvent(const XButtonEvent& button, TWindowEvent& event);
    // Pointer events outside their window come only under a grab; without
    // the left button held it is one the program is ending.
    bool FromAnEndingGrab(Window window, int x, int y, unsigned state);
    bool TranslateExpose(const XExposeEvent& expose, TWindowEvent& event);
    bool TranslateConfigure(const XConfigureEvent& configure, TWindowEvent& event);
    bool TranslateFocus(const XFocusChangeEvent& focus, TWindowEvent& event);
    bool TranslateLeave(const XCrossingEvent& leave, TWindowEvent& event);

    Display* FDisplay;
    int FScreen;
    Window FRoot;
    Visual* FVisual;
    int FDepth;
    Colormap FColormap;
    X11Atoms FAtoms;
    X11PixelFormat FPixels;
    GC FGC;  // for copies, whatever its colour
    struct ColorGC {
        unsigned long Pixel;
        GC Gc;
    };
    std::vector<ColorGC> FColorGCs;
    TEventSink* FSink = nullptr;
    X11FontConfigLoader FFontConfig;
    XftDraw* FTextDraw = nullptr;  // one for all text, pointed at the surface drawn on
    Drawable FTextDrawable = 0;
    void ForgetTextDrawable(Drawable drawable);
    std::unordered_map<Window, WindowState> FWindows;
    // The input event being handled: its server time; and the pointer
    // buttons held after it, by X's number.
    Time FEventTime = CurrentTime;
    std::bitset<256> FButtonsHeld;
    // Made only where an accessibility bus can be reached; the bridge
    // itself is loaded when the loop first waits.
    X11AccessibilityHost FAccessibilityHost;
    std::unique_ptr<OnDemandAccessibility> FAccessibility;
};
