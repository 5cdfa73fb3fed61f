#pragma once

#include <X11/X.h>

#include <chrono>
#include <string>
#include <vector>

#include "Environment.h"
#include "Geometry.h"
#include "RgbImage.h"

namespace a11y {

// Where the programs a screen reader reads show their windows, and how a
// user's keys and eyes reach them there: the screen reader's own X display
// (XTest, the X server's pixels), or a Wayland compositor of the session's
// own (its virtual keyboard, grim). Windows are found by their title.
class ProgramDesktop {
 public:
  virtual ~ProgramDesktop() = default;

  // The environment a program started on this desktop gets.
  virtual e2e::Environment ForPrograms(e2e::Environment environment) const = 0;
  // The environment of the session bus, and so of the services it starts
  // (the accessibility bus and its registry), as a desktop session of
  // this kind gives it.
  virtual e2e::Environment ForSessionBus(e2e::Environment environment) const = 0;
  // Whether a top-level window titled `title` shows, within `timeout`.
  virtual bool WaitForWindow(const std::string& title, std::chrono::milliseconds timeout) = 0;
  // Gives the window the keyboard, as a window manager does on a click.
  virtual void GiveFocus(const std::string& title) = 0;
  // One stroke of `key` (an X keysym, which XKB shares) with `modifiers`
  // held around it; the window system has it when the call returns.
  virtual void TypeKey(KeySym key, const std::vector<KeySym>& modifiers) = 0;
  // What the screen shows at `client` in the window's client area.
  virtual e2e::Rgb ClientPixel(const std::string& title, e2e::Point client) = 0;
  // What the desktop's own processes logged, for failure messages.
  virtual std::string Report() const { return ""; }
};

}  // namespace a11y
