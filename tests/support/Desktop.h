#pragma once

#include <X11/Xlib.h>

#include "Geometry.h"

namespace e2e {

// What a window manager and other programs would do to the program's
// window; the virtual display runs without a window manager.
class Desktop {
 public:
  explicit Desktop(Display* display);

  // Gives a top-level window the keyboard focus, as a window manager does
  // when the user activates it.
  void GiveInputFocus(Window window);
  // The close request of a window manager's close button (WM_DELETE_WINDOW).
  void SendDeleteWindow(Window window);
  // Shows a window of our own over `area` (root coordinates), then removes
  // it, so the windows under it must repaint that area.
  void CoverAndUncover(const Rect& area);

 private:
  Display* display_;
};

}  // namespace e2e
