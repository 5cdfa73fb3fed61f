#pragma once
// The protocol listeners: each hands what it was told to the backend
// (their data pointer) and does nothing else.
#include <libdecor.h>
#include <wayland-client.h>

#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

extern const wl_registry_listener kRegistryListener;
extern const xdg_wm_base_listener kWmBaseListener;
extern const wl_seat_listener kSeatListener;
extern const wl_output_listener kOutputListener;
extern const wl_surface_listener kSurfaceListener;
extern const wl_pointer_listener kPointerListener;
extern const wl_keyboard_listener kKeyboardListener;
extern const xdg_surface_listener kXdgSurfaceListener;
extern const xdg_toplevel_listener kToplevelListener;
extern const zxdg_toplevel_decoration_v1_listener kDecorationListener;
// libdecor takes its interfaces as mutable pointers.
extern libdecor_frame_interface kFrameInterface;
