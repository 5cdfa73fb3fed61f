#pragma once

#include <X11/Xlib.h>

#include <chrono>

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
  // Takes the keyboard focus from every window, as when the user turns to
  // another program: the keys go nowhere until a window gets it again.
  void TakeInputFocusAway();
  // The close request of a window manager's close button (WM_DELETE_WINDOW).
  void SendDeleteWindow(Window window);
  // Shows a window of our own over `area` (root coordinates), then removes
  // it, so the windows under it must repaint that area.
  void CoverAndUncover(const Rect& area);
  // Minimises a top-level window and restores it, as a window manager does
  // for the user: its WM_STATE goes to Iconic, then back to Normal. Waits
  // for each until the window's own WM_HINTS report that state, as Wine's
  // do. Throws std::runtime_error when they do not within `timeout`.
  void MinimiseAndRestore(Window window, std::chrono::milliseconds timeout);

 private:
  void SetWmState(Window window, long state);
  bool ReportsState(Window window, int state);

  Display* display_;
};

}  // namespace e2e
