// A key held down repeats its press, as the platform repeats a held key:
// each repeated Enter clicks "Draw Lines" again, and so draws the scene
// afresh over a line the user dragged meanwhile.

#include "FormTest.h"
#include "ImageAssertions.h"
#include "WaitUntil.h"

using namespace e2e;

namespace {

constexpr int kDraggedTo = 70;
constexpr int kDragRow = 200;

class HeldKeyTest : public FormTest {};

TEST_F(HeldKeyTest, HeldEnterClicksOnAndOnDrawingTheSceneAgainOverADraggedLine) {
  if (ThePlatform().kind == Platform::Kind::Web)
    GTEST_SKIP() << "in a browser the page gets the key events the DevTools protocol sends, each one once: "
                    "nothing there holds a key down, and a browser's own repeats come from the system's keyboard";
  Session().FocusForm();
  Session().HoldKey(Key::Enter);
  ASSERT_TRUE(Session().WaitForLines(form::kRedColumn, form::kBlueColumn)) << "Enter's press drew no scene";
  // The user drags the red line aside with Enter still held: a press after
  // the drag puts it back where "Draw Lines" draws it.
  Session().Drag({{form::kRedColumn, kDragRow}, {kDraggedTo, kDragRow}});
  // Where the picture copy covers the dragged line's column: "Draw Lines"
  // draws over it there (the line's ends above and below it stay).
  const Rect draggedColumn{kDraggedTo, form::kPictureCopy.y, 1, form::kPictureCopy.height};
  const bool drawnAgain = WaitUntil(
      [&] {
        return CountPixels(Session().CaptureClient(draggedColumn), form::kPureRed) == 0 &&
               Session().ShowsLines(form::kRedColumn, form::kBlueColumn);
      },
      ClientSession::kTimeout);
  Session().LetGoOfKey(Key::Enter);
  EXPECT_TRUE(drawnAgain) << "no press of the held Enter came after the drag: the red line stays where it was dragged";
  EXPECT_TRUE(Session().ProgramRunning()) << Session().ProgramReport();
}

}  // namespace
