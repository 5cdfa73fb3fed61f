// Drags the browser makes new: a second button pressed while one is held
// comes to the page as a pointer move, and a captured pointer may leave the
// browser's viewport by thousands of pixels. The program must see them as
// on the desktop.

#include "DragFixture.h"

using namespace e2e;

namespace {

constexpr MouseButton kRight = MouseButton::Right;

class BrowserDragTest : public DragFixture {};

TEST_F(BrowserDragTest, ChordedPressesAndFarCapturedMoves) {
  RunTable({
      // The right press is a press like any: on the other line it grabs
      // that one, and its release ends the drag, though Left is still held.
      {"ChordedRightPressGrabsTheLineUnderIt",
       {PressAt(kOnRedLine), MoveTo({90, 200}), PressAt({120, 200}, kRight), MoveTo({200, 200}),
        Expect(Lines(119, 200).WithTrailAt(120)), Release(kRight), MoveTo({250, 200}), Release(),
        Expect(Lines(119, 200).WithTrailAt(120))}},
      // A left press and release while Right drags: the release ends the drag.
      {"ChordedLeftReleaseEndsARightDrag",
       {PressAt(kOnRedLine, kRight), PressAt({80, 350}), Release(), MoveTo({60, 350}),
        Release(kRight), MoveTo({50, 350}), Expect(Lines(80, 120).WithTrailAt(100))}},
      // Thousands of pixels past the viewport's edges, and back.
      {"CapturedFarOutsideTheViewportAndBack",
       {PressAt(kOnRedLine), MoveTo({-3000, 2500}), Expect(Lines(-3000, 120).WithTrailAt(100)),
        MoveTo({6000, -4000}), Expect(Lines(119, 120)), MoveTo({50, 200}), Release(),
        Expect(Lines(50, 120).WithTrailAt(119))}},
      {"ReleasedFarOutsideEndsTheDrag",
       {PressAt(kOnBlueLine), MoveTo({5000, 200}), Release(), MoveTo({300, 200}),
        Expect(Lines(100, 5000).WithTrailAt(120))}},
  });
}

}  // namespace
