#pragma once

#include <string>
#include <vector>

#include "Environment.h"
#include "Geometry.h"
#include "RgbImage.h"

namespace e2e {

// A program the tests start, built for both platforms: the native X11
// executable and its Windows twin (x86-64, run under Wine).
struct ProgramFiles {
  std::string native;
  std::string windows;  // empty: there is no Windows build of it
};

// What the program under test runs on: natively on X11, or as the Windows
// build under Wine on the same kind of X server. Every difference the
// end-to-end tests must know of is here, measured on Xvfb without a window
// manager (Debian 12, Wine 8.0, its default colours and metrics).
struct Platform {
  enum class Kind { X11, Wine };

  // Picked by the environment variable QUENSTREL_TEST_PLATFORM: "x11" (also
  // when unset) or "wine". Throws std::runtime_error for any other value.
  static const Platform& Current();
  // Each platform by name, for a test that runs the program on both.
  static const Platform& X11();
  static const Platform& Wine();

  Kind kind;
  const char* name;

  // The client area of a top-level window whose outer frame the program
  // asks for at `frame`. X11 without a window manager has no frame, so the
  // client gets the whole place; Wine leaves the frame and caption to a
  // window manager, and its X window is the Windows client area alone
  // (688 x 453 at 196, 137 for a 696 x 480 frame at 192, 114).
  Rect ClientOnRoot(const Rect& frame) const;
  // The same under a window manager that reported `extents` (left, right,
  // top, bottom) for its frame. On X11 the manager's frame takes the outer
  // place; under Wine the client stays where Windows puts it and the
  // manager's frame goes around it.
  Rect ClientUnderWindowManager(const Rect& frame, const std::vector<long>& extents) const;

  // The button face colour (clBtnFace) as the screen shows it: the fixed
  // scheme's grey on X11, Wine's default COLOR_BTNFACE under Wine.
  Rgb buttonFace;
  // WM_CLASS of the program's window (instance, class): from the program's
  // name on X11, the lower-case .exe file name under Wine.
  std::vector<std::string> quenstrelWindowClass;
  // The images of the window's _NET_WM_ICON: the program's one 32 x 32
  // icon; Wine adds a 16 x 16 one made from it.
  std::vector<std::string> windowIcons;
  // Push buttons (Button1, the error box's OK) are X windows of their own on
  // X11; under Wine they are drawn into their parent's X window.
  bool controlsAreXWindows;
  // X11 asks the program to repaint what another window uncovered. Wine
  // puts the uncovered pixels back from its own copy of the window, as a
  // composited Windows desktop does, without a repaint: only minimising and
  // restoring the window repaints it there.
  bool exposeRepaints;
  // X11 delivers every pointer motion. Windows keeps at most one mouse move
  // pending, so under a flood of motions Wine draws only some drag steps:
  // a test that checks every step waits for each before the next motion.
  bool mergesMotion;
  // Under Wine: where the system's message box, at `box` on the root, shows
  // its one OK button (Wine's layout: 52 x 26, its bottom edge 8 pixels
  // above the box's, centred to within 2 pixels). On X11 the OK button is
  // the box's one child window.
  Rect MessageBoxOkButton(const Rect& box) const;
  // The X11 program reports a missing or unreachable display on standard
  // error and fails. A Windows program always has a desktop: without a
  // display Wine cannot start one, which the program cannot see or report.
  bool reportsMissingDisplay;

  // The command that starts `program` on this platform, with the
  // environment it needs added to `environment`. Throws std::runtime_error
  // naming what is missing (the build, Wine, the tests' Wine prefix).
  std::vector<std::string> Command(const ProgramFiles& program) const;
  Environment ProgramEnvironment(Environment environment) const;
};

}  // namespace e2e
