#pragma once

#include <memory>

#include "ProgramDesktop.h"
#include "SwayCompositor.h"
#include "VirtualInput.h"
#include "WaylandScreen.h"

struct xkb_context;
struct xkb_keymap;

namespace a11y {

// The programs as Wayland clients of a headless sway of the session's own
// (tests/support/SwayCompositor.h), which is their window manager: keys
// from the tests' virtual keyboard, pixels from grim, focus through sway's
// commands. A Wayland session's services know its compositor, so the
// session bus gets WAYLAND_DISPLAY as a Wayland desktop's bus has it: the
// accessibility registry then synthesizes no input on X (at-spi2-core
// does so only without a Wayland display), as on a Wayland desktop.
class WaylandProgramDesktop final : public ProgramDesktop {
 public:
  WaylandProgramDesktop();
  ~WaylandProgramDesktop() override;

  e2e::Environment ForPrograms(e2e::Environment environment) const override;
  e2e::Environment ForSessionBus(e2e::Environment environment) const override;
  bool WaitForWindow(const std::string& title, std::chrono::milliseconds timeout) override;
  void GiveFocus(const std::string& title) override;
  void TypeKey(KeySym key, const std::vector<KeySym>& modifiers) override;
  // The two halves of a stroke, for a case that acts between them.
  void PressKey(KeySym key) { input_.PressKey(EvdevCode(key)); }
  void ReleaseKey(KeySym key) { input_.ReleaseKey(EvdevCode(key)); }
  e2e::Rgb ClientPixel(const std::string& title, e2e::Point client) override;
  std::string Report() const override { return "sway's log:\n" + compositor_.Log(); }

 private:
  // The evdev code of the key that types `key` without modifiers in the
  // virtual keyboard's layout; throws std::invalid_argument if none does.
  unsigned EvdevCode(KeySym key) const;

  e2e::SwayCompositor compositor_;
  e2e::VirtualInput input_;
  e2e::WaylandScreen screen_;
  xkb_context* xkb_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
};

}  // namespace a11y
