// The lines on screen at every scale and zoom: where the page shows a
// client pixel smaller than a device pixel (a window narrower than the
// form, a page zoomed out, a narrow phone), a one-pixel line must still
// show in every column it is dragged to, as device pixels of its exact
// colour; the picture keeps its look; at whole device pixels per client
// pixel nothing is blended; and what the program reads back stays exact.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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

struct ScreenCase {
  const char* name;
  BrowserOptions options;
};

std::ostream& operator<<(std::ostream& out, const ScreenCase& screen) { return out << screen.name; }

BrowserOptions Window(int width, int height) {
  BrowserOptions options;
  options.windowWidth = width;
  options.windowHeight = height;
  return options;
}

BrowserOptions Device(int width, int height, double ratio, bool phone) {
  BrowserOptions options;
  options.device = DeviceEmulation{width, height, ratio, phone, phone};
  return options;
}

BrowserOptions Ratio(int ratio) {
  BrowserOptions options;
  options.deviceScaleFactor = ratio;
  return options;
}

class BrowserLinesOnScreenTest : public ::testing::TestWithParam<ScreenCase> {
 protected:
  void SetUp() override {
    session_ = std::make_unique<WebSession>(Quenstrel(), GetParam().options);
    ratio_ = Driver().Evaluate("devicePixelRatio").get<double>();
    k_ = Session().Scale() * ratio_;
  }
  void TearDown() override {
    if (HasFailure() && session_) std::cerr << session_->ProgramReport();
  }
  WebSession& Session() { return *session_; }
  Browser& Driver() { return session_->Page().Driver(); }

  // The screen's pixels from the viewport's top left (where device pixels
  // and CSS pixels start together) to the client point `to`.
  RgbImage ScreenUpTo(Point to) {
    const auto [x, y] = Session().CentreOnPage(to);
    return Driver().DeviceScreenshot({0, 0, int(std::ceil(x)) + 2, int(std::ceil(y)) + 2});
  }
  // The device pixel that shows the left or top edge of client pixel `at`.
  double DeviceX(double at) { return (Session().CentreOnPage({0, 0}).first + (at - 0.5) * Session().Scale()) * ratio_; }
  double DeviceY(double at) {
    return (Session().CentreOnPage({0, 0}).second + (at - 0.5) * Session().Scale()) * ratio_;
  }

  // Some device column near where client column `column` is shown holds
  // `colour` in every device row of the line's rows (but the two at its
  // ends, which may show its neighbours).
  ::testing::AssertionResult ShowsLineOnScreen(const RgbImage& screen, int column, Rgb colour) {
    const int top = int(std::ceil(DeviceY(form::kLineFirstRow))) + 1;
    const int bottom = int(std::floor(DeviceY(form::kLineLastRow + 1))) - 2;
    const int from = int(std::floor(DeviceX(column))) - 1, to = int(std::ceil(DeviceX(column + 1))) + 1;
    for (int x = std::max(0, from); x <= to && x < screen.Width(); ++x) {
      bool whole = bottom < screen.Height();
      for (int y = top; whole && y <= bottom; ++y) whole = screen.At(x, y) == colour;
      if (whole) return ::testing::AssertionSuccess();
    }
    std::ostringstream seen;
    const int middle = (top + bottom) / 2;
    for (int x = std::max(0, from); x <= to && x < screen.Width(); ++x) {
      const Rgb pixel = screen.At(x, middle);
      seen << " " << x << ":" << int(pixel.red) << "," << int(pixel.green) << "," << int(pixel.blue);
    }
    return ::testing::AssertionFailure() << "client column " << column << " shows on no device column " << from
                                         << "-" << to << " in device rows " << top << "-" << bottom
                                         << " (" << k_ << " device pixels a client pixel); the middle row:"
                                         << seen.str();
  }

  std::unique_ptr<WebSession> session_;
  double ratio_ = 1, k_ = 1;
};

// The red line dragged across columns 60 to 20 shows on screen at every
// one of them, and the blue one stays in view; the program reads every
// one back where it drew it.
TEST_P(BrowserLinesOnScreenTest, EveryColumnALineIsDraggedToShowsOnScreen) {
  Session().ClickDrawLines();
  ASSERT_TRUE(Session().WaitForLines(form::kRedColumn, form::kBlueColumn));
  Session().MoveTo({form::kRedColumn, 200});
  Session().Press(MouseButton::Left);
  int missing = 0;
  for (int column = 60; column >= 20; --column) {
    Session().MoveTo({column, 200});
    Session().WaitUntilProgramCaughtUp();
    ASSERT_EQ(Session().ClientPixel({column, 200}), form::kPureRed) << "read back at column " << column;
    const RgbImage screen = ScreenUpTo({form::kBlueColumn + 2, form::kLineLastRow + 2});
    const auto red = ShowsLineOnScreen(screen, column, form::kPureRed);
    if (!red) {
      ADD_FAILURE() << "red: " << red.message();
      if (++missing > 5) break;
    }
    EXPECT_TRUE(ShowsLineOnScreen(screen, form::kBlueColumn, form::kPureBlue)) << "red at " << column;
  }
  Session().Release(MouseButton::Left);
  Session().WaitUntilProgramCaughtUp();
  EXPECT_TRUE(Session().ShowsLines(20, form::kBlueColumn));
}

// The picture looks as it is: each block of 8 x 8 of its device pixels
// on screen has about the picture's colours there; at a whole number of
// device pixels per client pixel each client pixel is a block of its
// exact colour, and at more than one (not whole) each device pixel is
// one of the picture's pixels, never a blend.
TEST_P(BrowserLinesOnScreenTest, ThePictureKeepsItsLook) {
  const RgbImage picture = QuenstrelPicture();
  const Rect image = form::kImage1;
  const RgbImage screen = ScreenUpTo({image.x + image.width, image.y + image.height});
  const int left = int(std::ceil(DeviceX(image.x))), top = int(std::ceil(DeviceY(image.y)));
  const int right = int(std::floor(DeviceX(image.x + image.width))) - 1;
  const int bottom = int(std::floor(DeviceY(image.y + image.height))) - 1;
  ASSERT_LT(right, screen.Width());
  ASSERT_LT(bottom, screen.Height());
  // The picture's pixel a device pixel's centre falls into.
  auto pictureAt = [&](int x, int y, int dx = 0, int dy = 0) {
    const double cx = (x + 0.5 - DeviceX(image.x)) / k_, cy = (y + 0.5 - DeviceY(image.y)) / k_;
    return picture.At(std::clamp(int(std::floor(cx)) + dx, 0, image.width - 1),
                      std::clamp(int(std::floor(cy)) + dy, 0, image.height - 1));
  };
  // A block's colours against the picture's over the client pixels it shows.
  constexpr int kBlock = 8;
  auto clientColumn = [&](int x) { return std::clamp((x - DeviceX(image.x)) / k_, 0.0, double(image.width)); };
  auto clientRow = [&](int y) { return std::clamp((y - DeviceY(image.y)) / k_, 0.0, double(image.height)); };
  int blocksOff = 0, blocks = 0;
  for (int by = top; by + kBlock <= bottom; by += kBlock)
    for (int bx = left; bx + kBlock <= right; bx += kBlock) {
      double shown[3] = {}, meant[3] = {};
      for (int y = by; y < by + kBlock; ++y)
        for (int x = bx; x < bx + kBlock; ++x) {
          const Rgb pixel = screen.At(x, y);
          shown[0] += pixel.red, shown[1] += pixel.green, shown[2] += pixel.blue;
        }
      const int x0 = int(clientColumn(bx)), x1 = std::max(x0 + 1, int(std::ceil(clientColumn(bx + kBlock))));
      const int y0 = int(clientRow(by)), y1 = std::max(y0 + 1, int(std::ceil(clientRow(by + kBlock))));
      for (int y = y0; y < std::min(y1, image.height); ++y)
        for (int x = x0; x < std::min(x1, image.width); ++x) {
          const Rgb pixel = picture.At(x, y);
          meant[0] += pixel.red, meant[1] += pixel.green, meant[2] += pixel.blue;
        }
      const double count = double(std::min(y1, image.height) - y0) * (std::min(x1, image.width) - x0);
      ++blocks;
      for (int c = 0; c < 3; ++c)
        if (std::abs(shown[c] / (kBlock * kBlock) - meant[c] / count) > 24) {
          ++blocksOff;
          break;
        }
    }
  ASSERT_GT(blocks, 0);
  EXPECT_LE(blocksOff, blocks / 20) << blocksOff << " of " << blocks << " blocks of the picture look other than it";

  if (k_ < 1) return;
  int blended = 0;
  const bool whole = std::abs(k_ - std::round(k_)) < 1e-9;
  for (int y = top + 1; y < bottom; ++y)
    for (int x = left + 1; x < right; ++x) {
      const Rgb s = screen.At(x, y);
      bool found = s == pictureAt(x, y);
      for (int dy = -1; !whole && !found && dy <= 1; ++dy)
        for (int dx = -1; !found && dx <= 1; ++dx) found = s == pictureAt(x, y, dx, dy);
      if (!found) ++blended;
    }
  EXPECT_EQ(blended, 0) << "device pixels that are not the picture's pixels at " << k_
                        << " device pixels a client pixel";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BrowserLinesOnScreenTest,
    ::testing::Values(ScreenCase{"NarrowWindow", Window(600, 700)},
                      ScreenCase{"ZoomedOut", Device(1024, 768, 0.9, false)},
                      ScreenCase{"NarrowPhone", Device(320, 640, 2, true)},
                      ScreenCase{"Phone", Device(390, 844, 3, true)},
                      ScreenCase{"TwiceAtFullSize", Ratio(2)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The canvas the page shows a scaled-down window through loses its pixels
// when the browser drops its context: the window is painted again.
TEST(BrowserShownCanvasTest, ALostContextPaintsTheWindowAgain) {
  BrowserOptions narrow;
  narrow.windowWidth = 600;
  narrow.windowHeight = 700;
  WebSession session(Quenstrel(), narrow);
  Browser& page = session.Page().Driver();
  ASSERT_TRUE(page.Evaluate("!!document.querySelector('canvas.qs-shown')").get<bool>())
      << "no canvas of device pixels at a scale of " << session.Scale();
  const int paints = session.Page().Paints();
  page.Evaluate("(() => { const shown = document.querySelector('canvas.qs-shown');"
                " shown.getContext('2d').clearRect(0, 0, shown.width, shown.height);"
                " shown.dispatchEvent(new Event('contextrestored')); return true; })()");
  EXPECT_TRUE(WaitUntil([&] { return session.Page().Paints() > paints; }, Browser::kTimeout));
  // The picture is back on screen: its first pixel's row is not empty.
  const json shownPixel = page.Evaluate(
      "(() => { const shown = document.querySelector('canvas.qs-shown'); const k = shown.width / 688;"
      " return [...shown.getContext('2d').getImageData(Math.floor(400 * k), Math.floor(100 * k), 1, 1).data]; })()");
  EXPECT_EQ(shownPixel[3].get<int>(), 255) << "the shown canvas holds nothing after the paint: " << shownPixel;
}

}  // namespace
