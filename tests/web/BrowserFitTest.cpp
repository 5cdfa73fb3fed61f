// The page on screens of every size: on a phone the whole form is shown
// scaled to the page's width, on a tablet it moves left to fit; the
// program's coordinates stay client pixels (pointer positions between CSS
// pixels fall into the pixel they lie in, also after the page scrolled);
// the button's focus mark stays inside the button; the page's blur is one
// focus loss for the form.

#include <gtest/gtest.h>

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
using nlohmann::json;

namespace {

class BrowserFitTest : public ::testing::Test {
 protected:
  void Open(const BrowserOptions& options = {}) {
    session_ = std::make_unique<WebSession>(Quenstrel(), options);
  }
  WebSession& Session() { return *session_; }
  Browser& Driver() { return session_->Page().Driver(); }

  ::testing::AssertionResult Shows(const DragScene& scene) {
    return ShowsScene(Session().CaptureClient(), QuenstrelPicture(), scene);
  }

  // The frame's box on the page, in CSS pixels: left, top, right, bottom.
  json FrameBox() {
    return Driver().Evaluate(
        "(() => { const r = document.querySelector('.qs-window').getBoundingClientRect();"
        " return [r.left, r.top, r.right, r.bottom]; })()");
  }

  // A press, a move and a release of the left button at places on the page.
  void DragOnPage(double fromX, double fromY, double toX, double toY) {
    WebPage& page = Session().Page();
    ASSERT_TRUE(page.MovePointer(fromX, fromY) && page.PressButton(MouseButton::Left) &&
                page.MovePointer(toX, toY) && page.ReleaseButton(MouseButton::Left));
    Session().WaitUntilProgramCaughtUp();
  }

  void TearDown() override {
    if (HasFailure() && session_) std::cerr << session_->ProgramReport();
  }

 private:
  std::unique_ptr<WebSession> session_;
};

struct DeviceCase {
  const char* name;
  DeviceEmulation device;
  bool scaled;  // narrower than the form's 696 pixels
  bool tap;     // "Draw Lines" tapped with a finger, else clicked
};

std::ostream& operator<<(std::ostream& out, const DeviceCase& device) { return out << device.name; }

class BrowserDeviceTest : public BrowserFitTest, public ::testing::WithParamInterface<DeviceCase> {
 protected:
  void Tap(double x, double y) {
    const json finger = json::array({{{"x", x}, {"y", y}, {"id", 1}}});
    Driver().Call("Input.dispatchTouchEvent", {{"type", "touchStart"}, {"touchPoints", finger}});
    Driver().Call("Input.dispatchTouchEvent", {{"type", "touchEnd"}, {"touchPoints", json::array()}});
  }
};

// The whole form is in view without sideways scrolling, shown at the
// largest scale that fits; "Draw Lines" draws the scene, read back exactly
// from the canvas, and a drag at the scaled form's places moves the line
// to the client pixels under the pointer.
TEST_P(BrowserDeviceTest, ShowsTheWholeFormAndDrawsExactly) {
  const DeviceCase& device = GetParam();
  BrowserOptions options;
  options.device = device.device;
  Open(options);

  const int innerWidth = Driver().Evaluate("innerWidth").get<int>();
  EXPECT_EQ(innerWidth, device.device.width) << "the page does not declare a viewport of the device's width";
  EXPECT_LE(Driver().Evaluate("document.documentElement.scrollWidth").get<int>(), innerWidth)
      << "the page scrolls sideways";
  const json frame = FrameBox();
  EXPECT_GE(frame[0].get<double>(), 0.0) << frame;
  EXPECT_LE(frame[2].get<double>(), innerWidth + 0.01) << "the frame reaches past the viewport: " << frame;
  if (device.scaled) {
    EXPECT_NEAR(frame[2].get<double>() - frame[0].get<double>(), innerWidth, 0.5)
        << "a scaled form does not fill the page's width: " << frame;
    EXPECT_NEAR(Session().Scale(), double(innerWidth) / form::kPlaceOnRoot.width, 0.001);
  } else {
    EXPECT_DOUBLE_EQ(Session().Scale(), 1.0);
    EXPECT_DOUBLE_EQ(frame[1].get<double>(), form::kPlaceOnRoot.y) << "the form left its Top";
  }
  EXPECT_EQ(Session().ClientArea().width, 688) << "the canvas' backing size is not the client size";
  EXPECT_TRUE(SamePixels(QuenstrelPicture(), Session().CaptureClient(form::kImage1)));

  if (device.tap) {
    const auto [x, y] = Session().CentreOnPage(form::kButton1.Centre());
    Tap(x, y);
  } else {
    Session().ClickDrawLines();
  }
  ASSERT_TRUE(Session().WaitForLines(form::kRedColumn, form::kBlueColumn)) << "after \"Draw Lines\"";
  EXPECT_TRUE(Shows(Lines(form::kRedColumn, form::kBlueColumn)));

  const auto [fromX, fromY] = Session().CentreOnPage({100, 200});
  const auto [toX, toY] = Session().CentreOnPage({70, 230});
  DragOnPage(fromX, fromY, toX, toY);
  EXPECT_TRUE(Shows(Lines(70, 120).WithTrailAt(100)));
}

INSTANTIATE_TEST_SUITE_P(
    Devices, BrowserDeviceTest,
    ::testing::Values(DeviceCase{"PhoneClicked", {390, 844, 3, true, true}, true, false},
                      DeviceCase{"PhoneTapped", {390, 844, 3, true, true}, true, true},
                      DeviceCase{"TabletClicked", {820, 1180, 2, true, true}, false, false},
                      DeviceCase{"TabletTapped", {820, 1180, 2, true, true}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A page with a classic scroll bar fits the form beside the bar's
// gutter, not under it: the scaled frame ends where the page's layout
// width does, and nothing scrolls sideways.
TEST_F(BrowserFitTest, FitsTheFormBesideTheScrollBar) {
  BrowserOptions narrow;
  narrow.windowWidth = 600;
  narrow.windowHeight = 400;
  Open(narrow);
  const int innerWidth = Driver().Evaluate("innerWidth").get<int>();
  const int layoutWidth = Driver().Evaluate("document.documentElement.clientWidth").get<int>();
  ASSERT_LT(layoutWidth, innerWidth) << "the browser shows no classic scroll bar";
  const json frame = FrameBox();
  EXPECT_NEAR(frame[2].get<double>(), layoutWidth, 0.5) << "the frame is fitted to another width: " << frame;
  EXPECT_NEAR(Session().Scale(), double(layoutWidth) / form::kPlaceOnRoot.width, 0.001);
  EXPECT_LE(Driver().Evaluate("document.documentElement.scrollWidth").get<int>(), layoutWidth)
      << "the page scrolls sideways";
}

// A turned phone is a wider page: the form is fitted again, and pointer
// positions follow it.
TEST_F(BrowserFitTest, FitsTheFormAgainWhenThePageTurns) {
  BrowserOptions phone;
  phone.device = DeviceEmulation{390, 844, 3, true, true};
  Open(phone);
  Driver().Call("Emulation.setDeviceMetricsOverride",
                {{"width", 844}, {"height", 390}, {"deviceScaleFactor", 3}, {"mobile", true}});
  ASSERT_TRUE(WaitUntil([&] { return FrameBox()[0].get<double>() == 844 - form::kPlaceOnRoot.width; },
                        Browser::kTimeout))
      << "the turned page shows the form at " << FrameBox();
  const json frame = FrameBox();
  EXPECT_DOUBLE_EQ(frame[2].get<double>() - frame[0].get<double>(), form::kPlaceOnRoot.width)
      << "the form is still scaled";
  // The turned page is lower than the form: the button scrolled into view.
  Driver().Evaluate("document.querySelector('.qs-button').scrollIntoView({block: 'center'}), true");
  Session().Page().WaitForAFrame();
  Session().FindCanvas();
  EXPECT_DOUBLE_EQ(Session().Scale(), 1.0);
  Session().ClickDrawLines();
  ASSERT_TRUE(Session().WaitForLines(form::kRedColumn, form::kBlueColumn)) << "after \"Draw Lines\"";
}

// Positions between CSS pixels lie in the client pixel they fall into: a
// press a little right of the red line's left edge grabs it, one a little
// left of it does not.
TEST_F(BrowserFitTest, PointerPositionsBetweenPixelsFallIntoThePixelTheyLieIn) {
  Open();
  Session().ClickDrawLines();
  ASSERT_TRUE(Session().WaitForLines(form::kRedColumn, form::kBlueColumn));
  ASSERT_DOUBLE_EQ(Session().Scale(), 1.0);
  const Point origin = Session().ClientOnScreen().TopLeft();

  DragOnPage(origin.x + 99.6, origin.y + 200.5, origin.x + 80.4, origin.y + 200.5);
  EXPECT_TRUE(Session().ShowsLines(form::kRedColumn, form::kBlueColumn))
      << "a press at client x = 99.6 grabbed the line at column 100";
  DragOnPage(origin.x + 100.6, origin.y + 200.5, origin.x + 80.7, origin.y + 200.5);
  EXPECT_TRUE(Shows(Lines(80, 120).WithTrailAt(100))) << "a press at client x = 100.6 did not grab red";
}

// Where the page is narrower than a window the scaled form's positions,
// between CSS pixels everywhere, map back to client pixels too.
TEST_F(BrowserFitTest, ScaledPointerPositionsFallIntoThePixelTheyLieIn) {
  BrowserOptions phone;
  phone.device = DeviceEmulation{390, 844, 3, true, true};
  Open(phone);
  Session().ClickDrawLines();
  ASSERT_TRUE(Session().WaitForLines(form::kRedColumn, form::kBlueColumn));
  const double scale = Session().Scale();
  ASSERT_LT(scale, 1.0);
  const auto at = [&](double clientX) {
    const auto [x, y] = Session().CentreOnPage({0, 200});
    return x + (clientX - 0.5) * scale;
  };
  const double y = Session().CentreOnPage({0, 200}).second;
  DragOnPage(at(99.9), y, at(80.5), y);
  EXPECT_TRUE(Session().ShowsLines(form::kRedColumn, form::kBlueColumn)) << "client x = 99.9 grabbed red";
  DragOnPage(at(100.1), y, at(80.5), y);
  EXPECT_TRUE(Shows(Lines(80, 120).WithTrailAt(100))) << "client x = 100.1 did not grab red";
}

// A page that scrolled (no resize) before a press: the press lands where
// the canvas now is. It is made on a row of the line that the canvas'
// place before the scroll would put off the line.
TEST_F(BrowserFitTest, PressAfterThePageScrolledLandsWhereTheCanvasNowIs) {
  BrowserOptions small;
  small.windowWidth = 800;
  small.windowHeight = 400;
  Open(small);
  Session().ClickDrawLines();
  ASSERT_TRUE(Session().WaitForLines(form::kRedColumn, form::kBlueColumn));
  const Point before = Session().ClientOnScreen().TopLeft();
  // A move over the canvas: the page knows where the canvas lies.
  ASSERT_TRUE(Session().Page().MovePointer(before + Point{300, 300}));
  const int scrolled = Driver().Evaluate("scrollY").get<int>();
  const int room = Driver().Evaluate("document.documentElement.scrollHeight - innerHeight").get<int>();
  ASSERT_GE(room, 120) << "the page is too short to scroll";
  const int target = scrolled >= 120 ? scrolled - 120 : scrolled + 120;
  Driver().Evaluate("scrollTo(0, " + std::to_string(target) + "), true");
  Session().Page().WaitForAFrame();
  ASSERT_EQ(Driver().Evaluate("scrollY").get<int>(), target);
  Session().FindCanvas();
  const Point now = Session().ClientOnScreen().TopLeft();
  ASSERT_EQ(now.y - before.y, scrolled - target);
  // Content moved down: a row near the line's foot; up: near its head.
  const int row = now.y > before.y ? form::kLineLastRow - 10 : form::kLineFirstRow + 10;
  ASSERT_GE(now.y + row, 0);
  ASSERT_LT(now.y + row, Driver().Evaluate("innerHeight").get<int>());
  DragOnPage(now.x + 100, now.y + row, now.x + 60, now.y + row);
  EXPECT_TRUE(Shows(Lines(60, 120).WithTrailAt(100))) << "the press after the scroll did not grab red";
}

// The focus mark of the focused button lies inside it: the pixels around
// the button look the same whether it has the focus or not.
TEST_F(BrowserFitTest, FocusMarkStaysInsideTheButton) {
  Open();
  ASSERT_TRUE(Driver().Evaluate("document.activeElement.matches('.qs-button:focus-visible')").get<bool>())
      << "Button1 does not show the focus at the start";
  const std::vector<Rect> children = Session().ChildWindowsOnScreen();
  ASSERT_EQ(children.size(), 1u);
  const Rect button = children[0];
  ASSERT_EQ(button.width, form::kButton1.width);
  const Rect around{button.x - 3, button.y - 3, button.width + 6, button.height + 6};
  const RgbImage focused = Driver().Screenshot(around);
  Driver().Evaluate("document.activeElement.blur(), true");
  Session().Page().WaitForAFrame();
  const RgbImage unfocused = Driver().Screenshot(around);
  int insideDiffers = 0;
  for (int y = 0; y < around.height; ++y)
    for (int x = 0; x < around.width; ++x) {
      const bool outside = x < 3 || y < 3 || x >= around.width - 3 || y >= around.height - 3;
      if (outside)
        ASSERT_EQ(focused.At(x, y), unfocused.At(x, y))
            << "the focus mark covers the form's pixel at " << x - 3 << "," << y - 3 << " of the button";
      else if (focused.At(x, y) != unfocused.At(x, y))
        ++insideDiffers;
    }
  EXPECT_GT(insideDiffers, 0) << "the focused button shows no focus mark";
}

// The page's blur is one focus loss for the form; the focus moving
// between the page's own elements is none.
TEST_F(BrowserFitTest, PageBlurIsOneFocusLossForTheForm) {
  Open();
  // What reaches the program from the page, counted at the boundary.
  Driver().Evaluate(
      "(() => { window.qsFocusLosses = 0; const deliver = QS.deliver;"
      " QS.deliver = function(kind) { if (kind === 6) ++qsFocusLosses; return deliver.apply(this, arguments); };"
      " return true; })()");
  Driver().Evaluate("document.activeElement.blur(), true");
  Session().Page().WaitForAFrame();
  EXPECT_EQ(Driver().Evaluate("qsFocusLosses").get<int>(), 0) << "the button's blur inside the page";
  Driver().Evaluate("dispatchEvent(new FocusEvent('blur')), true");
  Session().Page().WaitForAFrame();
  EXPECT_EQ(Driver().Evaluate("qsFocusLosses").get<int>(), 1) << "the page's blur";
}

}  // namespace
