// The connection, its globals and the loop.
#include "WaylandWindowSystem.h"

#include "Libdecor.h"
#include "LinuxBackends.h"
#include "WaylandListeners.h"

#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

std::unique_ptr<TWindowSystem> OpenWaylandWindowSystem() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        throw EWindowSystemUnavailable(std::string("Cannot open Wayland display '") + (name ? name : "") +
                                       "': no compositor answers there.");
    return std::make_unique<WaylandWindowSystem>(display);
}

WaylandWindowSystem::WaylandWindowSystem(wl_display* display)
    : FDisplay(display),
      FRepeatTimer(wl_display_get_fd(display)),
      FRouting([this](TPoint point, TPoint& origin) { return HitTest(point, origin); },
               [this](PointerRouting::Window id) { return OriginOf(id); }),
      FAccessibilityHost(display, FRepeatTimer.InputDescriptor(), [this](TNativeWindow id) { return OriginOf(id); }) {
    FBufferQueue = wl_display_create_queue(FDisplay);
    FRegistry = wl_display_get_registry(FDisplay);
    wl_registry_add_listener(FRegistry, &kRegistryListener, this);
    // The globals, then what binding them sent (the seat's capabilities, the output's mode).
    if (wl_display_roundtrip(FDisplay) < 0 || wl_display_roundtrip(FDisplay) < 0) ConnectionLost();
    if (!FCompositor || !FShm || !FWmBase) {
        const char* missing = !FCompositor ? "wl_compositor" : !FShm ? "wl_shm" : "xdg_wm_base";
        wl_display_disconnect(FDisplay);
        FDisplay = nullptr;
        throw EWindowSystemUnavailable(std::string("The Wayland compositor offers no ") + missing +
                                       ", so no window can be shown there.");
    }
    OpenLibdecorIfNeeded();
    FAccessibility = OnDemandAccessibility::OpenIfBusReachable(FAccessibilityHost);
}

// A compositor without xdg-decoration draws no title bar (GNOME's): libdecor
// draws one where it is installed. Without it the window shows as it is.
void WaylandWindowSystem::OpenLibdecorIfNeeded() {
    if (FDecorations) return;
    std::string whyNot;
    FLibdecor = Libdecor::Open(FDisplay, whyNot);
    if (!FLibdecor)
        std::fprintf(stderr,
                     "Window decorations: the compositor draws none and libdecor cannot be loaded (%s); "
                     "windows show without a title bar.\n",
                     whyNot.c_str());
}

WaylandWindowSystem::~WaylandWindowSystem() {
    FAccessibility.reset();
    if (!FDisplay) return;
    while (!FWindows.empty()) {
        auto it = FWindows.begin();
        while (it != FWindows.end() && it->second->Parent) ++it;
        if (it == FWindows.end()) break;
        DestroyWindow(it->first);
    }
    FLibdecor.reset();
    if (FArrowSurface) wl_surface_destroy(FArrowSurface);
    if (FCursorTheme) wl_cursor_theme_destroy(FCursorTheme);
    if (FKeyState) xkb_state_unref(FKeyState);
    if (FKeymap) xkb_keymap_unref(FKeymap);
    if (FXkb) xkb_context_unref(FXkb);
    if (FPointer) wl_pointer_release(FPointer);
    if (FKeyboard) wl_keyboard_release(FKeyboard);
    if (FSeat) wl_seat_destroy(FSeat);
    for (wl_output* output : FOutputs.All()) ReleaseOutput(output);
    if (FDecorations) zxdg_decoration_manager_v1_destroy(FDecorations);
    if (FWmBase) xdg_wm_base_destroy(FWmBase);
    if (FShm) wl_shm_destroy(FShm);
    if (FCompositor) wl_compositor_destroy(FCompositor);
    wl_registry_destroy(FRegistry);
    wl_event_queue_destroy(FBufferQueue);
    wl_display_flush(FDisplay);
    wl_display_disconnect(FDisplay);
}

namespace {

template <class T>
T* Bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface, std::uint32_t offered,
        std::uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, interface, offered < wanted ? offered : wanted));
}

}  // namespace

void WaylandWindowSystem::AddGlobal(wl_registry* registry, std::uint32_t name, const char* interface,
                                    std::uint32_t version) {
    const std::string which = interface;
    if (which == wl_compositor_interface.name && !FCompositor) {
        FCompositor = Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
    } else if (which == wl_shm_interface.name && !FShm) {
        FShm = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    } else if (which == xdg_wm_base_interface.name && !FWmBase) {
        FWmBase = Bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 2);
        xdg_wm_base_add_listener(FWmBase, &kWmBaseListener, this);
    } else if (which == zxdg_decoration_manager_v1_interface.name && !FDecorations) {
        FDecorations = Bind<zxdg_decoration_manager_v1>(registry, name, &zxdg_decoration_manager_v1_interface, version, 1);
    } else if (which == wl_seat_interface.name && !FSeat) {
        FSeat = Bind<wl_seat>(registry, name, &wl_seat_interface, version, 5);
        wl_seat_add_listener(FSeat, &kSeatListener, this);
    } else if (which == wl_output_interface.name) {
        // Every output, as monitors come: a window on several takes their largest scale.
        auto* output = Bind<wl_output>(registry, name, &wl_output_interface, version, 3);
        wl_output_add_listener(output, &kOutputListener, this);
        FOutputs.Add(output, name);
    }
}

void WaylandWindowSystem::SeatCapabilities(std::uint32_t capabilities) {
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && !FPointer) {
        FPointer = wl_seat_get_pointer(FSeat);
        wl_pointer_add_listener(FPointer, &kPointerListener, this);
    } else if (!(capabilities & WL_SEAT_CAPABILITY_POINTER) && FPointer) {
        wl_pointer_release(FPointer);
        FPointer = nullptr;
        FPointerTop = nullptr;
    }
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !FKeyboard) {
        FKeyboard = wl_seat_get_keyboard(FSeat);
        wl_keyboard_add_listener(FKeyboard, &kKeyboardListener, this);
    } else if (!(capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && FKeyboard) {
        wl_keyboard_release(FKeyboard);
        FKeyboard = nullptr;
    }
}

std::string WaylandWindowSystem::ExecutablePath() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

// The first output's size in the compositor's logical pixels, which client
// sizes are counted in.
TSize WaylandWindowSystem::ScreenSize() { return FOutputs.FirstSize(); }

void WaylandWindowSystem::Push(TWindowEvent event) { FEvents.Push(event); }

TPoint WaylandWindowSystem::OriginOf(TNativeWindow id) {
    Window* window = Find(id);
    return window ? TPoint{window->Bounds.Left, window->Bounds.Top} : TPoint{};
}

void WaylandWindowSystem::ConnectionLost() {
    int error = FDisplay ? wl_display_get_error(FDisplay) : 0;
    std::fprintf(stderr, "Lost the connection to the Wayland compositor (%s); the program ends.\n",
                 std::strerror(error ? error : EPIPE));
    // The connection is gone: nothing may touch it again, so no clean-up runs.
    _exit(1);
}

void WaylandWindowSystem::Flush() {
    FFlushWaits = false;
    if (wl_display_flush(FDisplay) < 0) {
        if (errno != EAGAIN) ConnectionLost();
        FFlushWaits = true;  // the socket is full: the loop waits until it takes more
    }
}

// Runs the listeners of what was read: input and configures on the main
// queue, buffer releases on their own; a commit that waited for a buffer
// goes out once one is back. A held key's press that fell due comes after
// what was read, so a release read at the same time stops it first.
void WaylandWindowSystem::DispatchQueued() {
    if (wl_display_dispatch_pending(FDisplay) < 0) ConnectionLost();
    if (wl_display_dispatch_queue_pending(FDisplay, FBufferQueue) < 0) ConnectionLost();
    RepeatHeldKey();
    // A configure that changed nothing shown is committed at once, so the
    // compositor applies it without waiting for the next event.
    for (auto& [id, window] : FWindows) {
        TopLevelParts* parts = window->TopParts.get();
        if (parts && (parts->CommitWaits || (parts->AckedUncommitted && parts->Changed.IsEmpty()))) Commit(*window);
    }
}

bool WaylandWindowSystem::AwaitInputServingBus() {
    for (;;) {
        DispatchQueued();
        if (!FEvents.IsEmpty()) return true;
        if (FAccessibility->HasAction()) return false;
        Flush();
        if (!FAccessibility->WaitServingBus()) return true;  // no bridge: the loop's poll waits
        pollfd fd{wl_display_get_fd(FDisplay), POLLIN, 0};
        if (poll(&fd, 1, 0) > 0) return true;
    }
}

void WaylandWindowSystem::WaitAndDispatch() {
    DispatchQueued();
    while (FEvents.IsEmpty()) {
        if (FAccessibility && !AwaitInputServingBus()) {
            if (TAccessibleNode* action = FAccessibility->TakeAction())
                if (FSink) FSink->HandleAccessibleAction(*action);
            FAccessibility->ReportChanges();
            CommitChanges();
            return;
        }
        if (!FEvents.IsEmpty()) break;
        while (wl_display_prepare_read(FDisplay) != 0) DispatchQueued();
        Flush();
        // The held key's timer beside the display: its expiry is read by
        // RepeatHeldKey, which sets it anew.
        pollfd fds[2] = {{wl_display_get_fd(FDisplay), static_cast<short>(POLLIN | (FFlushWaits ? POLLOUT : 0)), 0},
                         {FRepeatTimer.Descriptor(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) {
            wl_display_cancel_read(FDisplay);
            ConnectionLost();
        }
        if (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) {
            if (wl_display_read_events(FDisplay) < 0) ConnectionLost();
        } else {
            wl_display_cancel_read(FDisplay);
        }
        DispatchQueued();
    }
    TWindowEvent event = FEvents.Pop();
    if (FSink) FSink->HandleWindowEvent(event);
    if (FAccessibility) {
        if (event.Kind == TEventKind::Paint) FAccessibility->FramePainted();
        FAccessibility->ReportChanges();
    }
    // What the events read so far drew is shown in one commit: every step
    // is drawn, only what shows is merged (the first frame's paints of the
    // form and its button are one frame).
    if (FEvents.IsEmpty()) CommitChanges();
}
