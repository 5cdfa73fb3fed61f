#pragma once
// The one boundary between the component classes and a window system.
// Everything here is window-system neutral: plain values and opaque handles.
// Each backend folder (x11/, later win32/) implements TWindowSystem and the
// OpenWindowSystem factory; the build links exactly one of them.
#include "Colors.h"
#include "DecodedImage.h"
#include "Types.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

using TNativeWindow = std::uintptr_t;   // 0: none
using TNativeSurface = std::uintptr_t;  // a window or an off-screen buffer to draw on
using TNativeImage = std::uintptr_t;    // an image kept by the window system
using TNativeFont = std::uintptr_t;

enum class TEventKind { Paint, MouseDown, MouseMove, MouseUp, KeyDown, KeyUp, Close, Resize };

struct TWindowEvent {
    TEventKind Kind = TEventKind::Paint;
    TNativeWindow Window = 0;
    TRect Area;             // Paint: the area to repaint; Resize: the new client rectangle
    int X = 0, Y = 0;       // pointer, in the window's client coordinates (may lie outside)
    TMouseButton Button = mbLeft;
    TShiftState Shift;
    TKey Key = keyOther;
    std::uint32_t Time = 0;  // milliseconds, for double-click detection
};

struct TTopLevelWindowParams {
    TRect Frame;                 // outer frame in screen coordinates, decorations included
    std::string Caption;
    std::string ClassName;       // the program's class, e.g. for the window manager
    TColor Background = 0;       // plain colour
    bool EraseBackground = true; // false: the layer paints every exposed pixel itself
    const DecodedImage* Icon = nullptr;
    TNativeWindow Owner = 0;     // set for dialogs that belong to another window
};

// There is no display to open: the layer reports it and the program ends.
class EWindowSystemUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TWindowSystem {
public:
    virtual ~TWindowSystem() = default;

    // Process and screen.
    virtual std::string ExecutablePath() = 0;
    virtual TSize ScreenSize() = 0;

    // Windows. Child windows clip their parent's drawing and take the
    // pointer events over them.
    virtual TNativeWindow CreateTopLevelWindow(const TTopLevelWindowParams& params) = 0;
    virtual TNativeWindow CreateChildWindow(TNativeWindow parent, const TRect& bounds, TColor background) = 0;
    virtual void ShowWindow(TNativeWindow window) = 0;
    virtual void DestroyWindow(TNativeWindow window) = 0;
    // The client rectangle the window system gave the window (frame taken off).
    virtual TRect ClientRect(TNativeWindow window) = 0;

    // Pointer capture: all pointer events go to the window until released.
    // Both are called while the layer handles the press or release that
    // starts or ends the capture; ReleaseCapture also ends a capture the
    // window system took by itself when a button went down.
    virtual void SetCapture(TNativeWindow window) = 0;
    virtual void ReleaseCapture() = 0;

    // Images are uploaded once and drawn from the window system's copy.
    virtual TNativeImage CreateImage(const DecodedImage& image) = 0;
    virtual void DestroyImage(TNativeImage image) = 0;

    // Fonts: the nearest installed font to the name stands in.
    virtual TNativeFont CreateFont(const std::string& name, int pixelHeight, bool bold) = 0;
    virtual void DestroyFont(TNativeFont font) = 0;
    virtual TSize TextExtent(TNativeFont font, std::string_view text) = 0;

    // Drawing, in the surface's own pixel coordinates.
    // The surface that draws straight on the window.
    virtual TNativeSurface WindowSurface(TNativeWindow window) = 0;
    virtual void FillRect(TNativeSurface surface, const TRect& rect, TColor color) = 0;
    // Copies source (a part of the image) with its top-left corner at (x, y).
    virtual void DrawImage(TNativeSurface surface, TNativeImage image, const TRect& source, int x, int y) = 0;
    // One-pixel line from 'from' to 'to'; the end point itself is not painted.
    virtual void DrawLine(TNativeSurface surface, TPoint from, TPoint to, TColor color) = 0;
    // Text with its cell's top-left corner at (x, y).
    virtual void DrawText(TNativeSurface surface, TNativeFont font, int x, int y, std::string_view text,
                          TColor color) = 0;
    // The colour shown at (x, y) in the window's client area at this moment;
    // clInvalidPixel where it cannot be read.
    virtual TColor ReadPixel(TNativeWindow window, int x, int y) = 0;

    // Double-buffered painting: draw the area on the returned surface, then
    // EndBufferedPaint puts it on the window in one operation.
    virtual TNativeSurface BeginBufferedPaint(TNativeWindow window, const TRect& area) = 0;
    virtual void EndBufferedPaint(TNativeWindow window, const TRect& area) = 0;

    // Waits for the next event; sends buffered drawing first.
    virtual void NextEvent(TWindowEvent& event) = 0;
};

// Opens the display; throws EWindowSystemUnavailable if there is none.
std::unique_ptr<TWindowSystem> OpenWindowSystem();
