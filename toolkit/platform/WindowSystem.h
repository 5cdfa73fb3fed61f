#pragma once
// The one boundary between the component classes and a window system.
// Everything here is window-system neutral: plain values and opaque handles,
// from this folder only. The component classes (core/) call it; each backend
// folder (backend/x11, backend/win32, backend/web) implements TWindowSystem,
// the OpenWindowSystem factory and LookupResource (core's Resources.h); the
// build links exactly one.
//
// Contracts every backend keeps:
// - Colours arrive resolved: plain 0x00BBGGRR values, never system colours
//   (the layer resolves those through SystemColor first).
// - Text crosses as UTF-8, both ways.
// - Coordinates are the window's client pixels; pointer positions may lie
//   outside the client area while a capture holds.
// - The window system calls the sink, not the other way round: every event
//   reaches the layer through TEventSink, also from inside the window
//   system's own modal loops (a system message box, moving or sizing a
//   window). The sink never lets an exception through.
// - Drawing may come at any time, inside a paint or outside one (handlers
//   draw straight on the window); it shows at once, clipped by child windows.
#include "Accessibility.h"
#include "ColorValue.h"
#include "DecodedImage.h"
#include "Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

using TNativeWindow = std::uintptr_t;   // 0: none
using TNativeSurface = std::uintptr_t;  // a window or an off-screen buffer to draw on
using TNativeImage = std::uintptr_t;    // an image kept by the window system
using TNativeFont = std::uintptr_t;

enum class TEventKind {
    Paint, MouseDown, MouseMove, MouseUp, KeyDown, KeyUp, Close, Resize,
    Click,       // a control the window system draws itself was clicked (a push button)
    CaptureLost, // the window system took the pointer capture away
    FocusLost    // the top-level window lost the keyboard focus
};

struct TWindowEvent {
    TEventKind Kind = TEventKind::Paint;
    TNativeWindow Window = 0;
    TRect Area;             // Paint: the area to repaint; Resize: the new client rectangle
    int X = 0, Y = 0;       // pointer, in the window's client coordinates (may lie outside)
    TMouseButton Button = mbLeft;
    TShiftState Shift;
    TKey Key = keyOther;
    std::uint32_t Time = 0;  // milliseconds, for double-click detection
    // A press with ssTouch: how far around (X, Y) the finger's contact
    // reaches, in client pixels (kTouchReach screen pixels at the window's
    // scale); 0 for every other event.
    int TouchReach = 0;
};

// A finger's reach around the point a touch press reports, in screen pixels
// of 1/96 inch (CSS pixels): half of the 48-pixel target that common touch
// guidance asks for (about 9 mm), so a finger aimed at a thin mark lands
// within it.
constexpr int kTouchReach = 24;

// Where the window system delivers events: the layer's dispatcher.
class TEventSink {
public:
    virtual void HandleWindowEvent(const TWindowEvent& event) noexcept = 0;
    // An assistive technology asked for the node's default action; comes
    // from the loop like any input, never from inside the request itself.
    virtual void HandleAccessibleAction(TAccessibleNode& node) noexcept = 0;

protected:
    ~TEventSink() = default;
};

struct TTopLevelWindowParams {
    TRect Frame;                 // outer frame in screen coordinates, decorations included
    std::optional<TSize> ClientSize;  // set: the client area gets this size and the
                                      // frame grows around it from Frame's top-left corner
    std::string Caption;
    std::string ProgramName;     // the program, e.g. for the window manager ("Quenstrel")
    std::string ClassName;       // the form's class ("TForm1"), for window classes
    TColor Background = 0;
    bool EraseBackground = true; // false: the layer paints every exposed pixel itself
    // The program's icon as pixels, for window systems that take them (X11);
    // a window system with icon resources of its own loads MAINICON itself.
    const DecodedImage* Icon = nullptr;
    TNativeWindow Owner = 0;     // set for dialogs that belong to another window
};

enum class TChildWindowKind {
    Plain,      // the layer draws it and gets its input
    PushButton  // drawn and handled by the window system where it has push
                // buttons (then only Click arrives); otherwise Plain
};

struct TChildWindowParams {
    TRect Bounds;  // in the parent's client area
    TColor Background = 0;
    TChildWindowKind Kind = TChildWindowKind::Plain;
    std::string Caption;  // PushButton
    TNativeFont Font = 0; // PushButton
};

// A font as the window description gives it.
struct TFontDescription {
    std::string Name;
    int Height = 0;      // negative: character height in pixels; positive: cell height
    unsigned Style = 0;  // TFontStyle bits

    bool operator<(const TFontDescription& o) const {
        return Height != o.Height ? Height < o.Height : Style != o.Style ? Style < o.Style : Name < o.Name;
    }
    bool operator==(const TFontDescription& o) const {
        return Height == o.Height && Style == o.Style && Name == o.Name;
    }
};

// There is no display to open: the layer reports it and the program ends.
class EWindowSystemUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TWindowSystem {
public:
    virtual ~TWindowSystem() = default;

    // Events go to the sink from now on; set once, before the first window.
    virtual void SetEventSink(TEventSink* sink) = 0;

    // Who runs the message loop. A desktop window system leaves it to the
    // program: WaitAndDispatch blocks until the next message. A host that
    // owns the loop itself (a browser, which never lets a program block its
    // thread) calls the sink from its own callbacks for as long as the
    // program lives; the program returns to it instead of waiting, and
    // nothing may wait for a message there (no modal loop).
    virtual bool HostOwnsLoop() const = 0;
    // Waits for the next message and hands it, and whatever the window
    // system does because of it, to the sink. Throws Exception where the
    // host owns the loop.
    virtual void WaitAndDispatch() = 0;

    // Process and screen.
    virtual std::string ExecutablePath() = 0;
    virtual TSize ScreenSize() = 0;
    // The current value of a named system colour (index: the low byte of
    // the TColor); window systems without a scheme return DefaultSystemColor.
    virtual TColor SystemColor(unsigned index) = 0;

    // Windows. Child windows clip their parent's drawing and take the
    // pointer events over them. Destroying a window destroys its child
    // windows too: their handles are dead afterwards and must not be
    // destroyed again.
    virtual TNativeWindow CreateTopLevelWindow(const TTopLevelWindowParams& params) = 0;
    virtual TNativeWindow CreateChildWindow(TNativeWindow parent, const TChildWindowParams& params) = 0;
    // A top-level window without owner opens in the state the program was
    // started with where the window system has one (maximised, minimised).
    virtual void ShowWindow(TNativeWindow window) = 0;
    virtual void DestroyWindow(TNativeWindow window) = 0;
    // The client rectangle the window system gave the window (frame taken off).
    virtual TRect ClientRect(TNativeWindow window) = 0;

    // Pointer capture: all pointer events go to the window until released.
    // Both are called while the layer handles the press or release that
    // starts or ends the capture; ReleaseCapture also ends a capture the
    // window system took by itself when a button went down. When the window
    // system ends a capture on its own, the backend sends CaptureLost.
    virtual void SetCapture(TNativeWindow window) = 0;
    virtual void ReleaseCapture() = 0;

    // Images are uploaded once and drawn from the window system's copy.
    virtual TNativeImage CreateImage(const DecodedImage& image) = 0;
    virtual void DestroyImage(TNativeImage image) = 0;

    // Fonts: the nearest installed font to the name stands in. The layer
    // opens each described font once and closes it before the window system.
    virtual TNativeFont OpenFont(const TFontDescription& font) = 0;
    virtual void CloseFont(TNativeFont font) = 0;
    virtual TSize TextExtent(TNativeFont font, std::string_view text) = 0;

    // Drawing, in the surface's own pixel coordinates.
    // The surface that draws straight on the window. It stays valid until
    // the event being handled returns: ask again for every event.
    virtual TNativeSurface WindowSurface(TNativeWindow window) = 0;
    virtual void FillRect(TNativeSurface surface, const TRect& rect, TColor color) = 0;
    // Copies source (a part of the image) with its top-left corner at (x, y).
    virtual void DrawImage(TNativeSurface surface, TNativeImage image, const TRect& source, int x, int y) = 0;
    // One-pixel line from 'from' to 'to'; the end point itself is not painted.
    virtual void DrawLine(TNativeSurface surface, TPoint from, TPoint to, TColor color) = 0;
    // Text with its cell's top-left corner at (x, y).
    virtual void DrawString(TNativeSurface surface, TNativeFont font, int x, int y, std::string_view text,
                            TColor color) = 0;
    // The colour shown at (x, y) in the window's client area at this moment;
    // clInvalidPixel where it cannot be read.
    virtual TColor ReadPixel(TNativeWindow window, int x, int y) = 0;

    // Double-buffered painting: draw the area on the returned surface, then
    // EndBufferedPaint puts it on the window in one operation.
    virtual TNativeSurface BeginBufferedPaint(TNativeWindow window, const TRect& area) = 0;
    virtual void EndBufferedPaint(TNativeWindow window, const TRect& area) = 0;

    // The window system's own error box (error icon, OK), modal to owner;
    // false where it has none, and the layer shows its own.
    virtual bool ShowSystemErrorBox(TNativeWindow owner, const std::string& title, const std::string& message) = 0;

    // Where the layer announces its accessible tree (Accessibility.h); null
    // where the window system maps nothing of it, or no assistive
    // technology can be reached.
    virtual TAccessibility* Accessibility() { return nullptr; }
};

// Opens the display; throws EWindowSystemUnavailable if there is none.
std::unique_ptr<TWindowSystem> OpenWindowSystem();
