#include "X11WindowSystem.h"

#include "LinuxBackends.h"
#include "X11Errors.h"

#include <X11/XKBlib.h>
#include <X11/Xft/Xft.h>
#include <X11/Xutil.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

std::unique_ptr<TWindowSystem> OpenX11WindowSystem() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) throw EWindowSystemUnavailable("No display: DISPLAY is not set, so there is nowhere to show the window.");
    X11FontConfigLoader fontConfig;  // reads the font configuration while the program starts
    Display* display = XOpenDisplay(name);
    if (!display) throw EWindowSystemUnavailable(std::string("Cannot open display '") + name + "': no X server answers there.");
    InstallX11ErrorHandlers();
    return std::make_unique<X11WindowSystem>(display, std::move(fontConfig));
}

X11WindowSystem::X11WindowSystem(Display* display, X11FontConfigLoader fontConfig)
    : FDisplay(display),
      FScreen(DefaultScreen(display)),
      FRoot(RootWindow(display, FScreen)),
      FVisual(DefaultVisual(display, FScreen)),
      FDepth(DefaultDepth(display, FScreen)),
      FColormap(DefaultColormap(display, FScreen)),
      FAtoms(display),
      FPixels(FVisual),
      FFontConfig(std::move(fontConfig)),
      FAccessibilityHost(display, FRoot, FAtoms._NET_FRAME_EXTENTS) {
    FGC = CreateDrawingGC(BlackPixel(display, FScreen));
    // A held key repeats its presses only: a held space bar clicks once, on release.
    XkbSetDetectableAutoRepeat(display, True, nullptr);
    FAccessibility = OnDemandAccessibility::OpenIfBusReachable(FAccessibilityHost);
}

X11WindowSystem::~X11WindowSystem() {
    FAccessibility.reset();
    FFontConfig.Wait();
    if (FTextDraw) XftDrawDestroy(FTextDraw);
    for (auto& [window, state] : FWindows)
        if (state.Buffer) XFreePixmap(FDisplay, state.Buffer);
    for (const ColorGC& colorGC : FColorGCs) XFreeGC(FDisplay, colorGC.Gc);
    XFreeGC(FDisplay, FGC);
    XCloseDisplay(FDisplay);
}

std::string X11WindowSystem::ExecutablePath() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

TSize X11WindowSystem::ScreenSize() { return {DisplayWidth(FDisplay, FScreen), DisplayHeight(FDisplay, FScreen)}; }

X11WindowSystem::WindowState* X11WindowSystem::Find(Window window) {
    auto it = FWindows.find(window);
    return it == FWindows.end() ? nullptr : &it->second;
}

// The press that starts a capture has already made X grab the pointer for
// its window until the buttons are up: that automatic grab is the capture.
// Asking for a grab again could land after the release and outlive it.
void X11WindowSystem::SetCapture(TNativeWindow) {}

// Ends the automatic grab while a button is still held (a right or middle
// press takes no capture; a left release ends it even with others down).
// The grab carries the event's time, so a late request never ends a grab
// that a later press started.
void X11WindowSystem::ReleaseCapture() {
    if (FButtonsHeld.any()) XUngrabPointer(FDisplay, FEventTime);
}

TNativeImage X11WindowSystem::CreateImage(const DecodedImage& image) {
    std::vector<std::uint32_t> pixels(image.Pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        std::uint32_t argb = image.Pixels[i];
        pixels[i] = static_cast<std::uint32_t>(FPixels.FromRgb(argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF));
    }
    XImage ximage{};
    ximage.width = image.Width;
    ximage.height = image.Height;
    ximage.format = ZPixmap;
    ximage.data = reinterpret_cast<char*>(pixels.data());
    ximage.byte_order = LSBFirst;
    ximage.bitmap_unit = 32;
    ximage.bitmap_bit_order = LSBFirst;
    ximage.bitmap_pad = 32;
    ximage.depth = FDepth;
    ximage.bytes_per_line = image.Width * 4;
    ximage.bits_per_pixel = 32;
    ximage.red_mask = FVisual->red_mask;
    ximage.green_mask = FVisual->green_mask;
    ximage.blue_mask = FVisual->blue_mask;
    XInitImage(&ximage);
    Pixmap pixmap = XCreatePixmap(FDisplay, FRoot, image.Width, image.Height, FDepth);
    XPutImage(FDisplay, pixmap, FGC, &ximage, 0, 0, 0, 0, image.Width, image.Height);
    return pixmap;
}

void X11WindowSystem::DestroyImage(TNativeImage image) { XFreePixmap(FDisplay, image); }

GC X11WindowSystem::GCFor(TColor color) {
    unsigned long pixel = FPixels.FromColor(color);
    for (const ColorGC& colorGC : FColorGCs)
        if (colorGC.Pixel == pixel) return colorGC.Gc;
    // A program drawing in ever new colours shares the copy GC instead.
    const std::size_t maxColorGCs = 32;
    if (FColorGCs.size() == maxColorGCs) {
        XSetForeground(FDisplay, FGC, pixel);
        return FGC;
    }
    GC gc = CreateDrawingGC(pixel);
    FColorGCs.push_back({pixel, gc});
    return gc;
}

GC X11WindowSystem::CreateDrawingGC(unsigned long pixel) {
    XGCValues values;
    values.graphics_exposures = False;  // copies from images must not send events
    values.line_width = 0;
    values.cap_style = CapNotLast;      // a line's end point is not painted
    values.foreground = pixel;
    return XCreateGC(FDisplay, FRoot, GCGraphicsExposures | GCLineWidth | GCCapStyle | GCForeground, &values);
}

void X11WindowSystem::FillRect(TNativeSurface surface, const TRect& rect, TColor color) {
    if (rect.IsEmpty()) return;
    XFillRectangle(FDisplay, surface, GCFor(color), rect.Left, rect.Top, rect.Width(), rect.Height());
}

void X11WindowSystem::DrawImage(TNativeSurface surface, TNativeImage image, const TRect& source, int x, int y) {
    XCopyArea(FDisplay, image, surface, FGC, source.Left, source.Top, source.Width(), source.Height(), x, y);
}

void X11WindowSystem::DrawLine(TNativeSurface surface, TPoint from, TPoint to, TColor color) {
    XDrawLine(FDisplay, surface, GCFor(color), from.X, from.Y, to.X, to.Y);
}

TColor X11WindowSystem::ReadPixel(TNativeWindow window, int x, int y) {
    WindowState* state = Find(window);
    if (!state || x < 0 || y < 0 || x >= state->Width || y >= state->Height) return clInvalidPixel;
    X11ErrorTrap trap(FDisplay);  // a window partly off the screen cannot be read there
    XImage* image = XGetImage(FDisplay, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image || trap.ErrorOccurred()) {
        if (image) XDestroyImage(image);
        return clInvalidPixel;
    }
    TColor color = FPixels.ToColor(XGetPixel(image, 0, 0));
    XDestroyImage(image);
    return color;
}

TNativeSurface X11WindowSystem::BeginBufferedPaint(TNativeWindow window, const TRect&) {
    WindowState* state = Find(window);
    if (!state) return window;
    if (!state->Buffer || state->BufferWidth < state->Width || state->BufferHeight < state->Height) {
        ForgetTextDrawable(state->Buffer);
        if (state->Buffer) XFreePixmap(FDisplay, state->Buffer);
        state->BufferWidth = std::max(state->Width, 1);
        state->BufferHeight = std::max(state->Height, 1);
        state->Buffer = XCreatePixmap(FDisplay, window, state->BufferWidth, state->BufferHeight, FDepth);
    }
    return state->Buffer;
}

void X11WindowSystem::EndBufferedPaint(TNativeWindow window, const TRect& area) {
    WindowState* state = Find(window);
    if (!state || !state->Buffer || area.IsEmpty()) return;
    XCopyArea(FDisplay, state->Buffer, window, FGC, area.Left, area.Top, area.Width(), area.Height(), area.Left,
              area.Top);
}
