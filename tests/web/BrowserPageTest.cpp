// What only a page meets: a device pixel ratio of 2, a handler's error shown
// in the browser's alert (which holds the page until it is closed), and a
// capture call that throws a JavaScript error inside the page's glue.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "DragScene.h"
#include "FormLayout.h"
#include "FormTest.h"
#include "ImageAssertions.h"
#include "WaitUntil.h"
#include "WebPage.h"
#include "WebSession.h"

using namespace e2e;

namespace {

// The program's page in a browser of its own, with the given options.
class BrowserPageTest : public ::testing::Test {
 protected:
  void Open(const BrowserOptions& options = {}) {
    session_ = std::make_unique<WebSession>(Quenstrel(), options);
  }
  WebSession& Session() { return *session_; }

  void DrawLines() {
    Session().ClickDrawLines();
    ASSERT_TRUE(Session().WaitForLines(form::kRedColumn, form::kBlueColumn))
        << "after clicking \"Draw Lines\"";
  }

  // Drags with the left button along client points and waits until the
  // page has handled it all.
  void DragThrough(std::initializer_list<Point> path) {
    Session().Drag(path);
    Session().WaitUntilProgramCaughtUp();
  }

  ::testing::AssertionResult Shows(const DragScene& scene) {
    return ShowsScene(Session().CaptureClient(), QuenstrelPicture(), scene);
  }

  void TearDown() override {
    if (HasFailure() && session_) std::cerr << session_->ProgramReport();
  }

 private:
  std::unique_ptr<WebSession> session_;
};

TEST_F(BrowserPageTest, ReadsBackExactlyAtDevicePixelRatio2) {
  BrowserOptions twice;
  twice.deviceScaleFactor = 2;
  Open(twice);
  ASSERT_EQ(Session().Page().Driver().Evaluate("window.devicePixelRatio").get<double>(), 2.0);
  EXPECT_TRUE(SamePixels(QuenstrelPicture(), Session().CaptureClient(form::kImage1)));
  // Shown as drawn too: each canvas pixel is two by two device pixels.
  EXPECT_TRUE(SamePixels(QuenstrelPicture(), Session().LookOfClient(form::kImage1)));

  ASSERT_NO_FATAL_FAILURE(DrawLines());
  EXPECT_TRUE(Shows(Lines(form::kRedColumn, form::kBlueColumn)));
  DragThrough({{100, 200}, {90, 200}, {70, 230}});
  EXPECT_TRUE(Shows(Lines(70, 120).WithTrailAt(90)));
  DragThrough({{120, 150}, {300, 150}});
  EXPECT_TRUE(Shows(Lines(70, 300).WithTrailAt(120)));
}

// Everything the page loaded came from the tests' server, the wasm as
// application/wasm (or it could not have started), and no request failed.
TEST_F(BrowserPageTest, PageLoadsItsFilesFromTheTestsServer) {
  Open();
  const std::vector<std::string> requests = Session().Page().Server().Requests();
  // The program's files are asked for with the site's version in the query.
  for (const std::string file : {"/index.html", "/Quenstrel.js", "/Quenstrel.wasm"})
    EXPECT_NE(std::find_if(requests.begin(), requests.end(),
                           [&](const std::string& request) { return request.substr(0, request.find('?')) == file; }),
              requests.end())
        << file << " was not asked for";
  EXPECT_EQ(Session().Page().Driver().Evaluate("document.title").get<std::string>(), "Quenstrel");
  EXPECT_EQ(Session().ProgramReport(), "");
}

// The page's capture call gets a pointer that is not down: a press made up
// by a script. setPointerCapture throws a DOMException, which must stay
// inside the page's glue: no error reaches the page, the press is handled,
// and real drags, captured outside the window, still work afterwards.
TEST_F(BrowserPageTest, CaptureCallThatThrowsLetsNoErrorEscape) {
  Open();
  ASSERT_NO_FATAL_FAILURE(DrawLines());
  Browser& page = Session().Page().Driver();
  page.Evaluate(
      "(() => { window.qsTestErrors = [];"
      " addEventListener('error', e => qsTestErrors.push(String(e.message)));"
      " addEventListener('unhandledrejection', e => qsTestErrors.push(String(e.reason)));"
      " window.qsCaptureThrows = 0;"
      " const capture = Element.prototype.setPointerCapture;"
      " Element.prototype.setPointerCapture = function(id) {"
      "   try { return capture.call(this, id); } catch (e) { ++qsCaptureThrows; throw e; } };"
      " return true; })()");
  const Point origin = Session().ClientOnScreen().TopLeft();
  std::ostringstream script;
  script << "(() => { const c = document.querySelector('" << WebPage::kClientCanvas << "');"
         << " const at = (x, y, buttons, button) => ({pointerId: 4711, pointerType: 'mouse',"
         << "   isPrimary: true, bubbles: true, cancelable: true, composed: true,"
         << "   clientX: " << origin.x << " + x, clientY: " << origin.y << " + y,"
         << "   button: button, buttons: buttons});"
         << " c.dispatchEvent(new PointerEvent('pointerdown', at(100, 200, 1, 0)));"
         << " c.dispatchEvent(new PointerEvent('pointermove', at(90, 200, 1, -1)));"
         << " c.dispatchEvent(new PointerEvent('pointerup', at(90, 200, 0, 0)));"
         << " return qsCaptureThrows; })()";
  EXPECT_GE(page.Evaluate(script.str()).get<int>(), 1)
      << "setPointerCapture did not throw for a pointer that is not down";
  Session().WaitUntilProgramCaughtUp();
  EXPECT_TRUE(Shows(Lines(90, 120).WithTrailAt(100))) << "the made-up drag was not handled";
  EXPECT_EQ(page.Evaluate("qsTestErrors.join('; ')").get<std::string>(), "")
      << "an error reached the page's window";
  EXPECT_TRUE(page.UncaughtErrors().empty()) << Session().ProgramReport();

  DragThrough({{120, 200}, {-40, 200}, {200, 200}});
  EXPECT_TRUE(Shows(Lines(90, 200).WithTrailAt(91))) << "a real drag afterwards";
  DragThrough({{90, 200}, {-2000, 200}, {40, 900}});
  EXPECT_TRUE(Shows(Lines(40, 200).WithTrailAt(-2000))) << "a real drag out and back";
  EXPECT_TRUE(Session().ProgramRunning()) << Session().ProgramReport();
}

// A press on "Draw Lines" that slides off onto the form stays the
// button's until it ends, as on the desktop: its moves and its release
// reach no window of the form. Here a right drag whose release the form
// never saw (made over the button) has the red line selected: the slide
// would have moved it and ended that drag.
TEST_F(BrowserPageTest, APressOnTheButtonThatSlidesOffKeepsItsMovesFromTheForm) {
  Open();
  ASSERT_NO_FATAL_FAILURE(DrawLines());
  const Point button = form::kButton1.Centre();
  Session().MoveTo({form::kRedColumn, 200});
  Session().Press(MouseButton::Right);
  Session().MoveTo({form::kRedColumn + 10, 240});
  Session().MoveTo(button);
  Session().Release(MouseButton::Right);
  Session().WaitUntilProgramCaughtUp();
  const RgbImage before = Session().CaptureClient();

  Session().Press(MouseButton::Left);
  Session().MoveTo({450, 400});
  Session().MoveTo({60, 200});
  Session().Release(MouseButton::Left);
  Session().WaitUntilProgramCaughtUp();
  EXPECT_TRUE(SamePixels(before, Session().CaptureClient())) << "the slide off the button reached the form";
}

// The demo's button throws from its handler: the browser's alert shows the
// message and holds the page (the click is answered only once it closes);
// then the page goes on: presses paint, and the button shows the box again.
TEST_F(BrowserPageTest, HandlerErrorShowsTheAlertAndThePageGoesOn) {
  BrowserOptions leaveBoxesOpen;
  leaveBoxesOpen.dialogs = BrowserOptions::DialogHandling::LeaveOpen;
  WebPage demo(Platform::Web().WebPage({"", "", ERROR_BOX_DEMO_WEB}), "", leaveBoxesOpen);
  std::optional<Rect> client;
  ASSERT_TRUE(WaitUntil([&] { return (client = demo.ClientCanvas()) && demo.Paints() > 0; },
                        ClientSession::kTimeout))
      << "the demo showed no painted form; " << demo.Troubles();
  const Point boom = client->TopLeft() + Point{16 + 60, 16 + 16};
  const Point onForm = client->TopLeft() + Point{200, 120};
  const Rgb red{255, 0, 0};

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("box " + std::to_string(round));
    ASSERT_TRUE(demo.MovePointer(boom) && demo.PressButton(MouseButton::Left));
    EXPECT_FALSE(demo.ReleaseButton(MouseButton::Left))
        << "the click was answered although the box should hold the page";
    ASSERT_TRUE(demo.Driver().WaitForBox()) << "no box";
    EXPECT_EQ(demo.Driver().OpenBox()->type, "alert");
    EXPECT_EQ(demo.Driver().OpenBox()->message, "Boom from the handler");
    demo.Driver().CloseBox(true);
    ASSERT_TRUE(demo.Driver().WaitUntilBoxesClosed());

    const Point mark = onForm + Point{round * 30, 0};
    ASSERT_TRUE(demo.MovePointer(mark) && demo.PressButton(MouseButton::Left) &&
                demo.ReleaseButton(MouseButton::Left));
    const Point inClient{mark.x - client->x, mark.y - client->y};
    EXPECT_TRUE(WaitUntil([&] { return demo.ReadClientCanvas({inClient.x, inClient.y, 1, 1}).At(0, 0) == red; },
                          ClientSession::kTimeout))
        << "a press on the form paints no mark after the box";
  }
  EXPECT_TRUE(demo.Driver().UncaughtErrors().empty()) << demo.Troubles();
  EXPECT_FALSE(demo.Driver().Crashed());
}

}  // namespace
