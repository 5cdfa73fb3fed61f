/*
 * Injects pointer and keyboard events into an X server through XTest, over a connection that the
 * caller owns and that is not closed here. Clicks, drags and key strokes are built from single
 * steps, each ending in XSync, so a step is processed before the next is sent. The queued variants
 * stay in Xlib's buffer until a flush or a later synchronous step pushes them out.
 */
#include "UserInput.h"

#include <X11/extensions/XTest.h>

#include <stdexcept>
#include <string>

namespace e2e {

UserInput::UserInput(Display* display) : display_(display) {
  int eventBase, errorBase, major, minor;
  if (!XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor))
    throw std::runtime_error("the X server has no XTest extension");
}

void UserInput::MoveTo(Point point) {
  QueueMoveTo(point);
  XSync(display_, False);
}

void UserInput::QueueMoveTo(Point point) {
  XTestFakeMotionEvent(display_, DefaultScreen(display_), point.x, point.y, CurrentTime);
}

// Writes the buffer out but does not wait for the server to process it, as XSync would.
void UserInput::Flush() { XFlush(display_); }

void UserInput::Press(MouseButton button) { SendButton(button, true); }

void UserInput::QueuePress(MouseButton button) {
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
}

void UserInput::Release(MouseButton button) { SendButton(button, false); }

void UserInput::Click(Point point, MouseButton button) {
  MoveTo(point);
  Press(button);
  Release(button);
}

void UserInput::Drag(const std::vector<Point>& path, MouseButton button) {
  if (path.empty()) throw std::invalid_argument("a drag needs at least one point");
  MoveTo(path.front());
  Press(button);
  // A path of one point skips this loop, so the button goes down and up in place.
  for (std::size_t i = 1; i < path.size(); ++i) MoveTo(path[i]);
  Release(button);
}

void UserInput::PressKey(KeySym key) { SendKey(key, true); }

void UserInput::ReleaseKey(KeySym key) { SendKey(key, false); }

void UserInput::RepeatHeldKeys(bool repeat) {
  if (repeat) XAutoRepeatOn(display_);
  else XAutoRepeatOff(display_);
  XSync(display_, False);
}

void UserInput::TypeKey(KeySym key, const std::vector<KeySym>& modifiers) {
  for (KeySym modifier : modifiers) PressKey(modifier);
  PressKey(key);
  ReleaseKey(key);
  // Released in reverse, as nested holds: Control, Shift and T give Control down, Shift down, T
  // down, T up, Shift up, Control up.
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) ReleaseKey(*it);
}

KeyCode UserInput::CodeOf(KeySym key) const {
  const KeyCode code = XKeysymToKeycode(display_, key);
  // Keycode 0 means the current map has no key for the keysym. XKeysymToString may also return
  // null, and then the message carries the number.
  if (code == 0) {
    const char* name = XKeysymToString(key);
    throw std::runtime_error(std::string("no key on the keyboard map for keysym ") +
                             (name ? name : std::to_string(key)));
  }
  return code;
}

void UserInput::SendKey(KeySym key, bool down) {
  XTestFakeKeyEvent(display_, CodeOf(key), down ? True : False, CurrentTime);
  XSync(display_, False);
}

void UserInput::SendButton(MouseButton button, bool down) {
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), down ? True : False,
                       CurrentTime);
  XSync(display_, False);
}

}  // namespace e2e
