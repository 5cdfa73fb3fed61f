// Drags the browser makes new: a second button pressed while one is held
// comes to the page as a pointer move, and a captured pointer may leave the
// browser's viewport by thousands of pixels. The program must see them as
// on the desktop.

#include <vector>

#include "DragFixture.h"
#include "WebSession.h"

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

// Moves sent faster than frames come reach the page merged, several to an
// event; each is still a drag step of its own: a step left out would leave
// its column of Image1 unerased.
TEST_F(BrowserDragTest, MovesMergedIntoOneEventAreEachADragStep) {
  constexpr int kRow = 200;  // below Image1, above Button1
  const int pastImage1 = form::kImage1.x + form::kImage1.width + 11;
  ASSERT_NO_FATAL_FAILURE(StartFromFreshScene());
  auto& session = dynamic_cast<WebSession&>(Session());
  session.Page().Driver().Evaluate(
      std::string("(() => { window.qsMoveEvents = 0; document.querySelector('") +
      WebPage::kClientCanvas + "').addEventListener('pointermove', () => ++qsMoveEvents);"
      " return true; })()");
  Perform(PressAt({form::kBlueColumn, kRow}));

  std::vector<Point> sweep;
  for (int x = form::kBlueColumn + 1; x <= pastImage1; ++x) sweep.push_back(session.ToPage(Point{x, kRow}));
  session.Page().MovePointerAtOnce(sweep);
  Perform(Release());
  WaitUntilCaughtUp();

  EXPECT_LT(session.Page().Driver().Evaluate("qsMoveEvents").get<int>(), int(sweep.size()))
      << "the browser merged no moves: this case no longer sees a merged event";
  EXPECT_TRUE(ShowsNow(Lines(form::kRedColumn, pastImage1)));
  EXPECT_TRUE(Image1LineBandSweptExcept(pastImage1)) << "a merged move was not a drag step of its own";
}

}  // namespace
