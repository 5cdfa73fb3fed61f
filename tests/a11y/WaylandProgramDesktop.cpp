/*
 * Finds the programs' windows in the compositor by app_id and title, and sends them keys through a
 * virtual keyboard. Callers name keys by X keysym; these become evdev codes through a keymap that
 * the constructor builds and the key methods depend on. Window positions are asked for again at
 * each pixel read, so none goes stale between calls.
 */
#include "WaylandProgramDesktop.h"

#include <xkbcommon/xkbcommon.h>

#include <stdexcept>

#include "WaitUntil.h"

namespace a11y {

namespace {

// Every window of the layer's programs has the one app_id.
const char* const kAppId = "org.quenstrel.Quenstrel";

// The title is matched as a regular expression anchored at both ends, so Demo does not match Demo
// 2. The trailing space lets a command such as focus be appended directly.
std::string Criteria(const std::string& title) {
  return std::string("[app_id=\"") + kAppId + "\" title=\"^" + title + "$\"] ";
}

}  // namespace

WaylandProgramDesktop::WaylandProgramDesktop() : input_(compositor_), screen_(compositor_) {
  // The virtual keyboard's layout (tests/support/VirtualInput.cpp).
  xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  xkb_rule_names names{"evdev", "pc105", "us", "", ""};
  keymap_ = xkb_ ? xkb_keymap_new_from_names(xkb_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
  if (!keymap_) {
    // The destructor does not run when the constructor throws, so the context is released here.
    if (xkb_) xkb_context_unref(xkb_);
    throw std::runtime_error("xkbcommon made no US keymap");
  }
}

WaylandProgramDesktop::~WaylandProgramDesktop() {
  xkb_keymap_unref(keymap_);
  xkb_context_unref(xkb_);
}

e2e::Environment WaylandProgramDesktop::ForPrograms(e2e::Environment environment) const {
  return compositor_.ForClients(std::move(environment));
}

// The compositor's socket by its path: the session's services have a
// runtime folder of their own.
e2e::Environment WaylandProgramDesktop::ForSessionBus(e2e::Environment environment) const {
  return environment.Set("WAYLAND_DISPLAY", compositor_.RuntimeDir() + "/" + compositor_.DisplayName());
}

bool WaylandProgramDesktop::WaitForWindow(const std::string& title, std::chrono::milliseconds timeout) {
  return e2e::WaitUntil([&] { return compositor_.ContentOf(kAppId, title).width > 0; }, timeout,
                        std::chrono::milliseconds(20));
}

void WaylandProgramDesktop::GiveFocus(const std::string& title) { compositor_.Command(Criteria(title) + "focus"); }

unsigned WaylandProgramDesktop::EvdevCode(KeySym key) const {
  for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap_); code <= xkb_keymap_max_keycode(keymap_); ++code) {
    const xkb_keysym_t* symbols = nullptr;
    // Only the first layout's unshifted level is searched: XK_a is found, XK_A throws. For Return,
    // xkb code 36 gives evdev code 28.
    const int count = xkb_keymap_key_get_syms_by_level(keymap_, code, 0, 0, &symbols);
    if (count == 1 && symbols[0] == key) return code - 8;  // xkb's codes are evdev's + 8
  }
  throw std::invalid_argument("no key of the US layout types keysym " + std::to_string(key));
}

void WaylandProgramDesktop::TypeKey(KeySym key, const std::vector<KeySym>& modifiers) {
  std::vector<unsigned> held;
  // All codes are looked up before anything is pressed, so an unknown keysym throws with no key
  // left held.
  for (KeySym modifier : modifiers) held.push_back(EvdevCode(modifier));
  const unsigned code = EvdevCode(key);
  for (unsigned modifier : held) input_.PressKey(modifier);
  input_.PressKey(code);
  input_.ReleaseKey(code);
  for (auto it = held.rbegin(); it != held.rend(); ++it) input_.ReleaseKey(*it);
}

e2e::Rgb WaylandProgramDesktop::ClientPixel(const std::string& title, e2e::Point client) {
  const e2e::Rect content = compositor_.ContentOf(kAppId, title);
  if (content.width <= 0) throw std::runtime_error("no window titled \"" + title + "\" shows");
  // With content at (100, 50), client point (5, 7) is captured as the single pixel at (105, 57).
  return screen_.Capture({content.x + client.x, content.y + client.y, 1, 1}).At(0, 0);
}

}  // namespace a11y
