/*
 * Acts as a Wayland client that owns one virtual pointer and one virtual keyboard on the
 * compositor's seat. The constructor connects, binds the globals from the registry, creates both
 * devices and uploads a keymap; only then can input be sent. Each input method queues its requests
 * on the shared connection, and all but the queued variants end in a round trip. Modifier state is
 * tracked locally with xkbcommon, because the keyboard protocol expects the client to send it
 * along with the keys.
 */
#include "VirtualInput.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "SwayCompositor.h"
#include "virtual-keyboard-client-protocol.h"
#include "virtual-pointer-client-protocol.h"

namespace e2e {

// Pointers start out null: the constructor reads null as a global that was not announced, and the
// destructor skips whatever is null.
struct VirtualInput::Parts {
  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_seat* seat = nullptr;
  zwlr_virtual_pointer_manager_v1* pointerManager = nullptr;
  zwp_virtual_keyboard_manager_v1* keyboardManager = nullptr;
  zwlr_virtual_pointer_v1* pointer = nullptr;
  zwp_virtual_keyboard_v1* keyboard = nullptr;
  // The output's size, used both to clamp points and as the extent that absolute motion is
  // measured against.
  int width = 0, height = 0;
  // The keyboard's own state: the virtual keyboard sends its modifiers itself.
  xkb_context* xkb = nullptr;
  xkb_keymap* keymap = nullptr;
  // Follows each key sent, so a modifier stays held here from its press to its release.
  xkb_state* keys = nullptr;
  // Event times as an input device's: milliseconds of the monotonic clock.
  // Times counted from the session's start looked to libdecor as if the
  // first press on its title bar came within a double click's time of a
  // press before it (at time 0).
  std::uint32_t Now() const {
    // The protocol's times are 32 bits wide, so the cast wraps round after about 49.7 days of
    // clock time.
    return std::uint32_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
  }
};

namespace {

// Called from within the constructor's first round trip, once for each global announced.
// Everything is bound at version 1, which limits the requests that may be used on these objects.
// Removed globals are ignored.
const wl_registry_listener kRegistry = {
    [](void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
      auto* parts = static_cast<VirtualInput::Parts*>(data);
      const std::string which = interface;
      // With several seats the first one announced is kept, and both devices are created on it.
      if (which == wl_seat_interface.name && !parts->seat)
        parts->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
      else if (which == zwlr_virtual_pointer_manager_v1_interface.name)
        parts->pointerManager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
      else if (which == zwp_virtual_keyboard_manager_v1_interface.name)
        parts->keyboardManager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    },
    [](void*, wl_registry*, std::uint32_t) {},
};

// The US layout's keymap as XKB text, handed over in a file.
void SendKeymap(VirtualInput::Parts& parts) {
  // Each step runs only if the one before it succeeded, so a failure anywhere ends as a null text
  // and one check covers them all. The objects made so far are already stored in parts.
  parts.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  xkb_rule_names names{"evdev", "pc105", "us", "", ""};
  parts.keymap = parts.xkb ? xkb_keymap_new_from_names(parts.xkb, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
  parts.keys = parts.keymap ? xkb_state_new(parts.keymap) : nullptr;
  char* text = parts.keys ? xkb_keymap_get_as_string(parts.keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
  if (!text) throw std::runtime_error("xkbcommon made no keymap for the virtual keyboard");
  // The size counts the terminating zero, which is written to the file as well.
  const std::size_t size = std::strlen(text) + 1;
  const int fd = memfd_create("virtual-keyboard-keymap", MFD_CLOEXEC);
  // A short write counts as a failure too, since the compositor would get a truncated keymap.
  const bool written = fd >= 0 && write(fd, text, size) == ssize_t(size);
  std::free(text);
  if (!written) {
    if (fd >= 0) close(fd);
    throw std::runtime_error("cannot hand the keymap over");
  }
  zwp_virtual_keyboard_v1_keymap(parts.keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, std::uint32_t(size));
  // libwayland duplicates a descriptor when the request is queued, so this one can be closed
  // before anything is sent.
  close(fd);
}

// A key and the modifiers it leaves held, as a real keyboard's compositor
// side would send them.
void SendKey(VirtualInput::Parts& parts, unsigned key, bool pressed) {
  // The protocol takes the plain evdev code here; only the xkbcommon call below needs the offset.
  zwp_virtual_keyboard_v1_key(parts.keyboard, parts.Now(), key,
                              pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
  // XKB keycodes are evdev codes plus 8: KEY_TAB is 15 and becomes 23. The call returns a mask of
  // the state that changed, so a plain letter gives 0 and sends no modifiers, while pressing or
  // releasing Shift goes on to report the new state.
  if (xkb_state_update_key(parts.keys, key + 8, pressed ? XKB_KEY_DOWN : XKB_KEY_UP) == 0) return;
  zwp_virtual_keyboard_v1_modifiers(parts.keyboard, xkb_state_serialize_mods(parts.keys, XKB_STATE_MODS_DEPRESSED),
                                    xkb_state_serialize_mods(parts.keys, XKB_STATE_MODS_LATCHED),
                                    xkb_state_serialize_mods(parts.keys, XKB_STATE_MODS_LOCKED),
                                    xkb_state_serialize_layout(parts.keys, XKB_STATE_LAYOUT_EFFECTIVE));
}

// Wheel values end in the exception. It is thrown while a request's arguments are evaluated, so
// nothing has been queued by then.
std::uint32_t EvdevButton(MouseButton button) {
  switch (button) {
    case MouseButton::Left: return BTN_LEFT;
    case MouseButton::Middle: return BTN_MIDDLE;
    case MouseButton::Right: return BTN_RIGHT;
    case MouseButton::Back: return BTN_SIDE;
    case MouseButton::Forward: return BTN_EXTRA;
    default: throw std::invalid_argument("the virtual pointer turns no wheel");
  }
}

}  // namespace

VirtualInput::VirtualInput(const SwayCompositor& compositor, int outputWidth, int outputHeight)
    : parts_(std::make_unique<Parts>()) {
  parts_->width = outputWidth;
  parts_->height = outputHeight;
  // A socket name that begins with a slash is used by wl_display_connect as a full path, without
  // this process's XDG_RUNTIME_DIR.
  const std::string socket = compositor.RuntimeDir() + "/" + compositor.DisplayName();
  parts_->display = wl_display_connect(socket.c_str());
  if (!parts_->display) throw std::runtime_error("cannot connect to the compositor at " + socket);
  parts_->registry = wl_display_get_registry(parts_->display);
  // The listener must be in place before the round trip, which delivers the announcements to it.
  wl_registry_add_listener(parts_->registry, &kRegistry, parts_.get());
  RoundTrip();
  if (!parts_->seat || !parts_->pointerManager || !parts_->keyboardManager)
    throw std::runtime_error("the compositor offers no virtual pointer or keyboard (zwlr_virtual_pointer_manager_v1, "
                             "zwp_virtual_keyboard_manager_v1)");
  parts_->pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(parts_->pointerManager, parts_->seat);
  parts_->keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(parts_->keyboardManager, parts_->seat);
  // The keymap has to precede the first key event: the protocol treats a key without a keymap as
  // an error.
  SendKeymap(*parts_);
  // Makes sure the compositor has processed both devices and the keymap before the first input
  // call, and reports a connection lost on the way.
  RoundTrip();
}

// Devices go before the managers that made them, and the connection goes last because every proxy
// belongs to it.
VirtualInput::~VirtualInput() {
  if (parts_->pointer) zwlr_virtual_pointer_v1_destroy(parts_->pointer);
  if (parts_->keyboard) zwp_virtual_keyboard_v1_destroy(parts_->keyboard);
  if (parts_->pointerManager) zwlr_virtual_pointer_manager_v1_destroy(parts_->pointerManager);
  // Frees the client's proxy only and sends no request.
  if (parts_->keyboardManager) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(parts_->keyboardManager));
  if (parts_->seat) wl_seat_destroy(parts_->seat);
  if (parts_->registry) wl_registry_destroy(parts_->registry);
  if (parts_->keys) xkb_state_unref(parts_->keys);
  if (parts_->keymap) xkb_keymap_unref(parts_->keymap);
  if (parts_->xkb) xkb_context_unref(parts_->xkb);
  if (parts_->display) {
    // Sends the destroy requests still buffered and waits for them to be handled. The result is
    // ignored, as a destructor must not throw, which is why RoundTrip is not used.
    wl_display_roundtrip(parts_->display);
    wl_display_disconnect(parts_->display);
  }
}

void VirtualInput::RoundTrip() {
  if (wl_display_roundtrip(parts_->display) < 0)
    throw std::runtime_error("the compositor dropped the virtual input's connection");
}

void VirtualInput::MoveTo(Point point) {
  QueueMoveTo(point);
  RoundTrip();
}

void VirtualInput::QueueMoveTo(Point point) {
  // Unsigned within the extent: a point off the output lies on its edge.
  const auto x = std::uint32_t(std::clamp(point.x, 0, parts_->width - 1));
  // Clamped before the cast, since a negative value would turn into a huge unsigned one. With a
  // height of 1024, -5 becomes 0 and 2000 becomes 1023. The extent must be at least 1 for the
  // clamp's bounds to be in order.
  const auto y = std::uint32_t(std::clamp(point.y, 0, parts_->height - 1));
  zwlr_virtual_pointer_v1_motion_absolute(parts_->pointer, parts_->Now(), x, y, std::uint32_t(parts_->width),
                                          std::uint32_t(parts_->height));
  // A frame marks the end of a group of pointer events that belong together.
  zwlr_virtual_pointer_v1_frame(parts_->pointer);
}

// A wheel step: one discrete step of the vertical axis, with no release.
void VirtualInput::Press(MouseButton button) {
  if (button == MouseButton::WheelUp || button == MouseButton::WheelDown) {
    // Positive is down: a step up sends a distance of -15 with a discrete step of -1, a step down
    // 15 with 1.
    const int step = button == MouseButton::WheelUp ? -1 : 1;
    zwlr_virtual_pointer_v1_axis_source(parts_->pointer, WL_POINTER_AXIS_SOURCE_WHEEL);
    zwlr_virtual_pointer_v1_axis_discrete(parts_->pointer, parts_->Now(), WL_POINTER_AXIS_VERTICAL_SCROLL,
                                          wl_fixed_from_int(15 * step), step);
    zwlr_virtual_pointer_v1_frame(parts_->pointer);
    RoundTrip();
    return;
  }
  QueuePress(button);
  RoundTrip();
}

void VirtualInput::QueuePress(MouseButton button) {
  zwlr_virtual_pointer_v1_button(parts_->pointer, parts_->Now(), EvdevButton(button), WL_POINTER_BUTTON_STATE_PRESSED);
  zwlr_virtual_pointer_v1_frame(parts_->pointer);
}

void VirtualInput::Release(MouseButton button) {
  // The press already sent the whole wheel step, and EvdevButton would throw for a wheel value.
  if (button == MouseButton::WheelUp || button == MouseButton::WheelDown) return;
  zwlr_virtual_pointer_v1_button(parts_->pointer, parts_->Now(), EvdevButton(button), WL_POINTER_BUTTON_STATE_RELEASED);
  zwlr_virtual_pointer_v1_frame(parts_->pointer);
  RoundTrip();
}

// The key stays down until ReleaseKey, so pressing KEY_LEFTSHIFT first makes the following keys
// shifted.
void VirtualInput::PressKey(unsigned key) {
  SendKey(*parts_, key, true);
  RoundTrip();
}

void VirtualInput::ReleaseKey(unsigned key) {
  SendKey(*parts_, key, false);
  RoundTrip();
}

}  // namespace e2e
