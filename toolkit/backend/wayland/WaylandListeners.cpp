/*
 * Turns the callbacks of libwayland and libdecor into calls on the one WaylandWindowSystem behind
 * their data pointer. A function's place in its table decides which event it receives, so the
 * order must follow the protocol's. Arguments are converted on the way: fixed-point positions to
 * doubles, state arrays to bits, button and key states to a bool. Events the backend has no use
 * for get empty functions, because libwayland aborts when an event arrives for a null entry.
 */
#include "WaylandListeners.h"

#include "WaylandWindowSystem.h"

#include <linux/input-event-codes.h>
#include <unistd.h>

namespace {

// The cast is unchecked: each listener that uses its data must be added with the
// WaylandWindowSystem itself as data, not one of its windows.
WaylandWindowSystem& Backend(void* data) { return *static_cast<WaylandWindowSystem*>(data); }

// How the window is shown; xdg_toplevel's other states come and go with
// the focus and change nothing the window shows.
unsigned ShowStateOf(wl_array* states) {
    // The array's size is in bytes, so 8 bytes hold two states. The bits add up: a window both
    // maximised and fullscreen reports both, and an empty array leaves kShownNormally alone.
    const auto* state = static_cast<const std::uint32_t*>(states->data);
    unsigned shown = WaylandWindowSystem::kShownNormally;
    for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i) {
        if (state[i] == XDG_TOPLEVEL_STATE_MAXIMIZED) shown |= WaylandWindowSystem::kShownMaximised;
        if (state[i] == XDG_TOPLEVEL_STATE_FULLSCREEN) shown |= WaylandWindowSystem::kShownFullscreen;
    }
    return shown;
}

}  // namespace

// A removal names the global only by its number, so the backend has to remember the number from
// the announcement.
const wl_registry_listener kRegistryListener = {
    [](void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
        Backend(data).AddGlobal(registry, name, interface, version);
    },
    [](void* data, wl_registry*, std::uint32_t name) { Backend(data).RemoveGlobal(name); },
};

// The compositor may treat a client that leaves its ping unanswered as hung. The answer needs
// nothing from the backend.
const xdg_wm_base_listener kWmBaseListener = {
    [](void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

const wl_seat_listener kSeatListener = {
    [](void* data, wl_seat*, std::uint32_t capabilities) { Backend(data).SeatCapabilities(capabilities); },
    [](void*, wl_seat*, const char*) {},
};

// In order: geometry, mode, done, scale, name, description. Mode and scale are only noted; done
// makes them count, so a change of both is seen as one.
const wl_output_listener kOutputListener = {
    [](void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, const char*,
       const char*, std::int32_t) {},
    [](void* data, wl_output* output, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t) {
        // A compositor may also list modes the monitor is not using; those must not overwrite its
        // size.
        if (flags & WL_OUTPUT_MODE_CURRENT) Backend(data).OutputMode(output, width, height);
    },
    [](void* data, wl_output* output) { Backend(data).OutputDone(output); },
    [](void* data, wl_output* output, std::int32_t factor) { Backend(data).OutputScale(output, factor); },
    [](void*, wl_output*, const char*) {},
    [](void*, wl_output*, const char*) {},
};

const wl_surface_listener kSurfaceListener = {
    [](void* data, wl_surface* surface, wl_output* output) { Backend(data).SurfaceEnter(surface, output); },
    [](void* data, wl_surface* surface, wl_output* output) { Backend(data).SurfaceLeave(surface, output); },
};

// Positions come as 24.8 fixed point, so 2688 is 10.5. Only the entry's serial is passed on, as
// setting the cursor requires it. The scroll events are ignored, and so is frame: each motion or
// button is handled as it arrives, not gathered into groups.
const wl_pointer_listener kPointerListener = {
    [](void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
        Backend(data).PointerEnter(serial, surface, wl_fixed_to_double(x), wl_fixed_to_double(y));
    },
    [](void* data, wl_pointer*, std::uint32_t, wl_surface* surface) { Backend(data).PointerLeave(surface); },
    [](void* data, wl_pointer*, std::uint32_t time, wl_fixed_t x, wl_fixed_t y) {
        Backend(data).PointerMotion(time, wl_fixed_to_double(x), wl_fixed_to_double(y));
    },
    [](void* data, wl_pointer*, std::uint32_t, std::uint32_t time, std::uint32_t button, std::uint32_t state) {
        Backend(data).PointerButton(time, button, state == WL_POINTER_BUTTON_STATE_PRESSED);
    },
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
    [](void*, wl_pointer*) {},
    [](void*, wl_pointer*, std::uint32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},  // axis_value120: not bound (seat version 5)
};

// The keys already down when the focus arrives are ignored, so they produce no press and do not
// start repeating.
const wl_keyboard_listener kKeyboardListener = {
    [](void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
        if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) Backend(data).KeyboardKeymap(fd, size);
        // The descriptor is the client's to close, whatever the format, or each new keymap would
        // leak one. KeyboardKeymap must therefore be finished with it when it returns.
        close(fd);
    },
    [](void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*) {
        Backend(data).KeyboardEnter(surface);
    },
    [](void* data, wl_keyboard*, std::uint32_t, wl_surface* surface) { Backend(data).KeyboardLeave(surface); },
    [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t time, std::uint32_t key, std::uint32_t state) {
        Backend(data).KeyboardKey(time, key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
    },
    [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
       std::uint32_t group) { Backend(data).KeyboardModifiers(depressed, latched, locked, group); },
    [](void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) { Backend(data).KeyboardRepeatInfo(rate, delay); },
};

// The serial goes along because xdg_surface expects each configure to be acknowledged by its
// serial.
const xdg_surface_listener kXdgSurfaceListener = {
    [](void* data, xdg_surface* surface, std::uint32_t serial) { Backend(data).SurfaceConfigure(surface, serial); },
};

// Width and height are passed on as sent; 0 is the protocol's way of leaving that dimension to the
// client.
const xdg_toplevel_listener kToplevelListener = {
    [](void* data, xdg_toplevel* toplevel, std::int32_t width, std::int32_t height, wl_array* states) {
        Backend(data).ToplevelConfigure(toplevel, width, height, ShowStateOf(states));
    },
    [](void* data, xdg_toplevel* toplevel) { Backend(data).ToplevelClose(toplevel); },
    // configure_bounds, wm_capabilities: not bound (xdg_wm_base version 2).
    [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},
    [](void*, xdg_toplevel*, wl_array*) {},
};

const zxdg_toplevel_decoration_v1_listener kDecorationListener = {
    [](void* data, zxdg_toplevel_decoration_v1* decoration, std::uint32_t mode) {
        Backend(data).DecorationMode(decoration, mode);
    },
};

// libdecor passes the data pointer last, where Wayland's listeners have it first. The nulls fill
// the slots it reserves for later use.
libdecor_frame_interface kFrameInterface = {
    [](libdecor_frame* frame, libdecor_configuration* configuration, void* data) {
        Backend(data).FrameConfigure(frame, configuration);
    },
    [](libdecor_frame* frame, void* data) { Backend(data).FrameClose(frame); },
    [](libdecor_frame* frame, void* data) { Backend(data).FrameCommit(frame); },
    [](libdecor_frame*, const char*, void*) {},  // dismiss_popup: the program makes no popups
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};
