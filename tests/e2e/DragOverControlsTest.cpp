// Image1 is part of the window's own surface: a captured drag sweeps the
// background colour over it. Button1 is a window of its own: lines pass
// behind it. A press over Image1 goes to Image1, never to the drag.

#include <chrono>

#include "DragFixture.h"
#include "ImageAssertions.h"
#include "WaitUntil.h"

using namespace e2e;

namespace {

constexpr Rect kImage1AboveLines{form::kImage1.x, form::kImage1.y, form::kImage1.width,
                                 form::kLineFirstRow - form::kImage1.y};

class DragOverControlsTest : public DragFixture {
 protected:
  // Drags the blue line one column at a time to `lastColumn`, at a height
  // where the pointer passes over Button1, and releases it there.
  void SweepBlueTo(int lastColumn) {
    constexpr int kOverButton1 = 280;
    ClientSession& session = Session();
    session.MoveTo({form::kBlueColumn, kOverButton1});
    session.Press(MouseButton::Left);
    for (int x = form::kBlueColumn + 1; x <= lastColumn; ++x) {
      session.MoveTo({x, kOverButton1});
      if (ThePlatform().mergesMotion) {
        ASSERT_TRUE(WaitForBlueAbove(x, form::kButton1.y)) << "the step to column " << x;
      }
    }
    session.Release(MouseButton::Left);
    // Each step's drawing follows the one before, so once the last column
    // shows, the whole sweep has been drawn.
    WaitUntil([&] { return bool(ShowsNow(Lines(form::kRedColumn, lastColumn))); },
              ClientSession::kTimeout);
  }

  // The blue line at `column` shows down to `row`: its drag step is drawn.
  bool WaitForBlueAbove(int column, int row) {
    const Rect line{column, form::kLineFirstRow, 1, row - form::kLineFirstRow};
    return WaitUntil(
        [&] { return bool(AllPixelsAre(Session().CaptureClient(line), form::kPureBlue)); },
        ClientSession::kTimeout, std::chrono::milliseconds(1));
  }

  ::testing::AssertionResult Image1AboveTheLinesUntouched() {
    const Rect inPicture = kImage1AboveLines.MovedBy({-form::kImage1.x, -form::kImage1.y});
    return SamePixels(PictureImage().Crop(inPicture), Session().CaptureClient(kImage1AboveLines));
  }
};

TEST_F(DragOverControlsTest, CapturedDragSweepsImage1AndPassesBehindButton1) {
  ASSERT_NO_FATAL_FAILURE(StartFromFreshScene());
  // The system's button may still be drawing itself let go after the click.
  Session().SettledClient();
  const RgbImage button1Before = Session().LookOfClient(form::kButton1);

  const int pastImage1 = form::kImage1.x + form::kImage1.width + 11;
  ASSERT_NO_FATAL_FAILURE(SweepBlueTo(pastImage1));

  EXPECT_TRUE(ShowsNow(Lines(form::kRedColumn, pastImage1)));
  EXPECT_TRUE(Image1LineBandSweptExcept(pastImage1)) << "Image1's band under the lines' rows";
  EXPECT_TRUE(Image1AboveTheLinesUntouched());
  EXPECT_TRUE(Eventually([&] { return SamePixels(button1Before, Session().LookOfClient(form::kButton1)); }))
      << "Button1 was painted over";
}

TEST_F(DragOverControlsTest, PressOnALineOverImage1NeverGrabsIt) {
  constexpr int kOverImage1 = 600;
  constexpr Point kOnBlueOverImage1{kOverImage1, 150};
  ASSERT_NO_FATAL_FAILURE(StartFromFreshScene());
  Run({"BlueOntoImage1",
       {PressAt(kOnBlueLine), MoveTo({kOverImage1, 200}), Release(),
        Expect(Lines(100, kOverImage1).WithTrailAt(120))}});
  ASSERT_EQ(Session().ClientPixel(kOnBlueOverImage1), form::kPureBlue);

  // Had the window seen either press, the motion would move the line.
  Run({"PressesOnIt",
       {PressAt(kOnBlueOverImage1), MoveTo({300, 350}), Release(),
        Expect(Lines(100, kOverImage1).WithTrailAt(120)),
        PressAt(kOnBlueOverImage1, MouseButton::Right), Release(MouseButton::Right),
        MoveTo({300, 350}),
        Expect(Lines(100, kOverImage1).WithTrailAt(120))}});
}

}  // namespace
