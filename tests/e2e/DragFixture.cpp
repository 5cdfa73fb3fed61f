#include "DragFixture.h"

#include <sstream>
#include <stdexcept>
#include <string>

#include "ImageAssertions.h"

using namespace e2e;

namespace {

// A corner of Image1 above the lines' rows: nothing the program draws ever
// reaches it, so after a repaint it shows the picture, and once it does the
// program has handled every event sent before the repaint was asked for.
// (The harness's own catch-up area lies where dragged lines can go.)
constexpr Rect kQuietPartOfImage1{628, 30, 40, 40};

// Image1's rows that the lines cross, in client coordinates.
constexpr Rect kImage1LineBand{form::kImage1.x, form::kLineFirstRow, form::kImage1.width,
                               form::kImage1.y + form::kImage1.height - form::kLineFirstRow};

}  // namespace

void DragFixture::SetUp() {
  FormTest::SetUp();
  picture_ = Picture();
}

void DragFixture::RunTable(const std::vector<DragCase>& cases) {
  for (const DragCase& dragCase : cases) {
    {
      SCOPED_TRACE("before case " + dragCase.name);
      ASSERT_NO_FATAL_FAILURE(StartFromFreshScene());
    }
    Run(dragCase);
  }
}

void DragFixture::Run(const DragCase& dragCase) {
  SCOPED_TRACE("case " + dragCase.name);
  for (std::size_t i = 0; i < dragCase.steps.size(); ++i) {
    std::ostringstream trace;
    trace << "step " << i + 1 << ": " << dragCase.steps[i];
    SCOPED_TRACE(trace.str());
    Perform(dragCase.steps[i]);
  }
}

void DragFixture::Perform(const DragStep& step) {
  ClientSession& session = Session();
  switch (step.kind) {
    case DragStep::Kind::MoveTo:
      session.MoveTo(step.at);
      // Each motion is a drag step of its own only if the program has drawn
      // the one before when it comes.
      if (ThePlatform().mergesMotion) WaitUntilCaughtUp();
      break;
    case DragStep::Kind::PressAt:
      session.MoveTo(step.at);
      session.Press(step.button);
      // The next step starts from the program's answer to the press; the
      // rows that outrun it say so (PressAndMoveAtOnce).
      WaitUntilCaughtUp();
      break;
    case DragStep::Kind::PressAndMoveAtOnce:
      session.MoveTo(step.at);
      session.QueuePress(step.button);
      session.QueueMoveTo(step.then);
      session.FlushInput();
      break;
    case DragStep::Kind::Release:
      session.Release(step.button);
      break;
    case DragStep::Kind::ClickDrawLines:
      session.ClickDrawLines();
      break;
    case DragStep::Kind::Expect:
      WaitUntilCaughtUp();
      EXPECT_TRUE(Eventually([&] { return ShowsNow(step.scene); }));
      break;
  }
}

void DragFixture::StartFromFreshScene() {
  Session().Click(kEmptyBackground);
  ASSERT_TRUE(Session().RepaintWholeWindowAndWaitFor(WipedClient()))
      << "a repaint of the whole window did not wipe it";
  Session().ClickDrawLines();
  ASSERT_TRUE(Eventually([&] { return ShowsNow(Lines(form::kRedColumn, form::kBlueColumn)); }))
      << "after clicking \"Draw Lines\"";
}

void DragFixture::WaitUntilCaughtUp() {
  const Rect inPicture = kQuietPartOfImage1.MovedBy({-form::kImage1.x, -form::kImage1.y});
  if (!Session().CatchUpShowing(kQuietPartOfImage1, picture_.Crop(inPicture)))
    throw std::runtime_error("the program did not catch up: a corner of Image1 did not show "
                             "the picture again");
}

RgbImage DragFixture::WipedClient() {
  const RgbImage now = Session().CaptureClient();
  RgbImage wiped(now.Width(), now.Height());
  for (int y = 0; y < wiped.Height(); ++y)
    for (int x = 0; x < wiped.Width(); ++x) {
      const Point at{x, y};
      Rgb colour = form::Background();
      if (form::kImage1.Contains(at))
        colour = picture_.At(x - form::kImage1.x, y - form::kImage1.y);
      if (form::kButton1.Contains(at)) colour = now.At(at);
      wiped.Set(x, y, colour);
    }
  return wiped;
}

::testing::AssertionResult DragFixture::ShowsNow(const DragScene& scene) {
  return ShowsScene(Session().CaptureClient(), picture_, scene);
}

::testing::AssertionResult DragFixture::Image1LineBandSweptExcept(int blueColumn) {
  const RgbImage band = Session().CaptureClient(kImage1LineBand);
  const int inBand = blueColumn - kImage1LineBand.x;
  for (int x = 0; x < band.Width(); ++x) {
    const RgbImage column = band.Crop({x, 0, 1, band.Height()});
    auto result = AllPixelsAre(column, x == inBand ? form::kPureBlue : form::Background());
    if (!result) return result << " in Image1's column " << x;
  }
  return ::testing::AssertionSuccess();
}
