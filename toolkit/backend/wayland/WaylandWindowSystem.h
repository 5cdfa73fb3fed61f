#pragma once
// The Wayland backend: the only code that calls libwayland. Each top-level
// window is an xdg-shell toplevel whose picture the backend keeps itself
// (PixelCanvas, the truth a pixel read returns); child windows are places
// in their top-level's picture that clip its drawing and take the pointer
// there. After each event the layer handled, what changed is copied into
// a free wl_shm buffer and committed with its damage; while the compositor
// holds every buffer the commit waits for a release, and nothing else does.
#include "ChildCutOut.h"
#include "Colors.h"
#include "DamageList.h"
#include "EventRing.h"
#include "KeyRepeat.h"
#include "PixelCanvas.h"
#include "WindowPicture.h"
#include "PointerRouting.h"
#include "RepeatTimer.h"
#include "OnDemandAccessibility.h"
#include "ShmBuffers.h"
#include "WaylandAccessibilityHost.h"
#include "WaylandFonts.h"
#include "WaylandOutputs.h"
#include "WindowSystem.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct wl_display;
struct wl_registry;
struct wl_compositor;
struct wl_shm;
struct wl_seat;
struct wl_pointer;
struct wl_keyboard;
struct wl_output;
struct wl_surface;
struct wl_event_queue;
struct wl_cursor_theme;
struct wl_cursor_image;
struct xdg_wm_base;
struct xdg_surface;
struct xdg_toplevel;
struct zxdg_decoration_manager_v1;
struct zxdg_toplevel_decoration_v1;
struct libdecor_frame;
struct libdecor_configuration;
class Libdecor;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

class WaylandWindowSystem final : public TWindowSystem {
public:
    // Takes the connection; throws EWindowSystemUnavailable where the
    // compositor lacks what a window needs (xdg-shell, wl_shm).
    explicit WaylandWindowSystem(wl_display* display);
    ~WaylandWindowSystem() override;
    WaylandWindowSystem(const WaylandWindowSystem&) = delete;
    WaylandWindowSystem& operator=(const WaylandWindowSystem&) = delete;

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

    void SetCapture(TNativeWindow window) override { FRouting.SetCapture(window); }
    void ReleaseCapture() override { FRouting.ReleaseCapture(); }

    TNativeImage CreateImage(const DecodedImage& image) override;
    void DestroyImage(TNativeImage image) override;

    TNativeFont OpenFont(const TFontDescription& font) override { return FFonts.Open(font); }
    void CloseFont(TNativeFont font) override { FFonts.Close(font); }
    TSize TextExtent(TNativeFont font, std::string_view text) override { return FFonts.Extent(font, text); }

    TNativeSurface WindowSurface(TNativeWindow window) override { return window; }
    void FillRect(TNativeSurface surface, const TRect& rect, TColor color) override;
    void DrawImage(TNativeSurface surface, TNativeImage image, const TRect& source, int x, int y) override;
    void DrawLine(TNativeSurface surface, TPoint from, TPoint to, TColor color) override;
    void DrawString(TNativeSurface surface, TNativeFont font, int x, int y, std::string_view text,
                    TColor color) override;
    TColor ReadPixel(TNativeWindow window, int x, int y) override;

    // Nothing shows before the event's commit: the window's own picture is
    // the paint's buffer, and the commit puts the whole paint on at once.
    TNativeSurface BeginBufferedPaint(TNativeWindow window, const TRect&) override { return window; }
    void EndBufferedPaint(TNativeWindow, const TRect&) override {}

    // Wayland has no error box of its own: the layer shows one.
    bool ShowSystemErrorBox(TNativeWindow, const std::string&, const std::string&) override { return false; }

    TAccessibility* Accessibility() override { return FAccessibility.get(); }

    // Called by the protocol listeners (WaylandListeners.cpp).
    void AddGlobal(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version);
    void SeatCapabilities(std::uint32_t capabilities);
    void RemoveGlobal(std::uint32_t name);
    void OutputMode(wl_output* output, int width, int height) { FOutputs.Mode(output, width, height); }
    void OutputScale(wl_output* output, int scale) { FOutputs.Scale(output, scale); }
    void OutputDone(wl_output* output);
    void SurfaceEnter(wl_surface* surface, wl_output* output);
    void SurfaceLeave(wl_surface* surface, wl_output* output);
    // A configure's states that change how the window is shown, as bits.
    static constexpr unsigned kShownNormally = 0, kShownMaximised = 1, kShownFullscreen = 2;
    void ToplevelConfigure(xdg_toplevel* toplevel, int width, int height, unsigned showState);
    void SurfaceConfigure(xdg_surface* surface, std::uint32_t serial);
    void ToplevelClose(xdg_toplevel* toplevel);
    void DecorationMode(zxdg_toplevel_decoration_v1* decoration, std::uint32_t mode);
    // libdecor's frame around a toplevel: its configure, close and commit.
    void FrameConfigure(libdecor_frame* frame, libdecor_configuration* configuration);
    void FrameClose(libdecor_frame* frame);
    void FrameCommit(libdecor_frame* frame);
    void PointerEnter(std::uint32_t serial, wl_surface* surface, double x, double y);
    void PointerLeave(wl_surface* surface);
    void PointerMotion(std::uint32_t time, double x, double y);
    void PointerButton(std::uint32_t time, std::uint32_t button, bool pressed);
    void KeyboardKeymap(int fd, std::uint32_t size);
    void KeyboardEnter(wl_surface* surface);
    void KeyboardLeave(wl_surface* surface);
    void KeyboardKey(std::uint32_t time, std::uint32_t key, bool pressed);
    void KeyboardModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group);
    void KeyboardRepeatInfo(std::int32_t rate, std::int32_t delay) { FRepeat.SetRate(rate, delay); }

private:
    struct TopLevelParts {
        wl_surface* Surface = nullptr;
        xdg_surface* XdgSurface = nullptr;
        xdg_toplevel* Toplevel = nullptr;
        zxdg_toplevel_decoration_v1* Decoration = nullptr;
        libdecor_frame* Frame = nullptr;  // libdecor's, which then owns the xdg objects
        WindowPicture Canvas;        // client pixels, and device pixels at a scale above 1
        int Scale = 1;               // WaylandOutputs::ScaleFor the outputs it is on
        OutputSet Outputs;           // the outputs the surface entered and has not left
        ShmBuffers Buffers;
        DamageList Changed;          // since the last commit
        bool Shown = false;          // ShowWindow asked for it
        bool Configured = false;     // acked a configure: buffers may be attached
        bool EraseBackground = true;
        int PendingWidth = 0, PendingHeight = 0;
        unsigned ShowState = kShownNormally, PendingShowState = kShownNormally;
        bool CommitWaits = false;    // every buffer held: commit once one comes back
        // A configure was acked or libdecor's decorations changed: the next commit applies it.
        bool AckedUncommitted = false;
    };
    struct Window {
        TNativeWindow Id = 0;
        Window* Parent = nullptr;       // null: a top-level window
        Window* Top = nullptr;          // the top-level whose picture it is part of
        TRect Bounds;                   // in the top-level's client area
        TColor Background = 0;
        bool Mapped = false;
        std::vector<Window*> Children;  // in stacking order, the last on top
        std::vector<TRect> Holes;       // mapped children, in the top-level's client area
        std::unique_ptr<TopLevelParts> TopParts;
    };
    struct Image {
        int Width = 0, Height = 0;
        std::vector<std::uint32_t> Pixels;
    };

    void OpenLibdecorIfNeeded();
    Window* Find(TNativeWindow id);
    TPoint OriginOf(TNativeWindow id);  // in its top-level's client area
    Window* FindTop(wl_surface* surface);
    Window* FindTop(xdg_toplevel* toplevel);
    Window* FindTop(libdecor_frame* frame);
    // The window's xdg-shell objects, by the backend itself or by libdecor.
    void MakeShellSurface(TopLevelParts& parts, const TTopLevelWindowParams& params);
    void Forget(Window& window);
    void UpdateHoles(Window& window);
    // Calls draw(clip) for each part of the window's picture its drawing
    // may reach: inside it and its ancestors, outside its mapped children.
    template <class Draw> void ForEachDrawablePart(Window& window, Draw&& draw);
    void Changed(Window& window, const TRect& topLevelRect);
    void Push(TWindowEvent event);
    void PushPaint(Window& window);
    void PushClose(Window& top);
    void ApplyConfigure(Window& top);
    // A new size or scale: a new picture and buffers, the whole window repainted.
    void Remake(Window& top, int width, int height, int scale);
    // Takes the scale of the outputs the window is on; a new one repaints.
    void Rescale(Window& top);
    void RescaleAll();
    static void ReleaseOutput(wl_output* output);
    void CommitChanges();
    void Commit(Window& top);
    void Flush();
    void DispatchQueued();
    // Serves the accessibility bus until the compositor has sent something
    // (true) or an assistive technology's action is queued (false).
    bool AwaitInputServingBus();
    [[noreturn]] void ConnectionLost();
    // A key to the screen reader first, which may keep it, then to the
    // window with the keyboard: the compositor's and the repeated alike.
    void DeliverKey(std::uint32_t time, std::uint32_t key, bool pressed);
    // The held key's press that fell due, if one did, and the timer set for the next.
    void RepeatHeldKey();
    PointerRouting::Window HitTest(TPoint point, TPoint& origin);
    TShiftState Shift() const;
    // The theme's arrow over the program's windows, as X shows the root's
    // cursor there: a Wayland client shows none unless it sets one. The
    // theme is read at the first entry, not before the first frame.
    void ShowArrow(std::uint32_t serial);

    wl_display* FDisplay;
    wl_registry* FRegistry = nullptr;
    wl_event_queue* FBufferQueue = nullptr;
    wl_compositor* FCompositor = nullptr;
    wl_shm* FShm = nullptr;
    xdg_wm_base* FWmBase = nullptr;
    zxdg_decoration_manager_v1* FDecorations = nullptr;
    // Only where the compositor draws no decorations (FDecorations null).
    std::unique_ptr<Libdecor> FLibdecor;
    wl_seat* FSeat = nullptr;
    wl_pointer* FPointer = nullptr;
    wl_keyboard* FKeyboard = nullptr;
    WaylandOutputs FOutputs;

    xkb_context* FXkb = nullptr;
    xkb_keymap* FKeymap = nullptr;
    xkb_state* FKeyState = nullptr;

    TEventSink* FSink = nullptr;
    EventRing FEvents;
    bool FFlushWaits = false;
    TNativeWindow FNextId = 1;
    std::unordered_map<TNativeWindow, std::unique_ptr<Window>> FWindows;
    std::unordered_map<TNativeImage, std::unique_ptr<Image>> FImages;
    TNativeImage FNextImage = 1;
    WaylandFonts FFonts;
    Window* FPointerTop = nullptr;
    TPoint FPointerAt{};
    std::uint32_t FLastPointerTime = 0;  // an entry carries no time: the last event's stands
    Window* FKeyboardTop = nullptr;
    KeyRepeat FRepeat;
    RepeatTimer FRepeatTimer;
    wl_cursor_theme* FCursorTheme = nullptr;
    wl_cursor_image* FArrow = nullptr;
    wl_surface* FArrowSurface = nullptr;
    bool FArrowTried = false;
    PointerRouting FRouting;
    WaylandAccessibilityHost FAccessibilityHost;
    // Made only where an accessibility bus can be reached.
    std::unique_ptr<OnDemandAccessibility> FAccessibility;
};

template <class Draw>
inline void WaylandWindowSystem::ForEachDrawablePart(Window& window, Draw&& draw) {
    TRect inside = window.Bounds;
    for (Window* ancestor = window.Parent; ancestor; ancestor = ancestor->Parent)
        inside = inside.Intersect(ancestor->Bounds);
    ForEachUncoveredPart(inside, window.Holes.data(), window.Holes.size(), draw);
}
