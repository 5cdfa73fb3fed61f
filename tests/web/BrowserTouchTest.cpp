// Fingers on the browser program, under a phone's and a tablet's emulation:
// a tap answers "Draw Lines", a finger beside a line grabs it, and only the
// pointer whose press started a drag drives it. Positions are worked out
// from where the page shows the client canvas and at what scale, so the
// cases hold however the page fits the form to the screen.

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DragScene.h"
#include "FormTest.h"
#include "ImageAssertions.h"
#include "WaitUntil.h"
#include "WebPage.h"

using namespace e2e;
using nlohmann::json;

namespace {

struct Device {
  const char* name;
  int width, height, pixelRatio;
};

void PrintTo(const Device& device, std::ostream* out) { *out << device.name; }

constexpr Device kPhone{"Phone", 390, 844, 3};
constexpr Device kTablet{"Tablet", 820, 1180, 2};

// Screen pixels (CSS pixels of the visual viewport) from a line at which a
// finger lands "beside" it, and at which it lands beside no line: inside
// and well outside the reach the layer gives a finger (24 screen pixels).
// On a phone the form is shown smaller, so "beside" is more than 24 client
// pixels away there: only a reach turned into client pixels grabs.
constexpr double kBesideOnScreen = 16;
constexpr double kFarOnScreen = 40;

constexpr int kRow = 200;  // below Image1, above Button1
constexpr Point kEmptyBackground{400, 350};

// A finger on the screen, by its id, at a client point.
struct Finger {
  int id;
  Point at;
};

class BrowserTouchTest : public ::testing::TestWithParam<Device> {
 protected:
  void SetUp() override {
    picture_ = QuenstrelPicture();
    page_ = std::make_unique<WebPage>(Platform::Web().WebPage(Quenstrel()), "", BrowserOptions{});
    Browser& browser = page_->Driver();
    const Device& device = GetParam();
    browser.Call("Emulation.setDeviceMetricsOverride", {{"width", device.width},
                                                        {"height", device.height},
                                                        {"deviceScaleFactor", device.pixelRatio},
                                                        {"mobile", true}});
    browser.Call("Emulation.setTouchEmulationEnabled", {{"enabled", true}, {"maxTouchPoints", 5}});
    // The page starts again as the device shows it.
    browser.Navigate(browser.Evaluate("location.href").get<std::string>());
    ASSERT_TRUE(WaitUntil([&] { return page_->ClientCanvas() && page_->Paints() > 0; },
                          ClientSession::kTimeout))
        << "the page showed no painted form; " << page_->Troubles();
    MeasurePlace();
  }

  void TearDown() override {
    if (HasFailure() && page_) std::cerr << page_->Troubles();
  }

  // Where the client canvas lies on the page, at what scale, and how far
  // the page is zoomed on the screen.
  void MeasurePlace() {
    const json place = page_->Driver().Evaluate(
        std::string("(() => { const c = document.querySelector('") + WebPage::kClientCanvas +
        "'); const r = c.getBoundingClientRect(); const v = window.visualViewport;"
        " return [r.left, r.top, r.width / c.width, v ? v.scale : 1, c.width, c.height]; })()");
    left_ = place[0].get<double>();
    top_ = place[1].get<double>();
    pagePerClient_ = place[2].get<double>();
    viewportScale_ = place[3].get<double>();
    client_ = {0, 0, place[4].get<int>(), place[5].get<int>()};
  }

  double ScreenPerClient() const { return pagePerClient_ * viewportScale_; }
  std::string Place() const {
    return "canvas at (" + std::to_string(left_) + ", " + std::to_string(top_) + "), " +
           std::to_string(ScreenPerClient()) + " screen pixels per client pixel";
  }
  // Client pixels that `screen` screen pixels span, at least one.
  int ClientSpan(double screen) const { return std::max(1, int(std::lround(screen / ScreenPerClient()))); }

  // The middle of a client pixel, in the page's CSS pixels (where the
  // protocol's input goes, at any zoom).
  json PagePoint(Point client) const {
    return {{"x", left_ + (client.x + 0.5) * pagePerClient_}, {"y", top_ + (client.y + 0.5) * pagePerClient_}};
  }

  // touchStart, touchMove: every finger on the screen afterwards (one
  // pointer event per finger that changed); touchEnd, touchCancel: all lift.
  void Touch(const char* type, const std::vector<Finger>& fingers = {}) {
    json points = json::array();
    for (const Finger& finger : fingers) {
      json point = PagePoint(finger.at);
      point["id"] = finger.id;
      points.push_back(point);
    }
    ASSERT_TRUE(page_->Driver().CallUnlessABoxOpens("Input.dispatchTouchEvent",
                                                    {{"type", type}, {"touchPoints", points}}))
        << "a touch opened a box";
  }

  void Mouse(const char* type, Point client, const char* button, int buttons) {
    json event = PagePoint(client);
    event["type"] = type;
    event["button"] = button;
    event["buttons"] = buttons;
    event["clickCount"] = std::string(type) == "mouseMoved" ? 0 : 1;
    event["pointerType"] = "mouse";
    ASSERT_TRUE(page_->Driver().CallUnlessABoxOpens("Input.dispatchMouseEvent", event))
        << "the mouse opened a box";
  }

  void MouseDrag(Point from, const std::vector<Point>& path) {
    Mouse("mouseMoved", from, "none", 0);
    Mouse("mousePressed", from, "left", 1);
    for (Point at : path) Mouse("mouseMoved", at, "left", 1);
    Mouse("mouseReleased", path.empty() ? from : path.back(), "left", 0);
  }

  void Tap(Point client) {
    Touch("touchStart", {{1, client}});
    Touch("touchEnd");
  }

  RgbImage Client() { return page_->ReadClientCanvas(client_); }

  ::testing::AssertionResult ShowsSoon(const DragScene& scene) {
    WaitUntil([&] { return bool(ShowsScene(Client(), picture_, scene)); }, ClientSession::kTimeout);
    return ShowsScene(Client(), picture_, scene);
  }

  // Once the page has handled everything sent so far.
  ::testing::AssertionResult ShowsNow(const DragScene& scene) {
    page_->WaitForAFrame();
    return ShowsScene(Client(), picture_, scene);
  }

  // The whole window repainted (the scene wiped), then "Draw Lines" tapped.
  void StartFromFreshScene() {
    page_->Driver().Evaluate(std::string("document.querySelector('") + WebPage::kClientCanvas +
                             "').dispatchEvent(new Event('contextrestored'))");
    const auto lineShown = [&] {
      const RgbImage now = Client();
      return CountPixels(now, form::kPureRed) + CountPixels(now, form::kPureBlue) > 0;
    };
    ASSERT_TRUE(WaitUntil([&] { return !lineShown(); }, ClientSession::kTimeout))
        << "a repaint of the whole window did not wipe the scene";
    Tap({form::kButton1.x + form::kButton1.width / 2, form::kButton1.y + form::kButton1.height / 2});
    ASSERT_TRUE(ShowsSoon(Lines(form::kRedColumn, form::kBlueColumn))) << "after a tap on \"Draw Lines\"";
  }

  Point BesideRed() const { return {form::kRedColumn - ClientSpan(kBesideOnScreen), kRow}; }
  Point BesideBlue() const { return {form::kBlueColumn + ClientSpan(kBesideOnScreen), kRow}; }

  std::unique_ptr<WebPage> page_;
  RgbImage picture_;
  Rect client_;

 private:
  double left_ = 0, top_ = 0, pagePerClient_ = 1;
  double viewportScale_ = 1;  // screen pixels per CSS pixel: the page's zoom
};

TEST_P(BrowserTouchTest, AFingerGrabsTheLineBesideItAndNothingFarFromAll) {
  ASSERT_NO_FATAL_FAILURE(StartFromFreshScene());

  const Point besideNoLine{form::kBlueColumn + ClientSpan(kFarOnScreen), kRow};
  ASSERT_LT(besideNoLine.x, form::kImage1.x) << "the far point lies on Image1 at this scale";
  Touch("touchStart", {{1, besideNoLine}});
  Touch("touchMove", {{1, {300, kRow}}});
  Touch("touchEnd");
  EXPECT_TRUE(ShowsNow(Lines(form::kRedColumn, form::kBlueColumn))) << "a finger beside no line grabbed one; " << Place();

  Touch("touchStart", {{1, BesideRed()}});
  Touch("touchMove", {{1, {300, kRow}}});
  EXPECT_TRUE(ShowsSoon(Lines(form::kBlueColumn - 1, form::kBlueColumn).WithTrailAt(form::kRedColumn)))
      << "a finger " << kBesideOnScreen << " screen pixels beside the red line did not drag it into the clamp; " << Place();
  Touch("touchEnd");
}

// While one finger drags the red line, other pointers come and go; the
// first finger then moves on to column 50 and lifts.
TEST_P(BrowserTouchTest, OnlyThePointerThatStartedTheDragDrivesIt) {
  struct Row {
    std::string name;
    std::function<void()> meanwhile;
    DragScene shows;
  };
  // The first finger's first motion: to column 70, or beside it if the
  // finger landed there (a move to where it is would be no motion).
  const int first = BesideRed().x == 70 ? 72 : 70;
  const Point atFifty{50, kRow};
  const DragScene firstFingerAtFifty = Lines(50, form::kBlueColumn).WithTrailAt(first);
  const std::vector<Row> rows = {
      {"SecondFingerOnEmptyCanvas",
       [&] {
         Touch("touchStart", {{1, {first, kRow}}, {2, kEmptyBackground}});
         Touch("touchMove", {{1, atFifty}, {2, kEmptyBackground + Point{50, 0}}});
         Touch("touchEnd");
       },
       firstFingerAtFifty},
      {"SecondFingerOnTheBlueLine",
       [&] {
         Touch("touchStart", {{1, {first, kRow}}, {2, BesideBlue()}});
         Touch("touchMove", {{1, {first, kRow}}, {2, {300, kRow}}});
         Touch("touchMove", {{1, atFifty}, {2, {300, kRow}}});
         Touch("touchEnd");
       },
       firstFingerAtFifty},
      {"MousePressDuringTheTouchDrag",
       [&] {
         Mouse("mouseMoved", kEmptyBackground, "none", 0);
         Mouse("mousePressed", kEmptyBackground, "left", 1);
         Mouse("mouseMoved", {300, kRow}, "left", 1);
         Mouse("mouseReleased", {300, kRow}, "left", 0);
         Touch("touchMove", {{1, atFifty}});
         Touch("touchEnd");
       },
       firstFingerAtFifty},
      // The browser took the gesture over: a release where the finger was
      // last; the mouse's plain moves afterwards drag nothing.
      {"CancelledTouchEndsTheDrag",
       [&] {
         Touch("touchCancel");
         Mouse("mouseMoved", atFifty, "none", 0);
         Mouse("mouseMoved", {30, kRow}, "none", 0);
       },
       Lines(first, form::kBlueColumn).WithTrailAt(form::kRedColumn)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NO_FATAL_FAILURE(StartFromFreshScene());
    Touch("touchStart", {{1, BesideRed()}});
    Touch("touchMove", {{1, {first, kRow}}});
    ASSERT_TRUE(ShowsSoon(Lines(first, form::kBlueColumn).WithTrailAt(form::kRedColumn)))
        << "the first finger's drag; " << Place();
    row.meanwhile();
    // The scene comes, and stays once the page has handled everything.
    EXPECT_TRUE(ShowsSoon(row.shows));
    EXPECT_TRUE(ShowsNow(row.shows));
  }
}

// A finger grabs the line it lands beside; from then on the drag is the
// mouse's drag from the line's own column.
TEST_P(BrowserTouchTest, ATouchDragShowsWhatTheSameMouseDragShows) {
  const std::vector<Point> path{{80, kRow}, {60, kRow + 10}, {40, kRow}};
  ASSERT_NO_FATAL_FAILURE(StartFromFreshScene());
  Touch("touchStart", {{1, BesideRed()}});
  for (Point at : path) Touch("touchMove", {{1, at}});
  Touch("touchEnd");
  const DragScene dragged = Lines(40, form::kBlueColumn).WithTrailAt(60);
  ASSERT_TRUE(ShowsSoon(dragged)) << "after the touch drag";
  const RgbImage byTouch = Client();

  ASSERT_NO_FATAL_FAILURE(StartFromFreshScene());
  MouseDrag({form::kRedColumn, kRow}, path);
  ASSERT_TRUE(ShowsSoon(dragged)) << "after the mouse drag";
  EXPECT_TRUE(SamePixels(Client(), byTouch));
}

INSTANTIATE_TEST_SUITE_P(Devices, BrowserTouchTest, ::testing::Values(kPhone, kTablet),
                         [](const ::testing::TestParamInfo<Device>& info) { return info.param.name; });

}  // namespace
