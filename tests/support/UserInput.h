#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "Geometry.h"
#include "MouseButton.h"

namespace e2e {

// A user at the keyboard and mouse, through the XTest extension: every call
// is a real device event, and the server has it when the call returns.
// Points are root-window coordinates.
class UserInput {
 public:
  // Throws std::runtime_error if the server lacks XTest.
  explicit UserInput(Display* display);

  void MoveTo(Point point);
  // Moves without waiting for the server: for floods of motion, sent as
  // fast as the connection takes them. Flush sends what is still buffered.
  void QueueMoveTo(Point point);
  void Flush();
  void Press(MouseButton button);
  // The same without waiting for the server: Flush sends it.
  void QueuePress(MouseButton button);
  void Release(MouseButton button);
  void Click(Point point, MouseButton button = MouseButton::Left);
  // Presses at the path's first point, moves through every further point
  // (one motion event each) and releases at the last.
  void Drag(const std::vector<Point>& path, MouseButton button = MouseButton::Left);

  void PressKey(KeySym key);
  void ReleaseKey(KeySym key);
  // Whether a key held down repeats its press, as the server does by default.
  void RepeatHeldKeys(bool repeat);
  // Holds the modifiers (such as XK_Control_L) down around one key stroke.
  void TypeKey(KeySym key, const std::vector<KeySym>& modifiers = {});

 private:
  KeyCode CodeOf(KeySym key) const;
  void SendKey(KeySym key, bool down);
  void SendButton(MouseButton button, bool down);

  Display* display_;
};

}  // namespace e2e
