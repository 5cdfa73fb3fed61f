// The window on several outputs: its buffers take the largest scale of the
// outputs it is on, a new scale repaints it (the scene wiped) and the same
// scale does not, and an output unplugged under it leaves it at the scale
// of those left.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ClientIdle.h"
#include "FormLayout.h"
#include "PictureFile.h"
#include "ProgramUnderTest.h"
#include "SwayCompositor.h"
#include "VirtualInput.h"
#include "WaitUntil.h"
#include "WaylandScreen.h"

using namespace e2e;

namespace {

constexpr std::chrono::milliseconds kTimeout{30000};
const char* const kAppId = "org.quenstrel.Quenstrel";
constexpr Rect kRedLine{form::kRedColumn, form::kLineFirstRow, 1, form::kLineLastRow - form::kLineFirstRow + 1};

RgbImage QuenstrelPicture() { return ReadPictureFile(std::string(QUENSTREL_RESOURCES_DIR) + "/Quenstrel0.bmp"); }

bool IsAll(const RgbImage& image, Rgb colour) {
  for (Rgb pixel : image.Pixels())
    if (pixel != colour) return false;
  return !image.Pixels().empty();
}

bool Same(const RgbImage& a, const RgbImage& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() && a.Pixels() == b.Pixels();
}

// The part of the picture (in its pixels) shown as blocks of scale x scale
// pixels of exactly its colours.
bool ShowsPictureAt(const RgbImage& shown, const RgbImage& picture, const Rect& part, int scale) {
  if (shown.Width() != part.width * scale || shown.Height() != part.height * scale) return false;
  for (int y = 0; y < shown.Height(); ++y)
    for (int x = 0; x < shown.Width(); ++x)
      if (shown.At(x, y) != picture.At(part.x + x / scale, part.y + y / scale)) return false;
  return true;
}

// Pixels of a capture at scale 2 that are no 2 x 2 block of one colour:
// text drawn at the device's resolution, not blown up.
int FinePixels(const RgbImage& image) {
  int fine = 0;
  for (int y = 0; y + 1 < image.Height(); y += 2)
    for (int x = 0; x + 1 < image.Width(); x += 2) {
      const Rgb c = image.At(x, y);
      fine += !(image.At(x + 1, y) == c && image.At(x, y + 1) == c && image.At(x + 1, y + 1) == c);
    }
  return fine;
}

// The program on a sway of the case's own, its window followed wherever
// sway moves it: captures in its client coordinates, at the scale of the
// output they fall on (grim's).
class WindowOnOutputs {
 public:
  explicit WindowOnOutputs(SwayCompositor& compositor)
      : compositor_(compositor),
        screen_(compositor),
        program_(std::string(QUENSTREL_PROGRAM), compositor.ForClients(Environment::Inherited())) {
    input_.emplace(compositor_);
    if (!WaitUntil([&] { return Content().width > 0 || !program_.IsRunning(); }, kTimeout) || !program_.IsRunning())
      throw program_.StartFailure("showed its window", kTimeout);
    const RgbImage picture = QuenstrelPicture();
    if (!WaitUntil([&] { return Shows(picture, 1); }, kTimeout)) throw program_.StartFailure("drew Image1", kTimeout);
    WaitUntilIdle();
  }

  Rect Content() const { return compositor_.ContentOf(kAppId, form::kTitle); }
  RgbImage Capture(const Rect& client) const { return screen_.Capture(client.MovedBy(Content().TopLeft())); }
  bool Shows(const RgbImage& picture, int scale) const {
    return ShowsPictureAt(Capture(form::kImage1), picture, {0, 0, form::kImage1.width, form::kImage1.height}, scale);
  }
  bool ShowsRedLine() const { return IsAll(Capture(kRedLine), form::kPureRed); }
  bool Running() { return program_.IsRunning(); }
  std::string Report() { return program_.Report() + "sway's log:\n" + compositor_.Log(); }

  void WaitUntilIdle() {
    if (!WaitUntilClientIdle(program_.Pid(), *input_, kTimeout))
      throw std::runtime_error("the program did not go idle in time");
  }
  // The pointer's positions span the layout: a new pointer for a new one.
  void LayoutIs(int width, int height) { input_.emplace(compositor_, width, height); }
  void ClickDrawLines() {
    input_->MoveTo(form::kButton1.Centre() + Content().TopLeft());
    input_->Press(MouseButton::Left);
    input_->Release(MouseButton::Left);
  }
  // Puts the window's content at `at` in the layout; returns once sway
  // shows it there and the program has handled what that brought.
  void MoveTo(Point at) {
    const Rect outer = compositor_.OuterOf(kAppId, form::kTitle), content = Content();
    compositor_.Command(std::string("[app_id=\"") + kAppId + "\"] move absolute position " +
                        std::to_string(at.x - (content.x - outer.x)) + " " + std::to_string(at.y - (content.y - outer.y)));
    if (!WaitUntil([&] { return Content().TopLeft() == at; }, kTimeout))
      throw std::runtime_error("sway did not move the window's content to the place asked for");
    WaitUntilIdle();
  }

 private:
  SwayCompositor& compositor_;
  WaylandScreen screen_;
  ProgramUnderTest program_;
  std::optional<VirtualInput> input_;
};

struct SecondOutput {
  const char* name;
  int scale;
};

void PrintTo(const SecondOutput& output, std::ostream* out) { *out << output.name; }

class MovedToASecondOutput : public ::testing::TestWithParam<SecondOutput> {};

// There and back: at the same scale the scene stays; at another it is
// wiped, and the picture is exact blocks of the new scale.
TEST_P(MovedToASecondOutput, RepaintsOnlyWhenTheScaleChanges) {
  SwayCompositor compositor;
  WindowOnOutputs window(compositor);
  const RgbImage picture = QuenstrelPicture();
  const int scale = GetParam().scale;
  const bool wipes = scale != 1;
  window.ClickDrawLines();
  ASSERT_TRUE(WaitUntil([&] { return window.ShowsRedLine(); }, kTimeout)) << window.Report();
  compositor.AddOutput(scale, {1280, 0});
  window.LayoutIs(2560, 1024);

  window.MoveTo({1280 + 100, 100});
  EXPECT_TRUE(WaitUntil([&] { return window.Shows(picture, scale); }, kTimeout))
      << "Image1 is not exact blocks of " << scale << " x " << scale << " pixels there";
  EXPECT_EQ(window.ShowsRedLine(), !wipes) << (wipes ? "the scene stayed at a new scale"
                                                      : "the scene was wiped at the same scale");

  window.ClickDrawLines();
  ASSERT_TRUE(WaitUntil([&] { return window.ShowsRedLine(); }, kTimeout)) << "no lines drawn there";
  window.MoveTo({100, 100});
  EXPECT_TRUE(WaitUntil([&] { return window.Shows(picture, 1); }, kTimeout)) << "Image1 is not 1:1 back there";
  EXPECT_EQ(window.ShowsRedLine(), !wipes) << (wipes ? "the scene stayed at a new scale"
                                                      : "the scene was wiped at the same scale");
  EXPECT_TRUE(window.Running());
}

INSTANTIATE_TEST_SUITE_P(Scales, MovedToASecondOutput,
                         ::testing::Values(SecondOutput{"SameScale", 1}, SecondOutput{"Scale2", 2}),
                         [](const auto& info) { return info.param.name; });

// Across an output at scale 1 and one at scale 2 the window is drawn at 2,
// however long it has been on the first: the caption on the second is
// drawn at its resolution. Wholly back on the first, it is drawn at 1.
TEST(SeveralOutputs, AcrossTwoOutputsTheLargerScaleCounts) {
  SwayCompositor compositor;
  WindowOnOutputs window(compositor);
  const RgbImage button = window.Capture(form::kButton1);
  compositor.AddOutput(2, {1280, 0});
  // Button1 on the second output, the form's left on the first.
  window.MoveTo({1280 - form::kButton1.x + 20, 100});
  EXPECT_TRUE(WaitUntil([&] { return FinePixels(window.Capture(form::kButton1)) > 20; }, kTimeout))
      << "the caption on the scale-2 output is blown up: the window is not drawn at scale 2";
  window.MoveTo({100, 100});
  EXPECT_TRUE(WaitUntil([&] { return Same(window.Capture(form::kButton1), button); }, kTimeout))
      << "Button1 does not look as at scale 1 again";
}

// Started beside an output at scale 2, the window shows on the first one,
// at scale 1: its first frame, made before it is on any output, is at the
// largest scale of all, and it is made again at 1 once it enters the first
// (Button1 then looks as on a sway of that one output alone).
TEST(SeveralOutputs, StartedBesideAScale2OutputItIsDrawnAtTheScaleOfItsOwn) {
  RgbImage alone;
  {
    SwayCompositor oneOutput;
    alone = WindowOnOutputs(oneOutput).Capture(form::kButton1);
  }
  SwayCompositor compositor;
  compositor.AddOutput(2, {1280, 0});
  WindowOnOutputs window(compositor);
  const Rect first = compositor.OutputArea(compositor.FirstOutput()), content = window.Content();
  ASSERT_TRUE(first.Contains(content.TopLeft()) &&
              first.Contains({content.x + content.width - 1, content.y + content.height - 1}))
      << "sway showed the window at " << content << ", not on its first output";
  EXPECT_TRUE(WaitUntil([&] { return Same(window.Capture(form::kButton1), alone); }, kTimeout))
      << "Button1 does not look as at scale 1";
}

struct Unplugging {
  const char* name;
  int contentLeft;  // where the window is when its output goes
};

void PrintTo(const Unplugging& row, std::ostream* out) { *out << row.name; }

class UnpluggedOutput : public ::testing::TestWithParam<Unplugging> {};

// A monitor at scale 2 unplugged with the window on it: the program goes
// on and draws at the scale of the output it is left on (Button1 looks as
// at the start there). sway sends no wl_surface.leave for the output gone.
TEST_P(UnpluggedOutput, LeavesTheWindowAtTheScaleOfThoseLeft) {
  SwayCompositor compositor(SwayCompositor::UnpluggableOutputs{});
  WindowOnOutputs window(compositor);
  const RgbImage button = window.Capture(form::kButton1);
  const std::string second = compositor.AddOutput(2, {1280, 0});
  window.MoveTo({GetParam().contentLeft, 100});
  ASSERT_GE(window.Content().x + form::kButton1.x, 1280) << "Button1 is to be on the second output";
  ASSERT_TRUE(WaitUntil([&] { return FinePixels(window.Capture(form::kButton1)) > 20; }, kTimeout))
      << "the window is not drawn at scale 2 on the second output";

  compositor.Unplug(second);
  // sway moves the unplugged output's workspace to the first output and
  // shows it nowhere: the user brings the window to the first workspace,
  // and to where the first output shows it whole.
  compositor.Command(std::string("[app_id=\"") + kAppId + "\"] move container to workspace 1; workspace 1");
  window.MoveTo({100, 100});
  EXPECT_TRUE(WaitUntil([&] { return Same(window.Capture(form::kButton1), button); }, kTimeout))
      << "Button1 does not look as at scale 1 on the output left";
  EXPECT_TRUE(window.Running()) << window.Report();
}

INSTANTIATE_TEST_SUITE_P(Places, UnpluggedOutput,
                         ::testing::Values(
                             // Button1 on the second output, the form's left on the first.
                             Unplugging{"Straddling", 1280 - form::kButton1.x + 20},
                             Unplugging{"WhollyOnIt", 1280 + 100}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
