// A line is grabbed only by pressing on a pixel showing its exact colour:
// anywhere else a press grabs nothing, whatever the lines' stored columns.

#include <string>
#include <vector>

#include "DragFixture.h"
#include "ImageAssertions.h"

using namespace e2e;

namespace {

class DragGrabNothingTest : public DragFixture {
 protected:
  // Had the press grabbed a line, the motion with the button held would
  // move it: red to 80, or blue against red to 101.
  static std::vector<DragStep> PressMoveRelease(Point at, MouseButton button) {
    return {PressAt(at, button), MoveTo({80, 350}), Release(button)};
  }

  // Presses on the lines' places, with either button, change nothing.
  void PressWhereTheLinesWouldBe() {
    for (MouseButton button : {MouseButton::Left, MouseButton::Right})
      for (Point at : {kOnRedLine, kOnBlueLine})
        for (const DragStep& step : PressMoveRelease(at, button)) Perform(step);
    WaitUntilCaughtUp();
  }
};

struct MissedPress {
  std::string name;
  Point at;
};

TEST_F(DragGrabNothingTest, PressesBesideTheLinesGrabNothing) {
  const std::vector<MissedPress> presses = {
      {"PictureCopy", {200, 200}},        {"PictureCopyNextToRed", {101, 200}},
      {"BackgroundNextToRed", {99, 110}}, {"Background", {30, 400}},
      {"AboveRed", {100, 99}},            {"BelowRed", {100, 300}},
      {"AboveBlue", {120, 99}},           {"BelowBlue", {120, 300}},
  };
  std::vector<DragCase> cases;
  for (const MissedPress& press : presses)
    for (MouseButton button : {MouseButton::Left, MouseButton::Right}) {
      DragCase dragCase{press.name + (button == MouseButton::Left ? "Left" : "Right"),
                        PressMoveRelease(press.at, button)};
      dragCase.steps.push_back(Expect(Lines(100, 120)));
      cases.push_back(dragCase);
    }
  RunTable(cases);
}

TEST_F(DragGrabNothingTest, NoLineToGrabBeforeDrawLinesOrAfterARepaintWipedThem) {
  PressWhereTheLinesWouldBe();
  EXPECT_TRUE(SamePixels(WipedClient(), Session().SettledClient()))
      << "before the first \"Draw Lines\"";

  ASSERT_NO_FATAL_FAILURE(StartFromFreshScene());
  ASSERT_TRUE(Session().RepaintWholeWindowAndWaitFor(WipedClient()));
  PressWhereTheLinesWouldBe();
  EXPECT_TRUE(SamePixels(WipedClient(), Session().SettledClient())) << "after a repaint";

  // The columns were kept all along: "Draw Lines" alone brings the lines back.
  Session().ClickDrawLines();
  EXPECT_TRUE(Session().WaitForLines(form::kRedColumn, form::kBlueColumn));
}

}  // namespace
