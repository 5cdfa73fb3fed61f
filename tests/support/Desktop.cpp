#include "Desktop.h"

#include <sstream>
#include <stdexcept>

#include "XConnection.h"

namespace e2e {

Desktop::Desktop(Display* display) : display_(display) {}

void Desktop::GiveInputFocus(Window window) {
  XErrorTrap trap(display_);
  XSetInputFocus(display_, window, RevertToParent, CurrentTime);
  if (trap.Failed()) throw WindowError(window, "cannot take the input focus");
}

void Desktop::SendDeleteWindow(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XErrorTrap trap(display_);
  XSendEvent(display_, window, False, NoEventMask, &event);
  if (trap.Failed()) throw WindowError(window, "cannot send it WM_DELETE_WINDOW");
}

void Desktop::CoverAndUncover(const Rect& area) {
  if (area.width <= 0 || area.height <= 0) throw std::invalid_argument("empty area to cover");
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
  const Window cover = XCreateWindow(
      display_, DefaultRootWindow(display_), area.x, area.y, unsigned(area.width),
      unsigned(area.height), 0, CopyFromParent, InputOutput, CopyFromParent,
      CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(display_, cover);
  XSync(display_, False);
  XDestroyWindow(display_, cover);
  XSync(display_, False);
}

}  // namespace e2e
