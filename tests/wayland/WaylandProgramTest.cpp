// What only the Wayland program shows: its window as the compositor lists
// it, closing it there, and the choice of window system at start.

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <algorithm>
#include <optional>
#include <string>

#include "FormLayout.h"
#include "FormSession.h"
#include "PictureFile.h"
#include "ProgramUnderTest.h"
#include "SwayCompositor.h"
#include "VirtualDisplay.h"
#include "VirtualInput.h"
#include "WaylandScreen.h"
#include "WaitUntil.h"
#include "WaylandSession.h"
#include "Windows.h"
#include "XConnection.h"

using namespace e2e;

namespace {

constexpr std::chrono::milliseconds kTimeout = ClientSession::kTimeout;
const char* const kAppId = "org.quenstrel.Quenstrel";

RgbImage QuenstrelPicture() { return ReadPictureFile(std::string(QUENSTREL_RESOURCES_DIR) + "/Quenstrel0.bmp"); }

TEST(WaylandWindow, CarriesTheDesktopEntrysAppIdAndTheFormsTitle) {
  WaylandSession session(std::vector<std::string>{QUENSTREL_PROGRAM});
  const std::vector<std::string> titles = session.Compositor().TitlesOf(kAppId);
  ASSERT_EQ(titles.size(), 1u) << "no window, or more than one, with the app_id " << kAppId;
  EXPECT_EQ(titles.front(), form::kTitle);
}

TEST(WaylandWindow, ClosingItEndsTheProgramWithExitCode0) {
  WaylandSession session(std::vector<std::string>{QUENSTREL_PROGRAM});
  session.Compositor().Command(std::string("[app_id=\"") + kAppId + "\"] kill");
  const auto status = session.Program().WaitForExit(kTimeout);
  ASSERT_TRUE(status) << "the program still runs after its window was closed";
  EXPECT_TRUE(status->exitedNormally) << *status;
  EXPECT_EQ(status->code, 0) << session.ProgramReport();
}

// The caption is FreeType's rendering with fontconfig's settings for the
// matched font, applied as Xft applies them, blended as X's Render
// extension blends: Button1 looks the same as the X11 program's.
TEST(WaylandWindow, Button1LooksAsOnX11) {
  WaylandSession wayland(std::vector<std::string>{QUENSTREL_PROGRAM});
  FormSession x11(std::string(QUENSTREL_PROGRAM));
  const RgbImage onWayland = wayland.LookOfClient(form::kButton1), onX11 = x11.LookOfClient(form::kButton1);
  int differing = 0;
  for (int y = 0; y < onX11.Height(); ++y)
    for (int x = 0; x < onX11.Width(); ++x) differing += onX11.At(x, y) != onWayland.At(x, y);
  EXPECT_EQ(differing, 0) << "of " << onX11.Width() * onX11.Height() << " pixels of Button1";
}

// At an output scale of 2 the buffers are at the device's resolution: the
// picture and the lines are exact blocks of 2 x 2 device pixels, and the
// caption is drawn at the device's resolution, not blown up.
bool IsBlock(const RgbImage& image, int x, int y) {
  const Rgb c = image.At(x, y);
  return image.At(x + 1, y) == c && image.At(x, y + 1) == c && image.At(x + 1, y + 1) == c;
}

TEST(WaylandWindow, AtScale2ThePictureIsBlocksAndTheCaptionIsDrawnFiner) {
  WaylandSession session(std::vector<std::string>{QUENSTREL_PROGRAM}, 2);
  const RgbImage image1 = session.CaptureClient(form::kImage1), picture = QuenstrelPicture();
  ASSERT_EQ(image1.Width(), 2 * form::kImage1.width) << "captured at the output's scale";
  int wrong = 0;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      wrong += !(IsBlock(image1, 2 * x, 2 * y) && image1.At(2 * x, 2 * y) == picture.At(x, y));
  EXPECT_EQ(wrong, 0) << "of Image1's pixels are no 2 x 2 block of their colour";

  const RgbImage button = session.CaptureClient(form::kButton1);
  int finer = 0;
  for (int y = 0; y + 1 < button.Height(); y += 2)
    for (int x = 0; x + 1 < button.Width(); x += 2) finer += !IsBlock(button, x, y);
  EXPECT_GT(finer, 20) << "the caption is the client-pixel one blown up";

  session.ClickDrawLines();
  EXPECT_TRUE(session.WaitForLines(form::kRedColumn, form::kBlueColumn)) << "no exact lines at scale 2";
}

// A new output scale gives the window new buffers and repaints it: the
// scene is wiped as by any repaint.
TEST(WaylandWindow, AScaleChangeRepaintsTheWindowAtTheNewScale) {
  WaylandSession session(std::vector<std::string>{QUENSTREL_PROGRAM});
  session.ClickDrawLines();
  ASSERT_TRUE(session.WaitForLines(form::kRedColumn, form::kBlueColumn));
  session.Compositor().Command("output HEADLESS-1 resolution 2560x2048 scale 2");
  const Rect redLine{form::kRedColumn, form::kLineFirstRow, 1, form::kLineLastRow - form::kLineFirstRow + 1};
  EXPECT_TRUE(WaitUntil(
      [&] {
        const RgbImage line = session.CaptureClient(redLine);
        for (Rgb pixel : line.Pixels())
          if (pixel == form::kPureRed) return false;
        return line.Width() == 2;
      },
      kTimeout))
      << "the red line still shows, or the window is not shown at scale 2";
  const RgbImage image1 = session.CaptureClient(form::kImage1);
  EXPECT_TRUE(IsBlock(image1, 0, 0) && IsBlock(image1, 100, 100)) << "Image1 is not drawn at the new scale";
  EXPECT_TRUE(session.ProgramRunning());
}

// A configure that only says whether the window is active repaints
// nothing, fullscreen as well: the scene stays as the focus leaves for
// another workspace and comes back. Going fullscreen repaints.
TEST(WaylandWindow, AFullscreenWindowKeepsItsSceneAsTheFocusComesAndGoes) {
  WaylandSession session(std::vector<std::string>{QUENSTREL_PROGRAM});
  session.ClickDrawLines();
  ASSERT_TRUE(session.WaitForLines(form::kRedColumn, form::kBlueColumn));
  session.Compositor().Command(std::string("[app_id=\"") + kAppId + "\"] fullscreen enable");
  ASSERT_TRUE(WaitUntil([&] { return session.WindowOnScreen().width == 1280; }, kTimeout)) << "not fullscreen";
  session.FollowWindow();
  ASSERT_TRUE(WaitUntil([&] { return !session.ShowsLines(form::kRedColumn, form::kBlueColumn); }, kTimeout))
      << "going fullscreen did not repaint the window";
  session.ClickDrawLines();
  ASSERT_TRUE(session.WaitForLines(form::kRedColumn, form::kBlueColumn));
  session.Compositor().Command("workspace 2");
  session.WaitUntilIdle();
  session.Compositor().Command("workspace 1");
  session.WaitUntilIdle();
  EXPECT_TRUE(session.ShowsLines(form::kRedColumn, form::kBlueColumn))
      << "the focus leaving and coming back wiped the scene";
  EXPECT_TRUE(session.ProgramRunning());
}

// The focus loss, as on X11: a button held down by the space bar lets go,
// unclicked, when the keyboard leaves the window (here the compositor
// shows another workspace, and wl_keyboard.leave comes), and the release
// of the space bar that comes later clicks nothing.
TEST(WaylandWindow, SpaceHeldWhileTheFocusLeavesClicksNothingAndLeavesTheButtonUnpressed) {
  WaylandSession session(std::vector<std::string>{QUENSTREL_PROGRAM});
  const RgbImage before = session.SettledClient().Crop(form::kButton1);
  session.Input().PressKey(KEY_SPACE);
  ASSERT_TRUE(WaitUntil([&] { return !(session.CaptureClient(form::kButton1).Pixels() == before.Pixels()); }, kTimeout))
      << "Button1 is not drawn pressed";
  session.Compositor().Command("workspace 2");
  session.WaitUntilIdle();
  session.Input().ReleaseKey(KEY_SPACE);
  session.Compositor().Command("workspace 1");
  session.Click({20, 20});
  const RgbImage client = session.SettledClient();
  int lines = 0;
  for (Rgb pixel : client.Pixels()) lines += pixel == form::kPureRed || pixel == form::kPureBlue;
  EXPECT_EQ(lines, 0) << "the space bar released after the focus left clicked the button";
  EXPECT_TRUE(client.Crop(form::kButton1).Pixels() == before.Pixels()) << "Button1 does not look as before the keys";
}

// Over the program's window the pointer shows the cursor theme's arrow, as
// X shows the root window's cursor over a window that sets none: a Wayland
// compositor shows no cursor, or a stale one, over a client that sets none.
TEST(WaylandWindow, ThePointerShowsTheThemesArrowOverTheWindow) {
  SwayCompositor compositor;
  VirtualInput input(compositor);
  WaylandScreen screen(compositor);
  ProgramUnderTest program(std::string(QUENSTREL_PROGRAM), compositor.ForClients(Environment::Inherited())
                                                               .Set("XCURSOR_THEME", SwayCompositor::kVisibleCursorTheme));
  Rect content{};
  ASSERT_TRUE(WaitUntil([&] { return (content = compositor.ContentOf(kAppId, form::kTitle)).width > 0; }, kTimeout))
      << program.Report();
  Point spot{};
  const auto magentaThere = [&] {
    const RgbImage seen = screen.Capture({spot.x, spot.y, 8, 8});
    for (Rgb pixel : seen.Pixels())
      if (!(pixel == Rgb{255, 0, 255})) return false;
    return true;
  };
  // Each try moves (wlroots sends nothing for a move to where the pointer
  // is), to where the window is now: sway may still place it after it first
  // shows.
  int tries = 0;
  EXPECT_TRUE(WaitUntil(
      [&] {
        content = compositor.ContentOf(kAppId, form::kTitle);
        spot = {content.x + 20 + tries++ % 2, content.y + 20};
        input.MoveTo(spot);
        return magentaThere();
      },
      kTimeout))
      << "no arrow of the theme's at the pointer, at " << spot << " over the window at " << content;
}

// QUENSTREL_BACKEND=wayland where no compositor can be reached: one line on
// standard error and a failure, as for a missing X display.
struct CompositorSetting {
  std::string name;
  std::optional<std::string> waylandDisplay;  // nothing: unset
  const char* says;
};

void PrintTo(const CompositorSetting& setting, std::ostream* out) { *out << setting.name; }

class MissingCompositorTest : public ::testing::TestWithParam<CompositorSetting> {};

TEST_P(MissingCompositorTest, PrintsOneLineAndFails) {
  Environment environment = Environment::Inherited().Set("QUENSTREL_BACKEND", "wayland").Set("XDG_RUNTIME_DIR", "/tmp");
  if (GetParam().waylandDisplay) environment.Set("WAYLAND_DISPLAY", *GetParam().waylandDisplay);
  ProgramUnderTest program(std::string(QUENSTREL_PROGRAM), environment);
  const auto status = program.WaitForExit(kTimeout);
  ASSERT_TRUE(status) << "the program did not end";
  const std::string errors = program.StandardError();
  EXPECT_TRUE(status->exitedNormally) << *status;
  EXPECT_EQ(status->code, 1) << "standard error: " << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << "standard error: " << errors;
  EXPECT_NE(errors.find(GetParam().says), std::string::npos) << "standard error: " << errors;
}

INSTANTIATE_TEST_SUITE_P(
    Displays, MissingCompositorTest,
    ::testing::Values(CompositorSetting{"Unset", std::nullopt, "WAYLAND_DISPLAY is not set"},
                      CompositorSetting{"Empty", std::string(), "WAYLAND_DISPLAY is not set"},
                      CompositorSetting{"Unreachable", std::string("quenstrel-no-such-compositor"),
                                        "no compositor answers at /tmp/quenstrel-no-such-compositor"}),
    [](const auto& info) { return info.param.name; });

TEST(WindowSystemChoice, AnUnknownForcedWindowSystemIsOneLineAndAFailure) {
  ProgramUnderTest program(std::string(QUENSTREL_PROGRAM), Environment::Inherited().Set("QUENSTREL_BACKEND", "xcb"));
  const auto status = program.WaitForExit(kTimeout);
  ASSERT_TRUE(status) << "the program did not end";
  EXPECT_EQ(status->code, 1);
  EXPECT_EQ(program.StandardError(),
            "QUENSTREL_BACKEND is 'xcb': it must be 'wayland' or 'x11' (or unset to choose by itself).\n");
}

// With an X display and a compositor both there, the program picks the
// compositor, unless QUENSTREL_BACKEND says x11.
class BothDisplays : public ::testing::Test {
 protected:
  bool ShowsOnX() {
    std::optional<Window> found;
    WaitUntil([&] { return (found = windows_.FindTopLevel(form::kTitle)).has_value() || !program_->IsRunning(); },
              kTimeout);
    return found.has_value();
  }
  bool ShowsOnWayland() {
    return WaitUntil(
        [&] { return compositor_.ContentOf(kAppId, form::kTitle).width > 0 || !program_->IsRunning(); }, kTimeout) &&
           compositor_.ContentOf(kAppId, form::kTitle).width > 0;
  }
  void Start(const char* forced) {
    Environment environment = compositor_.ForClients(Environment::Inherited()).Set("DISPLAY", display_.Name());
    if (forced) environment.Set("QUENSTREL_BACKEND", forced);
    program_.emplace(std::string(QUENSTREL_PROGRAM), environment);
  }

  VirtualDisplay display_;
  XConnection connection_{display_.Name()};
  Windows windows_{connection_.Get()};
  SwayCompositor compositor_;
  std::optional<ProgramUnderTest> program_;
};

TEST_F(BothDisplays, ThePickIsTheCompositor) {
  Start(nullptr);
  ASSERT_TRUE(ShowsOnWayland()) << program_->StandardError();
  EXPECT_FALSE(windows_.FindTopLevel(form::kTitle).has_value()) << "a window on the X display too";
}

TEST_F(BothDisplays, X11WhenForced) {
  Start("x11");
  ASSERT_TRUE(ShowsOnX()) << program_->StandardError();
  EXPECT_TRUE(compositor_.TitlesOf(kAppId).empty()) << "a window on the compositor too";
}

}  // namespace
