// Windows: xdg-shell toplevels, child windows as places in them, configures,
// and the commit that shows what changed.
#include "WaylandWindowSystem.h"

#include "Libdecor.h"
#include "ShownCaption.h"
#include "WaylandListeners.h"

namespace {

const char* const kAppId = "org.quenstrel.Quenstrel";

}  // namespace

WaylandWindowSystem::Window* WaylandWindowSystem::Find(TNativeWindow id) {
    auto it = FWindows.find(id);
    return it == FWindows.end() ? nullptr : it->second.get();
}

WaylandWindowSystem::Window* WaylandWindowSystem::FindTop(wl_surface* surface) {
    for (auto& [id, window] : FWindows)
        if (window->TopParts && window->TopParts->Surface == surface) return window.get();
    return nullptr;
}

WaylandWindowSystem::Window* WaylandWindowSystem::FindTop(xdg_toplevel* toplevel) {
    for (auto& [id, window] : FWindows)
        if (window->TopParts && window->TopParts->Toplevel == toplevel) return window.get();
    return nullptr;
}

WaylandWindowSystem::Window* WaylandWindowSystem::FindTop(libdecor_frame* frame) {
    for (auto& [id, window] : FWindows)
        if (window->TopParts && window->TopParts->Frame == frame) return window.get();
    return nullptr;
}

// Wayland tells no client its decorations' size before the window shows:
// a form that gives its outer size gets it as its client size, as the X11
// program does where no window manager reports a frame.
TNativeWindow WaylandWindowSystem::CreateTopLevelWindow(const TTopLevelWindowParams& params) {
    TSize size = params.ClientSize.value_or(TSize{params.Frame.Width(), params.Frame.Height()});
    auto window = std::make_unique<Window>();
    window->Id = FNextId++;
    window->Top = window.get();
    window->Bounds = {0, 0, std::max(size.Width, 1), std::max(size.Height, 1)};
    window->Background = params.Background;
    auto parts = std::make_unique<TopLevelParts>();
    parts->EraseBackground = params.EraseBackground;
    parts->Scale = FOutputs.ScaleFor(parts->Outputs, 1);  // on no output yet: the largest scale
    parts->Surface = wl_compositor_create_surface(FCompositor);
    MakeShellSurface(*parts, params);
    wl_surface_add_listener(parts->Surface, &kSurfaceListener, this);
    parts->Canvas =
        WindowPicture(window->Bounds.Width(), window->Bounds.Height(), PixelOf(params.Background), parts->Scale);
    window->TopParts = std::move(parts);
    TNativeWindow id = window->Id;
    FWindows.emplace(id, std::move(window));
    return id;
}

// Where the compositor draws no decorations libdecor makes the shell
// objects and draws the frame; elsewhere the backend makes them and asks
// for the compositor's decorations.
void WaylandWindowSystem::MakeShellSurface(TopLevelParts& parts, const TTopLevelWindowParams& params) {
    // Well-formed UTF-8, as the protocol wants, control characters shown as every backend shows them.
    const std::string title = ShownCaption(params.Caption);
    Window* owner = Find(params.Owner);
    if (owner && !owner->TopParts) owner = nullptr;
    if (FLibdecor) parts.Frame = FLibdecor->Decorate(parts.Surface, &kFrameInterface, this);
    if (parts.Frame) {
        const Libdecor::Functions& call = FLibdecor->Call();
        call.SetTitle(parts.Frame, title.c_str());
        call.SetAppId(parts.Frame, kAppId);
        if (owner && owner->TopParts->Frame) call.SetParent(parts.Frame, owner->TopParts->Frame);
        return;
    }
    parts.XdgSurface = xdg_wm_base_get_xdg_surface(FWmBase, parts.Surface);
    xdg_surface_add_listener(parts.XdgSurface, &kXdgSurfaceListener, this);
    parts.Toplevel = xdg_surface_get_toplevel(parts.XdgSurface);
    xdg_toplevel_add_listener(parts.Toplevel, &kToplevelListener, this);
    xdg_toplevel_set_title(parts.Toplevel, title.c_str());
    xdg_toplevel_set_app_id(parts.Toplevel, kAppId);
    if (owner && owner->TopParts->Toplevel) xdg_toplevel_set_parent(parts.Toplevel, owner->TopParts->Toplevel);
    if (FDecorations) {
        parts.Decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(FDecorations, parts.Toplevel);
        zxdg_toplevel_decoration_v1_add_listener(parts.Decoration, &kDecorationListener, this);
        zxdg_toplevel_decoration_v1_set_mode(parts.Decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
}

TNativeWindow WaylandWindowSystem::CreateChildWindow(TNativeWindow parentId, const TChildWindowParams& params) {
    Window* parent = Find(parentId);
    if (!parent) return 0;
    auto window = std::make_unique<Window>();
    window->Id = FNextId++;
    window->Parent = parent;
    window->Top = parent->Top;
    const TRect& b = params.Bounds;
    window->Bounds = Bounds(parent->Bounds.Left + b.Left, parent->Bounds.Top + b.Top, std::max(b.Width(), 1),
                            std::max(b.Height(), 1));
    window->Background = params.Background;
    parent->Children.push_back(window.get());
    TNativeWindow id = window->Id;
    FWindows.emplace(id, std::move(window));
    return id;
}

void WaylandWindowSystem::UpdateHoles(Window& window) {
    window.Holes.clear();
    for (Window* child : window.Children)
        if (child->Mapped) window.Holes.push_back(child->Bounds);
}

void WaylandWindowSystem::ShowWindow(TNativeWindow id) {
    Window* window = Find(id);
    if (!window || window->Mapped) return;
    window->Mapped = true;
    if (TopLevelParts* parts = window->TopParts.get()) {
        // The first commit carries no buffer: the compositor answers with a configure.
        parts->Shown = true;
        if (parts->Frame)
            FLibdecor->Call().Map(parts->Frame);
        else
            wl_surface_commit(parts->Surface);
        Flush();
        return;
    }
    UpdateHoles(*window->Parent);
    // As an X server does: the child's background, then a paint.
    WindowPicture& canvas = window->Top->TopParts->Canvas;
    ForEachDrawablePart(*window, [&](const TRect& part) { canvas.Fill(part, PixelOf(window->Background), part); });
    Changed(*window, window->Bounds);
    if (window->Top->TopParts->Configured) PushPaint(*window);
}

void WaylandWindowSystem::PushPaint(Window& window) {
    TWindowEvent paint;
    paint.Kind = TEventKind::Paint;
    paint.Window = window.Id;
    paint.Area = {0, 0, window.Bounds.Width(), window.Bounds.Height()};
    Push(paint);
    for (Window* child : window.Children)
        if (child->Mapped) PushPaint(*child);
}

void WaylandWindowSystem::DestroyWindow(TNativeWindow id) {
    Window* window = Find(id);
    if (!window) return;
    Window* parent = window->Parent;
    TRect uncovered = window->Bounds;
    bool wasMapped = window->Mapped;
    if (parent) {
        auto& siblings = parent->Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    }
    Forget(*window);
    if (parent && wasMapped) {
        // What the child covered shows its parent again, repainted there.
        UpdateHoles(*parent);
        WindowPicture& canvas = parent->Top->TopParts->Canvas;
        ForEachDrawablePart(*parent, [&](const TRect& part) {
            canvas.Fill(uncovered.Intersect(part), PixelOf(parent->Background), part);
        });
        Changed(*parent, uncovered);
        TWindowEvent paint;
        paint.Kind = TEventKind::Paint;
        paint.Window = parent->Id;
        paint.Area = uncovered.Offset(-parent->Bounds.Left, -parent->Bounds.Top);
        if (parent->Top->TopParts->Configured) Push(paint);
    }
    Flush();
}

// Drops the window, its children and what the backend keeps of them.
void WaylandWindowSystem::Forget(Window& window) {
    for (Window* child : std::vector<Window*>(window.Children)) Forget(*child);
    FRouting.Forget(window.Id);
    if (FPointerTop == &window) FPointerTop = nullptr;
    if (FKeyboardTop == &window) {
        FKeyboardTop = nullptr;
        FRepeat.Stop();  // the compositor's leave comes later, naming no surface
    }
    if (TopLevelParts* parts = window.TopParts.get()) {
        parts->Buffers.Destroy();
        if (parts->Frame) FLibdecor->Call().FrameUnref(parts->Frame);  // its decorations and xdg objects
        if (parts->Decoration) zxdg_toplevel_decoration_v1_destroy(parts->Decoration);
        if (parts->Toplevel) xdg_toplevel_destroy(parts->Toplevel);
        if (parts->XdgSurface) xdg_surface_destroy(parts->XdgSurface);
        wl_surface_destroy(parts->Surface);
    }
    FWindows.erase(window.Id);
}

TRect WaylandWindowSystem::ClientRect(TNativeWindow id) {
    Window* window = Find(id);
    return window ? TRect{0, 0, window->Bounds.Width(), window->Bounds.Height()} : TRect{};
}

void WaylandWindowSystem::ToplevelConfigure(xdg_toplevel* toplevel, int width, int height, unsigned showState) {
    Window* top = FindTop(toplevel);
    if (!top) return;
    TopLevelParts& parts = *top->TopParts;
    parts.PendingWidth = width;
    parts.PendingHeight = height;
    parts.PendingShowState = showState;
}

void WaylandWindowSystem::SurfaceConfigure(xdg_surface* surface, std::uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    for (auto& [id, window] : FWindows)
        if (window->TopParts && window->TopParts->XdgSurface == surface) return ApplyConfigure(*window);
}

// Repaints come from a configure that sizes the window anew or changes how
// it is shown (maximised, fullscreen, or back), and from the first one; one
// that only says the window is active or not changes nothing it shows, in
// any of those states.
void WaylandWindowSystem::ApplyConfigure(Window& top) {
    TopLevelParts& parts = *top.TopParts;
    // 0: the client picks its size.
    int width = parts.PendingWidth > 0 ? parts.PendingWidth : top.Bounds.Width();
    int height = parts.PendingHeight > 0 ? parts.PendingHeight : top.Bounds.Height();
    bool resized = width != top.Bounds.Width() || height != top.Bounds.Height();
    bool repaint = !parts.Configured || resized || parts.PendingShowState != parts.ShowState;
    parts.ShowState = parts.PendingShowState;
    // The compositor applies what was acked with the next commit, and may
    // wait for it: one follows at the end of this event even with nothing new.
    parts.AckedUncommitted = true;
    if (!repaint) return;
    if (resized || !parts.Buffers.IsMade()) {
        Remake(top, width, height, parts.Scale);
    } else if (parts.EraseBackground) {
        ForEachDrawablePart(top, [&](const TRect& part) { parts.Canvas.Fill(part, PixelOf(top.Background), part); });
    }
    parts.Configured = true;
    parts.Changed.Add(top.Bounds);
    if (resized) {
        TWindowEvent resize;
        resize.Kind = TEventKind::Resize;
        resize.Window = top.Id;
        resize.Area = top.Bounds;
        Push(resize);
    }
    PushPaint(top);
}

void WaylandWindowSystem::Remake(Window& top, int width, int height, int scale) {
    TopLevelParts& parts = *top.TopParts;
    top.Bounds = {0, 0, width, height};
    parts.Scale = scale;
    // The picture made with the window serves its first frame as it is.
    const PixelCanvas& client = parts.Canvas.Client();
    if (client.Width() != width || client.Height() != height || parts.Canvas.Scale() != scale)
        parts.Canvas = WindowPicture(width, height, PixelOf(top.Background), scale);
    if (!parts.Buffers.Make(FShm, FBufferQueue, width * scale, height * scale)) ConnectionLost();
    wl_surface_set_buffer_scale(parts.Surface, scale);
    for (Window* child : top.Children)
        if (child->Mapped)
            ForEachDrawablePart(*child, [&](const TRect& part) {
                parts.Canvas.Fill(part, PixelOf(child->Background), part);
            });
    parts.Changed.Add(top.Bounds);
}

void WaylandWindowSystem::ToplevelClose(xdg_toplevel* toplevel) {
    if (Window* top = FindTop(toplevel)) PushClose(*top);
}

void WaylandWindowSystem::PushClose(Window& top) {
    TWindowEvent close;
    close.Kind = TEventKind::Close;
    close.Window = top.Id;
    Push(close);
}

// libdecor's configure carries the content size, without its decorations
// (or none: the window keeps its size), and is acked by committing the
// frame's state; the window then repaints as for the compositor's own.
void WaylandWindowSystem::FrameConfigure(libdecor_frame* frame, libdecor_configuration* configuration) {
    Window* top = FindTop(frame);
    if (!top) return;
    const Libdecor::Functions& call = FLibdecor->Call();
    TopLevelParts& parts = *top->TopParts;
    int width = 0, height = 0;
    if (!call.ContentSize(configuration, frame, &width, &height) || width <= 0 || height <= 0)
        width = height = 0;
    libdecor_window_state state = LIBDECOR_WINDOW_STATE_NONE;
    call.WindowState(configuration, &state);
    parts.PendingWidth = width;
    parts.PendingHeight = height;
    parts.PendingShowState = (state & LIBDECOR_WINDOW_STATE_MAXIMIZED ? kShownMaximised : kShownNormally) |
                             (state & LIBDECOR_WINDOW_STATE_FULLSCREEN ? kShownFullscreen : kShownNormally);
    libdecor_state* committed =
        call.StateNew(width > 0 ? width : top->Bounds.Width(), height > 0 ? height : top->Bounds.Height());
    call.Commit(frame, committed, configuration);
    call.StateFree(committed);
    ApplyConfigure(*top);
}

void WaylandWindowSystem::FrameClose(libdecor_frame* frame) {
    if (Window* top = FindTop(frame)) PushClose(*top);
}

// The decorations are synchronised subsurfaces: they show with the
// window's next commit, which goes out once the event is handled.
void WaylandWindowSystem::FrameCommit(libdecor_frame* frame) {
    if (Window* top = FindTop(frame)) top->TopParts->AckedUncommitted = true;
}

// Server-side decorations where the compositor offers them; libdecor's are
// for compositors that offer none, not for one that declines.
void WaylandWindowSystem::DecorationMode(zxdg_toplevel_decoration_v1*, std::uint32_t) {}

void WaylandWindowSystem::Changed(Window& window, const TRect& rect) {
    window.Top->TopParts->Changed.Add(rect.Intersect(window.Top->Bounds));
}

void WaylandWindowSystem::CommitChanges() {
    for (auto& [id, window] : FWindows)
        if (window->TopParts) Commit(*window);
    Flush();
}

// What changed goes into a free buffer, which is attached with just that
// damage. While the compositor holds every buffer, the commit waits for a
// release (DispatchQueued) and the changes pile up until then.
void WaylandWindowSystem::Commit(Window& top) {
    TopLevelParts& parts = *top.TopParts;
    if (!parts.Configured) return;
    if (parts.Changed.IsEmpty()) {
        parts.CommitWaits = false;
        if (parts.AckedUncommitted) wl_surface_commit(parts.Surface);
        parts.AckedUncommitted = false;
        return;
    }
    DamageList device;  // the changes in the buffers' pixels
    for (const TRect& rect : parts.Changed) device.Add(parts.Canvas.ToDevice(rect));
    wl_buffer* buffer = parts.Buffers.Prepare(parts.Canvas.Shown(), device);
    parts.CommitWaits = buffer == nullptr;
    if (!buffer) return;
    wl_surface_attach(parts.Surface, buffer, 0, 0);
    for (const TRect& rect : device) wl_surface_damage_buffer(parts.Surface, rect.Left, rect.Top, rect.Width(), rect.Height());
    wl_surface_commit(parts.Surface);
    parts.Changed.Clear();
    parts.AckedUncommitted = false;
}
