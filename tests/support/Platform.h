#pragma once

#include <string>
#include <vector>

#include "Environment.h"
#include "Geometry.h"
#include "RgbImage.h"

namespace e2e {

// A program the tests start, built for every platform: the native X11
// executable, its Windows twin (x86-64, run under Wine) and its browser
// build (a page and the files beside it).
struct ProgramFiles {
  std::string native;
  std::string windows;  // empty: there is no Windows build of it
  std::string web = {};  // the page's file; empty: there is no browser build
};

// What the program under test runs on: natively on X11, as the Windows
// build under Wine on the same kind of X server, or as the browser build in
// headless Chromium. Every difference the end-to-end tests must know of is
// here, measured on Xvfb without a window manager (Debian 12, Wine 8.0, its
// default colours and metrics) and in Chromium 156 with a 1024 x 768
// window. A case that cannot apply on a platform is skipped with the reason
// given here.
struct Platform {
  enum class Kind { X11, Wine, Web, Wayland };

  // Picked by the environment variable QUENSTREL_TEST_PLATFORM: "x11" (also
  // when unset), "wine", "web" or "wayland" (the Linux program on a
  // headless sway). Throws std::runtime_error for any other value.
  static const Platform& Current();
  // Each platform by name, for a test that runs the program on several.
  static const Platform& X11();
  static const Platform& Wine();
  static const Platform& Web();
  static const Platform& Wayland();

  Kind kind;
  const char* name;

  // The client area of a top-level window whose outer frame the program
  // asks for at `frame`. X11 without a window manager has no frame, so the
  // client gets the whole place; Wine leaves the frame and caption to a
  // window manager, and its X window is the Windows client area alone
  // (688 x 453 at 196, 137 for a 696 x 480 frame at 192, 114). The page
  // draws Windows' frame itself, so its client canvas lies at the same
  // place on the page.
  Rect ClientOnRoot(const Rect& frame) const;
  // The same under a window manager that reported `extents` (left, right,
  // top, bottom) for its frame. On X11 the manager's frame takes the outer
  // place; under Wine the client stays where Windows puts it and the
  // manager's frame goes around it.
  Rect ClientUnderWindowManager(const Rect& frame, const std::vector<long>& extents) const;

  // The button face colour (clBtnFace) as the screen shows it: the fixed
  // scheme's grey on X11 and in the browser, Wine's default COLOR_BTNFACE
  // under Wine.
  Rgb buttonFace;
  // WM_CLASS of the program's window (instance, class): from the program's
  // name on X11, the lower-case .exe file name under Wine.
  std::vector<std::string> quenstrelWindowClass;
  // The images of the window's _NET_WM_ICON: the program's one 32 x 32
  // icon; Wine adds a 16 x 16 one made from it.
  std::vector<std::string> windowIcons;
  // Push buttons (Button1, the error box's OK) are X windows of their own on
  // X11; under Wine they are drawn into their parent's X window; in the
  // browser they are the page's own buttons.
  bool controlsAreXWindows;
  // X11 asks the program to repaint what another window uncovered. Wine
  // puts the uncovered pixels back from its own copy of the window, as a
  // composited Windows desktop does, without a repaint: only minimising and
  // restoring the window repaints it there. Nothing in a browser wipes a
  // canvas: only a lost and restored 2D context is repainted.
  bool exposeRepaints;
  const char* whyExposeRepaintsNothing;
  // X11 and the browser (one input command at a time) deliver every
  // pointer motion. Windows keeps at most one mouse move pending, so under
  // a flood of motions Wine draws only some drag steps: a test that checks
  // every step waits for each before the next motion.
  bool mergesMotion;
  const char* whyMotionsMerge;
  // Under Wine: where the system's message box, at `box` on the root, shows
  // its one OK button (Wine's layout: 52 x 26, its bottom edge 8 pixels
  // above the box's, centred to within 2 pixels). On X11 the OK button is
  // the box's one child window.
  Rect MessageBoxOkButton(const Rect& box) const;
  // The X11 program reports a missing or unreachable display on standard
  // error and fails. A Windows program always has a desktop: without a
  // display Wine cannot start one, which the program cannot see or report.
  bool reportsMissingDisplay;
  const char* whyNoDisplayReport;
  // The program is a process of its own that shows X windows (natively or
  // under Wine): a window tree, a window manager, window properties, a
  // process to stop, close or see end. In the browser it is a page.
  bool runsOnX;
  const char* whyNotOnX;
  // Child controls (Button1) are windows of their own that the tests can
  // find at their place: X windows on X11, page elements in the browser.
  // Under Wine they are drawn into the form's X window.
  bool controlsAreSeparateWindows;
  const char* whyControlsAreNotSeparate;
  // The error box is a window of the program's or the system's, titled with
  // the application's title, with an error icon and an OK button that
  // Enter, Escape and Space press. In a browser it is the browser's alert.
  bool errorBoxIsAWindow;
  const char* whyErrorBoxIsNoWindow;
  // A mouse's side buttons (back, forward) are pressed on the program's
  // window like any other button; a browser takes them for its history.
  bool sideButtonsReachTheProgram;
  const char* whySideButtonsDoNot;

  // The program's window opens where it asks (192, 114 for Form1). No
  // Wayland client can place its window: the compositor does.
  bool placesWindow = true;
  const char* whyNotPlaced = "";

  // The command that starts `program` on this platform, with the
  // environment it needs added to `environment`. Throws std::runtime_error
  // naming what is missing (the build, Wine, the tests' Wine prefix), or
  // that the browser build is a page that WebSession opens.
  std::vector<std::string> Command(const ProgramFiles& program) const;
  Environment ProgramEnvironment(Environment environment) const;
  // The browser build's page of `program`. Throws std::runtime_error if
  // there is none, or it was not built.
  std::string WebPage(const ProgramFiles& program) const;
};

}  // namespace e2e
