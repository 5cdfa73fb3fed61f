/*
 * Drives the programs over the caller's Xlib connection, building a short-lived helper around it
 * for window searches, keys and pixels. Focus and pixel reads look the window up by title at each
 * call, so it must already be showing.
 */
#include "XProgramDesktop.h"

#include <stdexcept>

#include "Screen.h"
#include "UserInput.h"
#include "Windows.h"

namespace a11y {

XProgramDesktop::XProgramDesktop(Display* display, WindowManager windowManager) : display_(display) {
  if (windowManager == WindowManager::Openbox)
    windowManager_ = std::make_unique<e2e::ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"},
                                                         e2e::Environment::Inherited(), e2e::ChildOutput{});
}

XProgramDesktop::~XProgramDesktop() = default;

bool XProgramDesktop::WaitForWindow(const std::string& title, std::chrono::milliseconds timeout) {
  try {
    // The timeout arrives as a runtime_error and becomes false; other kinds of exception pass
    // through.
    e2e::Windows(display_).WaitForTopLevel(title, timeout);
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

Window XProgramDesktop::Find(const std::string& title) {
  std::optional<Window> window = e2e::Windows(display_).FindTopLevel(title);
  if (!window) throw std::runtime_error("no window titled \"" + title + "\" shows");
  return *window;
}

void XProgramDesktop::GiveFocus(const std::string& title) {
  XSetInputFocus(display_, Find(title), RevertToParent, CurrentTime);
  // Waits until the server has processed the focus change, so keys sent afterwards go to the new
  // window; False keeps queued events.
  XSync(display_, False);
}

void XProgramDesktop::TypeKey(KeySym key, const std::vector<KeySym>& modifiers) {
  e2e::UserInput(display_).TypeKey(key, modifiers);
}

e2e::Rgb XProgramDesktop::ClientPixel(const std::string& title, e2e::Point client) {
  int x = 0, y = 0;
  Window child;
  // The server adds the window's position on the root, including any offset from a frame: origin
  // (10, 30) turns client (5, 7) into (15, 37).
  XTranslateCoordinates(display_, Find(title), DefaultRootWindow(display_), client.x, client.y, &x, &y, &child);
  return e2e::Screen(display_).Pixel({x, y});
}

}  // namespace a11y
