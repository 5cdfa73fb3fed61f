// The Wayland program where the compositor draws no decorations (GNOME's
// offers no xdg-decoration): libdecor draws the title bar in the program.
// The compositor is the tests' headless sway, reached through a socket that
// hides xdg-decoration from the program (WaylandGlobalFilter), so input and
// pixels are as exact as in the other Wayland cases.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DemoSession.h"
#include "DragScene.h"
#include "FormLayout.h"
#include "ImageAssertions.h"
#include "PictureFile.h"
#include "ProgramUnderTest.h"
#include "SwayCompositor.h"
#include "TemporaryFile.h"
#include "VirtualInput.h"
#include "WaitUntil.h"
#include "WaylandSession.h"
#include "WestonCompositor.h"

using namespace e2e;

namespace {

constexpr std::chrono::milliseconds kTimeout = ClientSession::kTimeout;
using Decorations = WaylandSession::Decorations;

// libdecor 0.1.1's cairo plugin (Debian 12): a title bar 24 pixels high
// across the content, its buttons 32 pixels wide at its right end, the
// close button last; the title text starts no nearer the left end than
// one button's width.
constexpr int kTitleBar = 24;
constexpr int kButtonWidth = 32;

RgbImage QuenstrelPicture() { return ReadPictureFile(std::string(QUENSTREL_RESOURCES_DIR) + "/Quenstrel0.bmp"); }

int Brightness(Rgb pixel) { return pixel.red + pixel.green + pixel.blue; }

// A title bar: one colour over its left end (up to where a title could
// start), lighter text in its middle, and not the same colour just above
// it (the plugin's shadow lies there).
::testing::AssertionResult ShowsTitleBar(const RgbImage& bar, const RgbImage& rowAbove) {
  const Rgb colour = bar.At(0, 0);
  for (int y = 0; y < bar.Height(); ++y)
    for (int x = 0; x < kButtonWidth; ++x)
      if (bar.At(x, y) != colour)
        return ::testing::AssertionFailure() << "the title bar's left end is not one colour: pixel " << x << ", " << y;
  int text = 0;
  for (int y = 0; y < bar.Height(); ++y)
    for (int x = kButtonWidth; x < bar.Width() - 3 * kButtonWidth; ++x)
      text += Brightness(bar.At(x, y)) > Brightness(colour) + 150;  // the inactive title's grey text too
  if (text < 20) return ::testing::AssertionFailure() << "no title text in the title bar (" << text << " light pixels)";
  for (int x = 0; x < kButtonWidth; ++x)
    if (rowAbove.At(x, 0) == colour)
      return ::testing::AssertionFailure() << "the title bar's colour goes on above its " << kTitleBar << " rows";
  return ::testing::AssertionSuccess() << text << " light pixels of title text";
}

class DecorationsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (!HasFailure()) return;
    const Rect now = session_.ClientOnScreen();
    const Point taken = session_.ToScreen({0, 0});
    std::cerr << "the client area is at " << now.x << ", " << now.y << " (taken at " << taken.x << ", " << taken.y
              << ")\n"
              << session_.ProgramReport();
  }

  // The title bar above the client area, and the row above that, on the output.
  RgbImage TitleBar() {
    const Rect client = session_.ClientOnScreen();
    return screen_.Capture({client.x, client.y - kTitleBar, client.width, kTitleBar});
  }
  RgbImage RowAboveTitleBar() {
    const Rect client = session_.ClientOnScreen();
    return screen_.Capture({client.x, client.y - kTitleBar - 1, client.width, 1});
  }
  // Waits until the whole client area shows the scene.
  ::testing::AssertionResult WaitForScene(const DragScene& scene) {
    ::testing::AssertionResult shown = ::testing::AssertionFailure();
    WaitUntil([&] { return bool(shown = ShowsScene(session_.CaptureClient(), picture_, scene)); }, kTimeout);
    return shown;
  }
  void DrawLines() {
    session_.ClickDrawLines();
    ASSERT_TRUE(session_.WaitForLines(form::kRedColumn, form::kBlueColumn)) << "no lines after \"Draw Lines\"";
  }

  WaylandSession session_{std::vector<std::string>{QUENSTREL_PROGRAM}, 1, Decorations::ByLibdecor};
  WaylandScreen screen_{session_.Compositor()};
  const RgbImage picture_ = QuenstrelPicture();
};

TEST_F(DecorationsTest, ATitleBarLiesAboveTheClientAreaWhichIsTheFormsAsOnSway) {
  EXPECT_EQ(session_.Compositor().TitlesOf("org.quenstrel.Quenstrel"), std::vector<std::string>{form::kTitle});
  const Rect client = session_.ClientArea();
  const Rect asOnSway = Platform::Wayland().ClientOnRoot(form::kPlaceOnRoot);
  EXPECT_EQ(client.width, asOnSway.width);
  EXPECT_EQ(client.height, asOnSway.height);
  // The window as the compositor has it: the title bar and the content.
  const Rect window = session_.WindowOnScreen();
  EXPECT_EQ(window.width, client.width);
  EXPECT_EQ(window.height, client.height + kTitleBar);
  EXPECT_TRUE(ShowsTitleBar(TitleBar(), RowAboveTitleBar()));
  EXPECT_TRUE(SamePixels(picture_, session_.CaptureClient(form::kImage1)));
  EXPECT_EQ(session_.ClientPixel({0, 0}), Platform::Wayland().buttonFace) << "the client area's top-left corner";
}

TEST_F(DecorationsTest, TheCloseButtonEndsTheProgramWithExitCode0) {
  session_.Click({session_.ClientArea().width - kButtonWidth / 2, -kTitleBar / 2});
  const auto status = session_.Program().WaitForExit(kTimeout);
  ASSERT_TRUE(status) << "the program still runs after a click on the close button";
  EXPECT_TRUE(status->exitedNormally) << *status;
  EXPECT_EQ(status->code, 0);
}

// A left drag keeps its capture over the title bar, as anywhere outside.
TEST_F(DecorationsTest, DrawLinesAndDragsAreExactBelowTheTitleBar) {
  ASSERT_NO_FATAL_FAILURE(DrawLines());
  EXPECT_TRUE(WaitForScene(Lines(100, 120)));
  session_.Drag({{100, 200}, {90, 200}, {80, 200}});
  EXPECT_TRUE(WaitForScene(Lines(80, 120).WithTrailAt(90)));
  session_.Drag({{80, 250}, {60, -kTitleBar / 2}});
  EXPECT_TRUE(WaitForScene(Lines(60, 120).WithTrailAt(80)));
}

// Right and middle presses take no capture: a right drag released over the
// title bar goes on until a release over the client area. Nothing done
// over the title bar reaches the form meanwhile: a motion there would move
// the line, a click there would end the drag.
TEST_F(DecorationsTest, ThePointerOverTheTitleBarReachesNothing) {
  ASSERT_NO_FATAL_FAILURE(DrawLines());
  const int overTitle = -kTitleBar / 2;
  session_.MoveTo({100, 200});
  session_.Press(MouseButton::Right);
  // A user never outruns the answer to a press: the program ends the
  // compositor's grab that a right press starts.
  session_.WaitUntilIdle();
  session_.MoveTo({80, 200});
  session_.MoveTo({80, overTitle});
  session_.Release(MouseButton::Right);
  for (int x : {150, 300, 40}) session_.MoveTo({x, overTitle});
  session_.Click({40, overTitle}, MouseButton::Middle);
  session_.MoveTo({30, 2 - kTitleBar});
  session_.WaitUntilIdle();
  EXPECT_TRUE(WaitForScene(Lines(80, 120).WithTrailAt(100)));
  session_.MoveTo({50, 200});
  EXPECT_TRUE(WaitForScene(Lines(50, 120).WithTrailAt(80))) << "the drag did not go on over the client area";
}

TEST_F(DecorationsTest, TheTitleBarDragsTheWindowAndTheSceneStays) {
  ASSERT_NO_FATAL_FAILURE(DrawLines());
  const Rect before = session_.WindowOnScreen();
  const Point grab{300, -kTitleBar / 2};
  session_.MoveTo(grab);
  session_.Press(MouseButton::Left);
  // libdecor in the program answers the press by asking the compositor to
  // move the window, which it does while the button is still held: a hand
  // holds it longer than the program takes.
  session_.WaitUntilIdle();
  for (int step = 1; step <= 4; ++step) session_.MoveTo({grab.x + 15 * step, grab.y + 10 * step});
  session_.Release(MouseButton::Left);
  const Point moved{before.x + 60, before.y + 40};
  Rect after{};
  ASSERT_TRUE(WaitUntil([&] { return (after = session_.WindowOnScreen()).TopLeft() == moved; }, kTimeout))
      << "the window is at " << after.x << ", " << after.y << ", not at " << moved.x << ", " << moved.y << " (from "
      << before.x << ", " << before.y << ")";
  session_.FollowWindow();
  EXPECT_TRUE(WaitForScene(Lines(100, 120))) << "a move repaints nothing";
  EXPECT_TRUE(ShowsTitleBar(TitleBar(), RowAboveTitleBar()));
}

// The keyboard goes to the form as without the frame: Space on the focused
// "Draw Lines" draws the scene.
TEST_F(DecorationsTest, TheKeyboardReachesTheFormThroughTheFrame) {
  session_.FocusForm();
  session_.TypeKey(Key::Space);
  EXPECT_TRUE(session_.WaitForLines(form::kRedColumn, form::kBlueColumn)) << "Space drew no lines";
}

// The user sizing the window repaints it, as on sway: the scene is gone.
TEST_F(DecorationsTest, SizingTheWindowRepaintsIt) {
  const RgbImage unpainted = session_.SettledClient();
  ASSERT_NO_FATAL_FAILURE(DrawLines());
  ASSERT_TRUE(session_.RepaintWholeWindowAndWaitFor(unpainted)) << "the scene stayed after the window was sized";
  EXPECT_TRUE(ShowsTitleBar(TitleBar(), RowAboveTitleBar()));
}

// The error box is a toplevel of its own, the form's child: libdecor
// frames it too, and its OK button is where its content is.
TEST(Decorations, TheErrorBoxHasATitleBarToo) {
  SwayCompositor compositor;
  VirtualInput input(compositor);
  WaylandScreen screen(compositor);
  WaylandGlobalFilter filter(compositor.RuntimeDir() + "/without-decorations", compositor.SocketPath(),
                             "zxdg_decoration_manager_v1");
  ProgramUnderTest demo(std::string(ERROR_BOX_DEMO), compositor.ForClients(Environment::Inherited())
                                                         .Set("WAYLAND_DISPLAY", "without-decorations")
                                                         .Unset("ERROR_BOX_DEMO_FAULT"));
  // The window's geometry holds libdecor's title bar above the content.
  const auto window = [&](const std::string& title) { return compositor.ContentOf("org.quenstrel.Quenstrel", title); };
  const auto titleBarOf = [&](const Rect& geometry) {
    return ShowsTitleBar(screen.Capture({geometry.x, geometry.y, geometry.width, kTitleBar}),
                         screen.Capture({geometry.x, geometry.y - 1, geometry.width, 1}));
  };
  Rect form{}, box{};
  ASSERT_TRUE(WaitUntil([&] { return (form = window(layer::kFormTitle)).width > 0 && titleBarOf(form); }, kTimeout))
      << "the demo's form showed no title bar\n" << demo.Report();
  input.MoveTo(form.TopLeft() + Point{0, kTitleBar} + layer::kBoomButton.Centre());
  input.Press(MouseButton::Left);
  input.Release(MouseButton::Left);
  // Off the windows: over the decorations libdecor shows a cursor of its own
  // theme, not the tests' invisible one.
  input.MoveTo({5, 5});
  ASSERT_TRUE(WaitUntil([&] { return (box = window(layer::kBoxTitle)).width > 0 && titleBarOf(box); }, kTimeout))
      << "the error box showed no title bar\n" << demo.Report();
  // Its OK button, 75 x 23, centred 12 pixels above its content's bottom (TMessageForm's layout).
  input.MoveTo({box.x + box.width / 2, box.y + box.height - 12 - 23 / 2});
  input.Press(MouseButton::Left);
  input.Release(MouseButton::Left);
  EXPECT_TRUE(WaitUntil([&] { return window(layer::kBoxTitle).width == 0; }, kTimeout))
      << "the box's OK button did not close it\n" << demo.Report();
  EXPECT_TRUE(demo.IsRunning()) << demo.Report();
}

bool IsBlock(const RgbImage& image, int x, int y) {
  const Rgb c = image.At(x, y);
  return image.At(x + 1, y) == c && image.At(x, y + 1) == c && image.At(x + 1, y + 1) == c;
}

// At an output scale of 2 libdecor draws its title bar at the device's
// resolution too (its plugin reads the scale of the outputs itself), above
// the client area's exact 2 x 2 blocks.
TEST(Decorations, AtScale2TheTitleBarIsDrawnAtTheDevicesResolution) {
  WaylandSession session(std::vector<std::string>{QUENSTREL_PROGRAM}, 2, Decorations::ByLibdecor);
  const Rect window = session.WindowOnScreen(), client = session.ClientOnScreen();
  EXPECT_EQ(window.height, client.height + kTitleBar) << "in logical pixels";
  WaylandScreen screen(session.Compositor());
  const RgbImage bar = screen.Capture({client.x, client.y - kTitleBar, client.width, kTitleBar});
  ASSERT_EQ(bar.Height(), 2 * kTitleBar) << "captured at the output's scale";
  EXPECT_TRUE(ShowsTitleBar(bar, screen.Capture({client.x, client.y - kTitleBar - 1, client.width, 1})));
  int finer = 0;
  for (int y = 0; y + 1 < bar.Height(); y += 2)
    for (int x = 0; x + 1 < bar.Width(); x += 2) finer += !IsBlock(bar, x, y);
  EXPECT_GT(finer, 20) << "the title bar is one drawn at scale 1 blown up";
  const RgbImage image1 = session.CaptureClient(form::kImage1), picture = QuenstrelPicture();
  int wrong = 0;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      wrong += !(IsBlock(image1, 2 * x, 2 * y) && image1.At(2 * x, 2 * y) == picture.At(x, y));
  EXPECT_EQ(wrong, 0) << "of Image1's pixels are no 2 x 2 block of their colour";
}

// /proc/PID/maps: the libraries a process has loaded.
bool HasLoaded(pid_t pid, const std::string& library) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::stringstream text;
  text << maps.rdbuf();
  return text.str().find(library) != std::string::npos;
}

// Where the compositor draws the decorations, nothing of libdecor is
// loaded (its plugin pulls in cairo and pango), and nothing is said.
TEST(Decorations, TheProgramLoadsLibdecorOnlyWhereTheCompositorDrawsNone) {
  WaylandSession onSway(std::vector<std::string>{QUENSTREL_PROGRAM});
  EXPECT_FALSE(HasLoaded(onSway.Program().Pid(), "/libdecor-0.so"));
  EXPECT_EQ(onSway.Program().StandardError(), "");
  WaylandSession withoutDecorations(std::vector<std::string>{QUENSTREL_PROGRAM}, 1, Decorations::ByLibdecor);
  EXPECT_TRUE(HasLoaded(withoutDecorations.Program().Pid(), "/libdecor-0.so"));
  EXPECT_EQ(withoutDecorations.Program().StandardError(), "");
}

// Where a capture of weston's output is transparent: the program's own
// buffer (see WestonCompositor.h), as the smallest rectangle around it.
Rect TransparentPart(const WestonCompositor::Capture& capture, int& transparent) {
  int left = capture.colour.Width(), top = capture.colour.Height(), right = -1, bottom = -1;
  transparent = 0;
  for (int y = 0; y < capture.colour.Height(); ++y)
    for (int x = 0; x < capture.colour.Width(); ++x)
      if (capture.AlphaAt(x, y) == 0) {
        ++transparent;
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      }
  return right < 0 ? Rect{} : Rect{left, top, right - left + 1, bottom - top + 1};
}

// weston 10 offers no xdg-decoration at all (no socket in between): the
// program draws libdecor's frame there too, its title bar right above the
// form's client area of the form's client size.
TEST(Decorations, OnWestonTheTitleBarLiesAboveTheClientArea) {
  WestonCompositor weston;
  ProgramUnderTest program(std::string(QUENSTREL_PROGRAM), weston.ForClients(Environment::Inherited()));
  const Rect asOnSway = Platform::Wayland().ClientOnRoot(form::kPlaceOnRoot);
  Rect client{};
  int transparent = 0;
  ::testing::AssertionResult titleBar = ::testing::AssertionFailure() << "no window";
  const bool shown = WaitUntil(
      [&] {
        const WestonCompositor::Capture capture = weston.CaptureOutput();
        client = TransparentPart(capture, transparent);
        if (client.width != asOnSway.width || client.height != asOnSway.height || client.y < kTitleBar + 1)
          return !program.IsRunning();
        titleBar = ShowsTitleBar(capture.colour.Crop({client.x, client.y - kTitleBar, client.width, kTitleBar}),
                                 capture.colour.Crop({client.x, client.y - kTitleBar - 1, client.width, 1}));
        return bool(titleBar) || !program.IsRunning();
      },
      kTimeout);
  ASSERT_TRUE(shown && program.IsRunning()) << "the program's window is at " << client.x << ", " << client.y << ", "
                                            << client.width << " x " << client.height << ": "
                                            << titleBar.message() << "\n"
                                            << program.Report() << "weston's log:\n" << weston.Log();
  EXPECT_EQ(transparent, client.width * client.height) << "the client area is not one rectangle";
  EXPECT_TRUE(titleBar);
  EXPECT_TRUE(HasLoaded(program.Pid(), "/libdecor-0.so"));
  EXPECT_EQ(program.StandardError(), "");
}

// The file the dynamic loader opens for the name, as this process finds it.
std::string LoadedFileOf(const char* soname) {
  void* library = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
  if (!library) return "";
  link_map* map = nullptr;
  std::string path;
  if (dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 && map) path = map->l_name;
  dlclose(library);
  char resolved[PATH_MAX];
  return !path.empty() && realpath(path.c_str(), resolved) ? resolved : path;
}

// A window without a title bar that works as without decorations, and one
// line on standard error saying why; no error.
void ExpectAPlainWindowAndOneLine(WaylandSession& session, const std::string& why) {
  const std::string said = session.Program().StandardError();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find(why), std::string::npos) << said;
  const Rect window = session.WindowOnScreen();
  EXPECT_EQ(window.width, session.ClientArea().width);
  EXPECT_EQ(window.height, session.ClientArea().height) << "a title bar in the window's geometry";
  session.ClickDrawLines();
  EXPECT_TRUE(session.WaitForLines(form::kRedColumn, form::kBlueColumn));
  session.Compositor().Command("[app_id=\"org.quenstrel.Quenstrel\"] kill");
  const auto status = session.Program().WaitForExit(kTimeout);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 0) << session.ProgramReport();
}

// Without libdecor the window shows as the compositor shows it, without a
// title bar, and the program says why.
TEST(Decorations, WithoutLibdecorTheWindowHasNoTitleBarAndOneLineSaysWhy) {
  const std::string library = LoadedFileOf("libdecor-0.so.0");
  ASSERT_FALSE(library.empty()) << "libdecor-0.so.0 is not installed: scripts/install-deps.sh linux";
  if (system("unshare --mount true 2>/dev/null") != 0) GTEST_SKIP() << "no mount namespace may be made here (unshare)";
  // In a mount namespace of its own the program finds an empty file there.
  TemporaryFile empty("not-a-library");
  WaylandSession session(std::vector<std::string>{"unshare", "--mount", "--propagation", "private", "sh", "-c",
                                                  "mount --bind \"$1\" \"$2\" && shift 2 && exec \"$@\"", "sh",
                                                  empty.Path(), library, QUENSTREL_PROGRAM},
                         1, Decorations::Missing);
  ExpectAPlainWindowAndOneLine(session, "libdecor cannot be loaded");
  EXPECT_NE(session.Program().StandardError().find("without a title bar"), std::string::npos);
}

// libdecor without a plugin (libdecor-0-0 installed without its
// recommendation) draws nothing, and says so itself.
TEST(Decorations, WithoutLibdecorsPluginTheWindowHasNoTitleBarAndLibdecorSaysWhy) {
  TemporaryFolder noPlugins("libdecor-plugins");
  WaylandSession session(
      std::vector<std::string>{"env", "LIBDECOR_PLUGIN_DIR=" + noPlugins.Path(), QUENSTREL_PROGRAM}, 1,
      Decorations::Missing);
  ExpectAPlainWindowAndOneLine(session, "No plugins found");
}

}  // namespace
