// Under a window manager: Left, Top, Width and Height place and size the
// outer frame, and the client area is what the frame leaves (under Wine the
// client area stays where Windows puts it, and the manager frames that).
// The frame shows the form's title and icon, and its close button ends the
// program. Every case runs under each window manager of the table.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Environment.h"
#include "FormLayout.h"
#include "FormTest.h"
#include "ProgramUnderTest.h"
#include "Screen.h"
#include "UserInput.h"
#include "VirtualDisplay.h"
#include "WaitUntil.h"
#include "Windows.h"
#include "XConnection.h"

using namespace e2e;

namespace {

constexpr std::chrono::milliseconds kTimeout{30000};

struct WindowManager {
  const char* name;
  std::vector<std::string> command;
  // The middle of the frame's close button, from the frame's top-right
  // corner, in the manager's default theme.
  Point closeButton;
};

// Names the case in test listings (instead of its bytes).
void PrintTo(const WindowManager& manager, std::ostream* out) { *out << manager.name; }

const WindowManager kWindowManagers[] = {
    {"openbox", {"openbox", "--sm-disable"}, {-11, 10}},
    {"icewm", {"icewm"}, {-17, 14}},
};

std::vector<long> CardinalProperty(Display* display, Window window, const char* name) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::vector<long> values;
  XErrorTrap trap(display);
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1 << 20, False,
                         AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const long* longs = reinterpret_cast<const long*>(data);
    values.assign(longs, longs + count);
  }
  if (data) XFree(data);
  return values;
}

std::string Utf8Property(Display* display, Window window, const char* name) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string text;
  XErrorTrap trap(display);
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1 << 16, False,
                         XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &after,
                         &data) == Success &&
      data && format == 8)
    text.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  return text;
}

// The sizes of the images in a _NET_WM_ICON value (width, height, then
// the pixels, for each image), such as "32x32"; "malformed" if they do not
// add up to the value's length.
std::vector<std::string> IconSizes(const std::vector<long>& icons) {
  std::vector<std::string> sizes;
  for (std::size_t at = 0; at < icons.size();) {
    if (at + 2 > icons.size() || icons[at] <= 0 || icons[at + 1] <= 0) return {"malformed"};
    sizes.push_back(std::to_string(icons[at]) + "x" + std::to_string(icons[at + 1]));
    at += 2 + std::size_t(icons[at]) * std::size_t(icons[at + 1]);
    if (at > icons.size()) return {"malformed"};
  }
  return sizes;
}

// The most frequent opaque colour of the first image in _NET_WM_ICON
// (width, height, then ARGB pixels).
std::optional<Rgb> MainIconColour(const std::vector<long>& icon) {
  std::map<std::uint32_t, int> counts;
  for (std::size_t i = 2; i < icon.size(); ++i)
    if (std::uint32_t(icon[i]) >> 24 == 0xFF) ++counts[std::uint32_t(icon[i])];
  if (counts.empty()) return std::nullopt;
  const auto most =
      std::max_element(counts.begin(), counts.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; });
  return Rgb{std::uint8_t(most->first >> 16), std::uint8_t(most->first >> 8),
             std::uint8_t(most->first)};
}

// A manager scales the icon down and blends it, so near is near enough.
int PixelsNear(const RgbImage& image, Rgb colour) {
  const auto near = [](int a, int b) { return std::abs(a - b) <= 12; };
  int count = 0;
  for (Rgb pixel : image.Pixels())
    if (near(pixel.red, colour.red) && near(pixel.green, colour.green) &&
        near(pixel.blue, colour.blue))
      ++count;
  return count;
}

// A home folder of its own for the window manager, removed afterwards: it
// neither reads the user's settings (so its default theme, where the table's
// close buttons are, applies) nor writes its logs there.
class ScratchHome {
 public:
  ScratchHome() {
    char pattern[] = "/tmp/wm-home-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot create a scratch home folder");
    path_ = pattern;
  }
  ~ScratchHome() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchHome(const ScratchHome&) = delete;
  ScratchHome& operator=(const ScratchHome&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

Environment WindowManagerEnvironment(const Environment& base, const ScratchHome& home) {
  Environment environment = base;
  environment.Set("HOME", home.Path());
  for (const char* name :
       {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "ICEWM_PRIVCFG"})
    environment.Unset(name);
  return environment;
}

// A virtual display with the window manager running on it.
struct ManagedDisplay {
  explicit ManagedDisplay(const WindowManager& manager)
      : environment(Environment::Inherited().Set("DISPLAY", display.Name())),
        connection(display.Name()),
        windowManager(manager.command, WindowManagerEnvironment(environment, home), ChildOutput{}) {}

  VirtualDisplay display;
  Environment environment;
  XConnection connection;
  ScratchHome home;
  ChildProcess windowManager;
};

class WindowManagerTest : public ::testing::TestWithParam<WindowManager> {
 protected:
  void SetUp() override {
    SKIP_UNLESS_ON_X();
    managed_ = std::make_unique<ManagedDisplay>(GetParam());
    EXPECT_TRUE(WindowManagerManagesWindows()) << GetParam().name << " did not start";
  }

  // The window manager announces itself before it is ready: wait until it
  // has framed a window of our own.
  bool WindowManagerManagesWindows() {
    Display* x = X();
    const Window probe = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(x, probe);
    XFlush(x);
    const bool framed = WaitUntil(
        [&] { return CardinalProperty(x, probe, "_NET_FRAME_EXTENTS").size() == 4; }, kTimeout);
    XDestroyWindow(x, probe);
    XSync(x, False);
    return framed;
  }

  // The form once the manager has framed it and the form has fitted its
  // client area into the frame; `framed` is false if that did not happen in
  // time.
  struct FramedForm {
    Window form = None;
    std::vector<long> frame;  // left, right, top, bottom
    Rect client;              // on the root window
    Rect outer;               // the frame around the client, on the root window
    bool framed = false;
  };

  FramedForm WaitForFramedForm() {
    Display* x = X();
    Windows windows(x);
    FramedForm result;
    result.form = windows.WaitForTopLevel(form::kTitle, kTimeout);
    result.framed = WaitUntil(
        [&] {
          result.frame = CardinalProperty(x, result.form, "_NET_FRAME_EXTENTS");
          if (result.frame.size() != 4) return false;
          result.client = windows.Geometry(result.form);
          return result.client ==
                 ThePlatform().ClientUnderWindowManager(form::kPlaceOnRoot, result.frame);
        },
        kTimeout);
    if (result.frame.size() == 4) {
      const std::vector<long>& f = result.frame;
      const Rect& c = result.client;
      result.outer = {c.x - int(f[0]), c.y - int(f[2]), c.width + int(f[0] + f[1]),
                      c.height + int(f[2] + f[3])};
    }
    return result;
  }

  const Environment& ProgramEnvironment() const { return managed_->environment; }
  Display* X() const { return managed_->connection.Get(); }

 private:
  std::unique_ptr<ManagedDisplay> managed_;
};

TEST_P(WindowManagerTest, TheOuterFrameHasTheFormsPlaceAndSize) {
  ProgramUnderTest program(Quenstrel(), ProgramEnvironment());
  const FramedForm framed = WaitForFramedForm();
  const std::vector<long>& frame = framed.frame;
  EXPECT_TRUE(framed.framed) << "client " << framed.client << " inside a frame of "
                             << (frame.size() == 4 ? frame[0] + frame[1] : -1) << " x "
                             << (frame.size() == 4 ? frame[2] + frame[3] : -1) << " pixels";
  EXPECT_GT(frame.size() == 4 ? frame[2] : 0, 0) << "the window manager drew no title bar";
}

TEST_P(WindowManagerTest, TheWindowCarriesItsIconAndProcess) {
  ProgramUnderTest program(Quenstrel(), ProgramEnvironment());
  Display* x = X();
  const Window form = Windows(x).WaitForTopLevel(form::kTitle, kTimeout);

  // The window may be named before its other properties are set.
  std::vector<std::string> icons;
  WaitUntil([&] { return (icons = IconSizes(CardinalProperty(x, form, "_NET_WM_ICON"))) == ThePlatform().windowIcons; },
            kTimeout);
  EXPECT_EQ(icons, ThePlatform().windowIcons);
  std::vector<long> pid;
  WaitUntil([&] { return (pid = CardinalProperty(x, form, "_NET_WM_PID")).size() == 1; }, kTimeout);
  ASSERT_EQ(pid.size(), 1u);
  EXPECT_EQ(pid[0], program.Pid()) << "not the process that was started";
}

TEST_P(WindowManagerTest, TheTitleBarShowsTheFormsTitleAndIcon) {
  ProgramUnderTest program(Quenstrel(), ProgramEnvironment());
  const FramedForm framed = WaitForFramedForm();
  ASSERT_TRUE(framed.framed) << "the form is not in its frame";
  Display* x = X();
  const Window form = framed.form;

  // The title the manager shows, in its own words.
  std::string shownTitle;
  EXPECT_TRUE(WaitUntil(
      [&] { return (shownTitle = Utf8Property(x, form, "_NET_WM_VISIBLE_NAME")) == form::kTitle; },
      kTimeout))
      << "the window manager shows the title \"" << shownTitle << "\"";

  // The icon's main colour drawn in the title bar, which no theme uses.
  const std::optional<Rgb> iconColour = MainIconColour(CardinalProperty(x, form, "_NET_WM_ICON"));
  ASSERT_TRUE(iconColour) << "the form has no opaque icon";
  const Rect& outer = framed.outer;
  const Rect titleBar{outer.x, outer.y, outer.width, int(framed.frame[2])};
  e2e::Screen screen(x);
  int shown = 0;
  EXPECT_TRUE(WaitUntil(
      [&] { return (shown = PixelsNear(screen.Capture(titleBar), *iconColour)) >= 4; }, kTimeout))
      << "the title bar " << titleBar << " shows " << shown << " pixels of the icon's "
      << *iconColour;
}

TEST_P(WindowManagerTest, TheFramesCloseButtonEndsTheProgram) {
  ProgramUnderTest program(Quenstrel(), ProgramEnvironment());
  const FramedForm framed = WaitForFramedForm();
  ASSERT_TRUE(framed.framed) << "the form is not in its frame";

  const Rect& outer = framed.outer;
  const Point topRight{outer.x + outer.width, outer.y};
  UserInput(X()).Click(topRight + GetParam().closeButton);

  const std::optional<ExitStatus> status = program.WaitForExit(kTimeout);
  ASSERT_TRUE(status) << "the program still runs after a click on the close button at "
                      << topRight + GetParam().closeButton;
  EXPECT_TRUE(status->exitedNormally) << *status;
  EXPECT_EQ(status->code, 0) << program.StandardError();
}

INSTANTIATE_TEST_SUITE_P(Managers, WindowManagerTest, ::testing::ValuesIn(kWindowManagers),
                         [](const ::testing::TestParamInfo<WindowManager>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
