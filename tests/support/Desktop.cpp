/*
 * Acts on a window from outside, through a display connection that the class keeps but does not
 * close. Requests aimed at a given window run inside an XErrorTrap, so that an X error turns into
 * a thrown WindowError; taking the focus away and covering an area only sync with the server.
 * Minimising writes WM_STATE and then polls the window's WM_HINTS for the answer, once in each
 * direction.
 */
#include "Desktop.h"

#include <X11/Xutil.h>

#include <sstream>
#include <stdexcept>

#include "WaitUntil.h"
#include "XConnection.h"

namespace e2e {

Desktop::Desktop(Display* display) : display_(display) {}

void Desktop::GiveInputFocus(Window window) {
  XErrorTrap trap(display_);
  XSetInputFocus(display_, window, RevertToParent, CurrentTime);
  if (trap.Failed()) throw WindowError(window, "cannot take the input focus");
}

void Desktop::TakeInputFocusAway() {
  XSetInputFocus(display_, None, RevertToNone, CurrentTime);
  XSync(display_, False);
}

void Desktop::SendDeleteWindow(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  // Xlib takes format 32 data as longs, even where a long has 64 bits.
  event.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XErrorTrap trap(display_);
  // With an empty event mask the server delivers the event to the client that created the window.
  XSendEvent(display_, window, False, NoEventMask, &event);
  if (trap.Failed()) throw WindowError(window, "cannot send it WM_DELETE_WINDOW");
}

void Desktop::CoverAndUncover(const Rect& area) {
  // Checked before the casts to unsigned, which would turn a width of -1 into a huge one; the
  // server refuses a zero size.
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

void Desktop::MinimiseAndRestore(Window window, std::chrono::milliseconds timeout) {
  // A manager sets Normal when it first maps a window; a client may ignore
  // that first change from Withdrawn, as Wine does.
  SetWmState(window, NormalState);
  SetWmState(window, IconicState);
  if (!WaitUntil([&] { return ReportsState(window, IconicState); }, timeout))
    throw WindowError(window, "was not minimised when its WM_STATE became Iconic");
  // Written only after the window has reported Iconic: any earlier, it could replace that state
  // before the program had read it.
  SetWmState(window, NormalState);
  if (!WaitUntil([&] { return ReportsState(window, NormalState); }, timeout))
    throw WindowError(window, "was not restored when its WM_STATE became Normal");
}

void Desktop::SetWmState(Window window, long state) {
  const Atom wmState = XInternAtom(display_, "WM_STATE", False);
  const long value[2] = {state, long(None)};  // the state and no icon window
  XErrorTrap trap(display_);
  XChangeProperty(display_, window, wmState, wmState, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(value), 2);
  if (trap.Failed()) throw WindowError(window, "cannot set its WM_STATE");
}

bool Desktop::ReportsState(Window window, int state) {
  XErrorTrap trap(display_);
  XWMHints* hints = XGetWMHints(display_, window);
  // Missing hints, or hints without StateHint, count as not reporting yet, so the caller polls on.
  const bool reports = hints && (hints->flags & StateHint) && hints->initial_state == state;
  if (hints) XFree(hints);
  if (trap.Failed()) throw WindowError(window, "cannot read its WM_HINTS");
  return reports;
}

}  // namespace e2e
