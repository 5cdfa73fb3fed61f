/*
 * Holds one constant description per platform and the functions whose answers depend on which
 * platform it is. The program's start goes through Command and ProgramEnvironment, which check
 * that the build or the Wine prefix is there before anything runs; for the browser build WebPage
 * takes their place. The rectangle functions turn an outer frame, or a message box, into the place
 * where the client area or the OK button lies. Current picks one of the four constants from the
 * environment, and callers get references to them, never copies.
 */
#include "Platform.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "WinePrefix.h"

namespace e2e {

namespace {

// Wine's default metrics: a sizing border of 4 pixels on every side and a
// caption 19 pixels high above the client area.
constexpr int kWineBorder = 4;
constexpr int kWineCaption = 19;
// Wine's message box with one button.
constexpr int kWineOkButtonWidth = 52;
constexpr int kWineOkButtonHeight = 26;
constexpr int kWineOkButtonBottomMargin = 8;

// The initialisers are positional: the labels are comments the compiler does not check, so a field
// added or moved in Platform must be added or moved at the same place in all four constants. Each
// flag is followed by its reason, left empty where nothing is to be explained. For mergesMotion
// that is when the flag is false; for the others, when it is true. The last pair, placesWindow and
// its reason, has defaults, which only kWayland replaces.
const Platform kX11{
    Platform::Kind::X11,
    "x11",
    {240, 240, 240},
    {"quenstrel", "Quenstrel"},
    {"32x32"},
    /*controlsAreXWindows=*/true,
    /*exposeRepaints=*/true,
    "",
    /*mergesMotion=*/false,
    "",
    /*reportsMissingDisplay=*/true,
    "",
    /*runsOnX=*/true,
    "",
    /*controlsAreSeparateWindows=*/true,
    "",
    /*errorBoxIsAWindow=*/true,
    "",
    /*sideButtonsReachTheProgram=*/true,
    "",
};

const Platform kWine{
    Platform::Kind::Wine,
    "wine",
    {245, 245, 245},
    {"quenstrel.exe", "quenstrel.exe"},
    {"32x32", "16x16"},
    /*controlsAreXWindows=*/false,
    /*exposeRepaints=*/false,
    "uncovering part of the window repaints nothing: Wine puts the pixels back from its own "
    "copy of the window, so the scene stays",
    /*mergesMotion=*/true,
    "queued motions merge before the program sees them: Windows keeps at most one mouse move "
    "pending",
    /*reportsMissingDisplay=*/false,
    "the program cannot report a missing display: a Windows program always has a desktop, and "
    "without an X display Wine has none to give it (it ends at once with exit code 0, printing "
    "nothing)",
    /*runsOnX=*/true,
    "",
    /*controlsAreSeparateWindows=*/false,
    "Button1 is a child window of the system's, drawn into the form's X window: the X server "
    "sees no window of its own",
    /*errorBoxIsAWindow=*/true,
    "",
    /*sideButtonsReachTheProgram=*/true,
    "",
};

// The page draws the frame and the program's drawing; the browser draws
// its push buttons over the client canvas.
const Platform kWeb{
    Platform::Kind::Web,
    "web",
    {240, 240, 240},
    {},
    {},
    /*controlsAreXWindows=*/false,
    /*exposeRepaints=*/false,
    "nothing in a browser wipes a canvas that something covered: its pixels stay, and so does "
    "the scene",
    /*mergesMotion=*/false,
    "",
    /*reportsMissingDisplay=*/false,
    "a page needs no display: the browser has one whether or not there is an X server",
    /*runsOnX=*/false,
    "the program is a page in the browser, not a process with X windows: there is no window "
    "tree, window manager or window property to read, no process to stop, and no exit code",
    /*controlsAreSeparateWindows=*/true,
    "",
    /*errorBoxIsAWindow=*/false,
    "the error box is the browser's own alert: it shows the message alone, with no title of the "
    "program's and no icon, and takes no key a test could send; the DevTools protocol closes it, "
    "accepted (as OK does) or dismissed (as Escape does)",
    /*sideButtonsReachTheProgram=*/false,
    "the back and forward buttons are the browser's: they go back and forward in the tab's "
    "history, as on every page",
};

// The Linux program as a Wayland client of a headless sway: its own
// drawing and pixels as on X11, in a window the compositor places and
// keeps the pixels of.
const Platform kWayland{
    Platform::Kind::Wayland,
    "wayland",
    {240, 240, 240},
    {},
    {},
    /*controlsAreXWindows=*/false,
    /*exposeRepaints=*/false,
    "a compositor keeps every window's pixels: uncovering part of the window repaints nothing, so "
    "the scene stays (only a configure that resizes the window repaints it)",
    /*mergesMotion=*/false,
    "",
    /*reportsMissingDisplay=*/false,
    "the program reports a missing X display only when it runs on X11; on Wayland a missing or "
    "unreachable compositor is tests/wayland's (MissingCompositorTest)",
    /*runsOnX=*/false,
    "the program shows a Wayland window here: there is no X window tree, window manager or X "
    "property to read (tests/wayland reads the compositor's tree and closes the window there)",
    /*controlsAreSeparateWindows=*/false,
    "Button1 is drawn into the form's one Wayland surface: the compositor knows no window of its "
    "own for it",
    /*errorBoxIsAWindow=*/true,
    "",
    /*sideButtonsReachTheProgram=*/true,
    "",
    /*placesWindow=*/false,
    "no Wayland client can place its window: the program asks for 192, 114 and the compositor "
    "puts the window where it likes (sway centres a floating window); the client size is the "
    "size asked for",
};

// Unset and empty both choose X11. The names compare exactly, so "X11" or "Wine" throws instead of
// falling back to a default.
const Platform& Chosen() {
  const char* chosen = std::getenv("QUENSTREL_TEST_PLATFORM");
  // getenv gives null for an unset variable, and a std::string must not be built from null.
  const std::string name = chosen ? chosen : "";
  if (name.empty() || name == kX11.name) return kX11;
  if (name == kWine.name) return kWine;
  if (name == kWeb.name) return kWeb;
  if (name == kWayland.name) return kWayland;
  throw std::runtime_error("QUENSTREL_TEST_PLATFORM is \"" + name + "\"; it must be \"" +
                           kX11.name + "\", \"" + kWine.name + "\", \"" + kWeb.name + "\" or \"" +
                           kWayland.name + "\"");
}

}  // namespace

const Platform& Platform::Current() {
  // The variable is read on the first call only; changing it later in the same process has no
  // effect. If Chosen throws, the static stays uninitialised and the next call tries again.
  static const Platform& current = Chosen();
  return current;
}

const Platform& Platform::X11() { return kX11; }
const Platform& Platform::Wine() { return kWine; }
const Platform& Platform::Web() { return kWeb; }
const Platform& Platform::Wayland() { return kWayland; }

Rect Platform::ClientOnRoot(const Rect& frame) const {
  // Wayland tells the program no frame size: the outer size it asks for
  // becomes its client size, where the compositor puts the window.
  if (kind == Kind::X11 || kind == Kind::Wayland) return frame;
  // Wine and the browser page share this case. The border counts once in the position and twice in
  // the size, the caption once in each: a 100 x 100 frame at 0, 0 leaves a client of 92 x 73 at 4,
  // 23.
  return {frame.x + kWineBorder, frame.y + kWineBorder + kWineCaption,
          frame.width - 2 * kWineBorder, frame.height - 2 * kWineBorder - kWineCaption};
}

Rect Platform::ClientUnderWindowManager(const Rect& frame,
                                        const std::vector<long>& extents) const {
  // Off X11 the extents are neither used nor checked, so a caller may pass an empty list there.
  if (kind != Kind::X11) return ClientOnRoot(frame);
  // The indexing below relies on exactly four values, in the order left, right, top, bottom.
  if (extents.size() != 4)
    throw std::invalid_argument("frame extents are left, right, top and bottom");
  const int left = int(extents[0]), right = int(extents[1]);
  const int top = int(extents[2]), bottom = int(extents[3]);
  // With extents 5, 5, 25, 5, a 696 x 480 frame at 192, 114 gives a client of 686 x 450 at 197,
  // 139.
  return {frame.x + left, frame.y + top, frame.width - left - right,
          frame.height - top - bottom};
}

Rect Platform::MessageBoxOkButton(const Rect& box) const {
  if (kind != Kind::Wine) throw std::logic_error("the OK button is a child window here");
  // For a 300 x 150 box at 100, 200 the button's corner is at 100 + 248 / 2 = 224 and 200 + 150 -
  // 8 - 26 = 316. An odd remainder in the width is halved downwards, putting the button half a
  // pixel left of centre.
  return {box.x + (box.width - kWineOkButtonWidth) / 2,
          box.y + box.height - kWineOkButtonBottomMargin - kWineOkButtonHeight, kWineOkButtonWidth,
          kWineOkButtonHeight};
}

std::vector<std::string> Platform::Command(const ProgramFiles& program) const {
  // X11 and Wayland run the same executable with no argument to tell them apart, and
  // ProgramEnvironment adds nothing for either: the environment the caller passes has to make the
  // difference.
  if (kind == Kind::X11 || kind == Kind::Wayland) {
    if (program.native.empty()) throw std::runtime_error("the program has no native build");
    return {program.native};
  }
  if (kind == Kind::Web)
    throw std::runtime_error("the browser build is a page, not a command: WebSession opens it");
  if (program.windows.empty())
    throw std::runtime_error("there is no Windows build of " + program.native);
  // Read permission is enough, because the Wine loader opens the .exe as its argument; the kernel
  // does not execute it directly.
  if (access(program.windows.c_str(), R_OK) != 0)
    throw std::runtime_error("the Windows build " + program.windows +
                             " is missing: scripts/build-windows makes it");
  return {WineLoader(), program.windows};
}

// On every platform but Wine the environment comes back as it was given. For Wine the prefix must
// already have been made: this function only checks for it, so a test run on its own fails here
// with the fixture's name.
Environment Platform::ProgramEnvironment(Environment environment) const {
  if (kind != Kind::Wine) return environment;
  const WinePrefix prefix = WinePrefix::OfTheTests();
  if (!prefix.IsMade())
    throw std::runtime_error("there is no Wine prefix at " + prefix.Directory() +
                             ": the test fixture wine.prefix.make makes it "
                             "(ctest runs it before any wine.* test)");
  return prefix.ForWine(std::move(environment));
}

// Does not look at kind, so it answers the same on every platform. The result is the file's path
// as given in ProgramFiles, not a URL.
std::string Platform::WebPage(const ProgramFiles& program) const {
  if (program.web.empty())
    throw std::runtime_error("there is no browser build of " + program.native);
  if (access(program.web.c_str(), R_OK) != 0)
    throw std::runtime_error("the browser build's page " + program.web +
                             " is missing: scripts/build-web makes it");
  return program.web;
}

}  // namespace e2e
