// What the browser backend does that the shared cases do not show: a move
// the browser repeats at the same place, the canvas under Button1, a drag
// step right after the browser restored the canvas' context, and an event
// that draws more than the backend holds back at once.

#include <string>

#include "DragFixture.h"
#include "ImageAssertions.h"
#include "WaitUntil.h"
#include "WebSession.h"

using namespace e2e;

namespace {

class BrowserBackendTest : public DragFixture {
 protected:
  WebSession& Web() { return dynamic_cast<WebSession&>(Session()); }

  void EvaluateOnCanvas(const std::string& body) {
    Web().Page().Driver().Evaluate(std::string("(() => { const c = document.querySelector('") +
                                   WebPage::kClientCanvas + "'); " + body + "; return true; })()");
  }
};

// When the pointer leaves the browser's window during a drag the browser
// sends one more move at the place of the last: it is no drag step (one
// would paint the picture over the trail at the line's old column).
TEST_F(BrowserBackendTest, AMoveRepeatedAtTheSamePlaceIsNoDragStep) {
  ASSERT_NO_FATAL_FAILURE(StartFromFreshScene());
  Perform(PressAt(kOnRedLine));
  const Point at{60, 200};
  Perform(MoveTo(at));
  Perform(Expect(Lines(60, form::kBlueColumn).WithTrailAt(form::kRedColumn)));
  const Point onPage = Web().ToPage(at);
  EvaluateOnCanvas("c.dispatchEvent(new PointerEvent('pointermove', {clientX: " + std::to_string(onPage.x) +
                   ", clientY: " + std::to_string(onPage.y) +
                   ", pointerId: 1, pointerType: 'mouse', isPrimary: true, buttons: 1, button: -1,"
                   " bubbles: true}))");
  Perform(Expect(Lines(60, form::kBlueColumn).WithTrailAt(form::kRedColumn)));
  Perform(Release());
}

// Button1 is the page's own element over the canvas; the canvas under it
// holds nothing of a line dragged across (what the program reads there
// must not depend on it either).
TEST_F(BrowserBackendTest, ALineDraggedAcrossButton1IsCutOutOfTheCanvasUnderIt) {
  ASSERT_NO_FATAL_FAILURE(StartFromFreshScene());
  const int underButton = form::kButton1.x + form::kButton1.width / 2;
  Perform(PressAt(kOnBlueLine));
  Perform(MoveTo({underButton, 200}));
  Perform(Release());
  Perform(Expect(Lines(form::kRedColumn, underButton).WithTrailAt(form::kBlueColumn)));
  const RgbImage canvasUnderButton = Session().CaptureClient(form::kButton1);
  EXPECT_EQ(CountPixels(canvasUnderButton, form::kPureBlue), 0)
      << "the line was drawn on the canvas under Button1";
}

// A restored context starts from its defaults (pixels and drawing state):
// the repaint wipes the scene, and the next drag step erases the old
// column in the background colour, not in a colour the page remembered.
TEST_F(BrowserBackendTest, ADragStepRightAfterTheContextWasRestored) {
  ASSERT_NO_FATAL_FAILURE(StartFromFreshScene());
  Perform(PressAt(kOnRedLine));
  Perform(MoveTo({80, 200}));
  Perform(Expect(Lines(80, form::kBlueColumn).WithTrailAt(form::kRedColumn)));
  const RgbImage wiped = WipedClient();
  // As the browser gives a lost context back: empty, with its defaults.
  EvaluateOnCanvas("const g = c.getContext('2d'); if (g.reset) g.reset();"
                   " c.dispatchEvent(new Event('contextrestored'))");
  WaitUntil([&] { return bool(SamePixels(wiped, Session().CaptureClient())); }, ClientSession::kTimeout);
  ASSERT_TRUE(SamePixels(wiped, Session().CaptureClient())) << "the restored context was not repainted";
  Perform(MoveTo({60, 200}));
  Perform(Expect(Lines(60, form::kBlueColumn).WithTrailAt(80)));
  Perform(Release());
}

// The demo form's right press paints a grid of 360 marks in one event, more
// than the backend queues before it draws: every mark shows, and the next
// event draws where it should.
TEST(BrowserDrawQueueTest, AnEventThatDrawsMoreThanTheQueueHolds) {
  WebPage demo(Platform::Web().WebPage({"", "", ERROR_BOX_DEMO_WEB}), "", BrowserOptions{});
  std::optional<Rect> client;
  ASSERT_TRUE(WaitUntil([&] { return (client = demo.ClientCanvas()) && demo.Paints() > 0; },
                        ClientSession::kTimeout))
      << "the demo showed no painted form; " << demo.Troubles();
  const Rgb red{255, 0, 0};
  const Rect grid{20, 70, 120, 48};  // 30 x 12 marks of 2 x 2 pixels, 4 apart
  ASSERT_TRUE(demo.MovePointer(client->TopLeft() + grid.TopLeft()) && demo.PressButton(MouseButton::Right) &&
              demo.ReleaseButton(MouseButton::Right));
  const Point mark{250, 100};
  ASSERT_TRUE(demo.MovePointer(client->TopLeft() + mark) && demo.PressButton(MouseButton::Left) &&
              demo.ReleaseButton(MouseButton::Left));
  ASSERT_TRUE(WaitUntil([&] { return demo.ReadClientCanvas({mark.x, mark.y, 1, 1}).At(0, 0) == red; },
                        ClientSession::kTimeout))
      << "the press after the grid painted no mark";

  const RgbImage shown = demo.ReadClientCanvas(grid);
  int missing = 0, stray = 0;
  for (int y = 0; y < grid.height; ++y)
    for (int x = 0; x < grid.width; ++x) {
      const bool inMark = x % 4 < 2 && y % 4 < 2;
      if (inMark && shown.At(x, y) != red) ++missing;
      if (!inMark && shown.At(x, y) == red) ++stray;
    }
  EXPECT_EQ(missing, 0) << "grid pixels not drawn";
  EXPECT_EQ(stray, 0) << "pixels drawn between the grid's marks";
  EXPECT_TRUE(AllPixelsAre(demo.ReadClientCanvas({mark.x - 5, mark.y - 5, 10, 10}), red))
      << "the next event's mark";
  EXPECT_TRUE(demo.Driver().UncaughtErrors().empty()) << demo.Troubles();
}

}  // namespace
