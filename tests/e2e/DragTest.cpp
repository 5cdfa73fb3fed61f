// Dragging the lines as a user does: each motion repaints the picture copy,
// erases the line's previous column and draws both lines, red kept left of
// blue. Each table runs in one program, every case from a fresh scene.

#include "DragFixture.h"

using namespace e2e;

namespace {

constexpr MouseButton kRight = MouseButton::Right;
constexpr MouseButton kMiddle = MouseButton::Middle;

class DragTest : public DragFixture {};

// The lines start at columns 100 (red) and 120 (blue). Only the latest motion's trail survives,
// because the next one repaints the copy over it: red going 100, 90, 80 first leaves a trail at
// 100, then loses it and leaves one at 90. A second motion within column 90 erases 90 and draws
// the line there again, so no trail is left at all. PressAt moves before it presses, so that
// motion is not yet part of the drag.
TEST_F(DragTest, MovingALineLeavesOneBackgroundColumnWhereItWas) {
  // Rows 100 and 299 are the line's first and last, so the two grab cases cover both ends of the
  // range. RedLeft looks before and after the release, which must change nothing. In
  // ReleaseEndsTheDrag the motion to 70 comes too late, and red stays at 90.
  RunTable({
      {"RedLeft",
       {PressAt(kOnRedLine), MoveTo({90, 200}), Expect(Lines(90, 120).WithTrailAt(100)),
        Release(), Expect(Lines(90, 120).WithTrailAt(100))}},
      {"RedTwoStepsTrailsOnlyTheLastColumn",
       {PressAt(kOnRedLine), MoveTo({90, 200}), MoveTo({80, 200}), Release(),
        Expect(Lines(80, 120).WithTrailAt(90))}},
      {"BlueRight",
       {PressAt(kOnBlueLine), MoveTo({150, 200}), Release(),
        Expect(Lines(100, 150).WithTrailAt(120))}},
      {"MotionWithinTheSameColumnLeavesNoTrail",
       {PressAt(kOnRedLine), MoveTo({90, 200}), MoveTo({90, 250}), Release(),
        Expect(Lines(90, 120))}},
      {"PressAndReleaseWithoutMotionChangeNothing",
       {PressAt(kOnRedLine), Release(), Expect(Lines(100, 120))}},
      {"GrabOnTheLinesTopRow",
       {PressAt({100, 100}), MoveTo({90, 100}), Release(),
        Expect(Lines(90, 120).WithTrailAt(100))}},
      {"GrabOnTheLinesBottomRow",
       {PressAt({120, 299}), MoveTo({130, 299}), Release(),
        Expect(Lines(100, 130).WithTrailAt(120))}},
      {"GrabWithTheRightButton",
       {PressAt(kOnRedLine, kRight), MoveTo({90, 200}), Release(kRight),
        Expect(Lines(90, 120).WithTrailAt(100))}},
      {"GrabWithTheMiddleButton",
       {PressAt(kOnBlueLine, kMiddle), MoveTo({140, 200}), Release(kMiddle),
        Expect(Lines(100, 140).WithTrailAt(120))}},
      {"ReleaseEndsTheDrag",
       {PressAt(kOnRedLine), MoveTo({90, 200}), Release(), MoveTo({70, 200}),
        Expect(Lines(90, 120).WithTrailAt(100))}},
  });
}

// A dragged line stops one column short of the other: red at blue - 1, blue at red + 1. With blue
// at 120, red moved to 120 or 300 ends at 119, the same column it reaches unclamped when moved to
// 119. Held against blue, red is clamped to 119 twice; the second motion erases 119 and draws red
// there again, so no trail shows.
TEST_F(DragTest, RedStaysLeftOfBlueAndBlueRightOfRed) {
  // In the last case blue goes to 200 first, so red moved to 250 stops at 199; a clamp against
  // blue's starting column would give 119. Red's motion also repaints the copy, which removes
  // blue's trail at 120.
  RunTable({
      {"RedOntoBlue",
       {PressAt(kOnRedLine), MoveTo({120, 200}), Release(),
        Expect(Lines(119, 120).WithTrailAt(100))}},
      {"RedFarPastBlue",
       {PressAt(kOnRedLine), MoveTo({300, 200}), Release(),
        Expect(Lines(119, 120).WithTrailAt(100))}},
      {"RedRightNextToBlue",
       {PressAt(kOnRedLine), MoveTo({119, 200}), Release(),
        Expect(Lines(119, 120).WithTrailAt(100))}},
      {"RedHeldAgainstBlueLeavesNoTrail",
       {PressAt(kOnRedLine), MoveTo({130, 200}), MoveTo({200, 200}), Release(),
        Expect(Lines(119, 120))}},
      {"BlueOntoRed",
       {PressAt(kOnBlueLine), MoveTo({100, 200}), Release(),
        Expect(Lines(100, 101).WithTrailAt(120))}},
      {"BlueFarPastRed",
       {PressAt(kOnBlueLine), MoveTo({20, 200}), Release(),
        Expect(Lines(100, 101).WithTrailAt(120))}},
      {"BlueRightNextToRed",
       {PressAt(kOnBlueLine), MoveTo({101, 200}), Release(),
        Expect(Lines(100, 101).WithTrailAt(120))}},
      {"ClampAgainstTheOtherLinesNewColumn",
       {PressAt(kOnBlueLine), MoveTo({200, 200}), Release(), PressAt(kOnRedLine),
        MoveTo({250, 200}), Release(), Expect(Lines(199, 200).WithTrailAt(100))}},
  });
}

// With the left button the window holds the capture: the line follows the
// pointer outside, and the other line's clamp shows where it stayed.
TEST_F(DragTest, LeftDragFollowsThePointerOutsideTheWindow) {
  // Columns run from 0 to width - 1, so this is the first one with no pixel in the window.
  const int pastRightEdge = form::ClientArea().width;
  // A line outside cannot be seen, so the other line is dragged against it: with red at -1, blue
  // moved to -50 stops at 0. In RedFarOutAndBack the last motion erases column -150, which is not
  // visible, and repaints over the trail at 100, so none is expected.
  RunTable({
      {"RedJustPastTheLeftEdge",
       {PressAt(kOnRedLine), MoveTo({-1, 200}), Release(),
        Expect(Lines(-1, 120).WithTrailAt(100)), PressAt(kOnBlueLine), MoveTo({-50, 200}),
        Release(), Expect(Lines(-1, 0).WithTrailAt(120))}},
      {"BlueJustPastTheRightEdge",
       {PressAt(kOnBlueLine), MoveTo({pastRightEdge, 200}), Release(),
        Expect(Lines(100, pastRightEdge).WithTrailAt(120)), PressAt(kOnRedLine),
        MoveTo({pastRightEdge + 200, 200}), Release(),
        Expect(Lines(pastRightEdge - 1, pastRightEdge).WithTrailAt(100))}},
      {"RedFarOutAndBack",
       {PressAt(kOnRedLine), MoveTo({-150, 600}), Expect(Lines(-150, 120).WithTrailAt(100)),
        MoveTo({50, 200}), Release(), Expect(Lines(50, 120))}},
      {"AboveAndBelowTheWindowOnlyXCounts",
       {PressAt(kOnBlueLine), MoveTo({300, -80}), Expect(Lines(100, 300).WithTrailAt(120)),
        MoveTo({310, 520}), Release(), Expect(Lines(100, 310).WithTrailAt(300))}},
  });
}

// Right and middle presses take no capture: a release outside the window
// never reaches it, and plain motion over the window goes on dragging until
// a button is released over it.
TEST_F(DragTest, DragWhoseReleaseWasLostGoesOnUntilAReleaseOverTheWindow) {
  const Point outside{-100, 350};
  RunTable({
      {"RedWithTheRightButton",
       {PressAt(kOnRedLine, kRight), MoveTo({80, 350}), MoveTo(outside), Release(kRight),
        Expect(Lines(80, 120).WithTrailAt(100)), MoveTo({40, 350}),
        Expect(Lines(40, 120).WithTrailAt(80)),
        // Getting there is a motion too; the release then ends the drag.
        PressAt(kEmptyBackground), Release(), MoveTo({70, 350}),
        Expect(Lines(20, 120).WithTrailAt(40))}},
      {"BlueWithTheMiddleButton",
       {PressAt(kOnBlueLine, kMiddle), MoveTo(outside), Release(kMiddle),
        Expect(Lines(100, 120)), MoveTo({300, 350}), Expect(Lines(100, 300).WithTrailAt(120)),
        PressAt(kEmptyBackground, kRight), Release(kRight), MoveTo({200, 350}),
        Expect(Lines(100, 101).WithTrailAt(300))}},
      // Faster than the program answers the press: what came with it
      // goes elsewhere all the same.
      {"RightPressAndAMoveOutsideAtOnce",
       {PressAndMoveAtOnce(kOnRedLine, outside, kRight), Release(kRight), Expect(Lines(100, 120)),
        MoveTo({40, 350}), Expect(Lines(40, 120).WithTrailAt(100))}},
      {"MiddlePressAndAMoveOutsideAtOnce",
       {PressAndMoveAtOnce(kOnBlueLine, {900, 350}, kMiddle), Release(kMiddle), Expect(Lines(100, 120)),
        MoveTo({300, 350}), Expect(Lines(100, 300).WithTrailAt(120))}},
      {"PressOnTheBackgroundKeepsTheDragGoing",
       {PressAt(kOnRedLine, kRight), MoveTo(outside), Release(kRight), PressAt({30, 400}),
        Expect(Lines(30, 120).WithTrailAt(100)), MoveTo({50, 400}), Release(),
        MoveTo({70, 400}), Expect(Lines(50, 120))}},
      {"DrawLinesPutsTheLineBackAndTheDragGoesOnFromThere",
       {PressAt(kOnRedLine, kRight), MoveTo({70, 350}), MoveTo(outside), Release(kRight),
        ClickDrawLines(), Expect(Lines(100, 120).WithStaleRedAt(70)), MoveTo({80, 350}),
        Expect(Lines(80, 120).WithTrailAt(100).WithStaleRedAt(70))}},
  });
}

// A side button (back, forward) takes no capture either: pressed during a
// drag whose release is lost, it leaves motion outside the window unseen.
TEST_F(DragTest, SideButtonsTakeNoCapture) {
  if (!ThePlatform().sideButtonsReachTheProgram)
    GTEST_SKIP() << "on " << ThePlatform().name << " " << ThePlatform().whySideButtonsDoNot;
  const Point outside{-100, 350};
  RunTable({
      {"BackButtonPressedDuringARightDrag",
       {PressAt(kOnRedLine, kRight), MoveTo({80, 350}), PressAt({85, 350}, MouseButton::Back),
        MoveTo(outside), Release(MouseButton::Back), Release(kRight),
        Expect(Lines(85, 120).WithTrailAt(80)), MoveTo({40, 350}),
        Expect(Lines(40, 120).WithTrailAt(85))}},
      {"ForwardButtonPressedDuringAMiddleDrag",
       {PressAt(kOnBlueLine, kMiddle), MoveTo({300, 350}), PressAt({310, 350}, MouseButton::Forward),
        MoveTo(outside), Release(kMiddle), Release(MouseButton::Forward),
        Expect(Lines(100, 310).WithTrailAt(300)), MoveTo({250, 350}),
        Expect(Lines(100, 250).WithTrailAt(310))}},
  });
}

}  // namespace
