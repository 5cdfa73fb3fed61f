#pragma once

#include <memory>

#include "Geometry.h"
#include "MouseButton.h"

struct wl_display;

namespace e2e {

class SwayCompositor;

// A pointer and a keyboard of the tests' own on a compositor's seat,
// through wlroots' virtual pointer and the virtual keyboard protocol: a
// headless seat has no device at all, and swaymsg cannot drag. Both stay
// for the whole session (a keyboard that comes and goes is a focus change
// for the program). Every call is one event group, and the compositor has
// handled it when the call returns (a round trip). Points are in the
// output's logical pixels; a point off the output is clamped to its edge.
class VirtualInput {
 public:
  // Throws std::runtime_error if the compositor lacks either protocol.
  explicit VirtualInput(const SwayCompositor& compositor, int outputWidth = 1280, int outputHeight = 1024);
  ~VirtualInput();
  VirtualInput(const VirtualInput&) = delete;
  VirtualInput& operator=(const VirtualInput&) = delete;

  void MoveTo(Point point);
  // The same without the round trip: RoundTrip sends what is queued.
  void QueueMoveTo(Point point);
  // A wheel "button" turns the wheel one step on its press.
  void Press(MouseButton button);
  // A button's press without the round trip (not the wheel's).
  void QueuePress(MouseButton button);
  void Release(MouseButton button);
  // evdev key codes (KEY_TAB, KEY_ENTER, ...).
  void PressKey(unsigned key);
  void ReleaseKey(unsigned key);
  // Waits until the compositor has handled everything sent so far.
  void RoundTrip();

  struct Parts;  // the connection and its objects

 private:
  std::unique_ptr<Parts> parts_;
};

}  // namespace e2e
