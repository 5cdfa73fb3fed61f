/*
 * Builds a user's gestures and the tests' waits out of the virtual calls a platform's session
 * supplies. Clicks and drags become MoveTo, Press and Release, while looks at the form go through
 * CaptureClient. WaitWhileRunning is the polling loop under WaitForLines and WaitUntilShown, and
 * gives up early once the program stops. WaitUntilSettled instead alternates captures with
 * catch-ups, which rest on the platform's CatchUpShowing.
 */
#include "ClientSession.h"

#include <stdexcept>
#include <string>

#include "FormLayout.h"
#include "WaitUntil.h"

namespace e2e {

namespace {

// An image without pixels counts as being all of the colour.
bool IsAll(const RgbImage& image, Rgb colour) {
  for (Rgb pixel : image.Pixels())
    if (pixel != colour) return false;
  return true;
}

bool SamePixels(const RgbImage& a, const RgbImage& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() && a.Pixels() == b.Pixels();
}

// `expected` for the client `area`, with Button1 as `shown` there: whether
// Button1 shows its focus mark is the system's business (activating the
// window, as restoring it does, may show or hide it).
RgbImage WithButton1AsShown(RgbImage expected, const Rect& area, const RgbImage& shown) {
  // x and y count from the corner of `area`, Button1 lies in client coordinates: with `area` at
  // 440,250, pixel 8,6 is client point 448,256, the button's top left corner.
  for (int y = 0; y < expected.Height(); ++y)
    for (int x = 0; x < expected.Width(); ++x)
      if (form::kButton1.Contains({area.x + x, area.y + y})) expected.Set(x, y, shown.At(x, y));
  return expected;
}

// Part of Image1 far from the scene, used to see that the program caught up.
constexpr Rect kCatchUpArea{628, 152, 40, 40};

}  // namespace

void ClientSession::Click(Point client, MouseButton button) {
  MoveTo(client);
  Press(button);
  Release(button);
}

void ClientSession::Drag(const std::vector<Point>& path, MouseButton button) {
  if (path.empty()) throw std::invalid_argument("a drag needs at least one point");
  MoveTo(path.front());
  Press(button);
  // The first point was reached before the press, so a path of one point is a plain click.
  for (std::size_t i = 1; i < path.size(); ++i) MoveTo(path[i]);
  Release(button);
}

void ClientSession::HoldKey(Key) {
  throw std::logic_error(std::string("the tests cannot hold a key on ") + OnPlatform().name);
}

void ClientSession::LetGoOfKey(Key) {
  throw std::logic_error(std::string("the tests cannot hold a key on ") + OnPlatform().name);
}

void ClientSession::HoldKey(Modifier) {
  throw std::logic_error(std::string("the tests cannot hold a key on ") + OnPlatform().name);
}

void ClientSession::LetGoOfKey(Modifier) {
  throw std::logic_error(std::string("the tests cannot hold a key on ") + OnPlatform().name);
}

void ClientSession::ClickDrawLines() { Click(form::kButton1.Centre()); }

bool ClientSession::ShowsLines(int redColumn, int blueColumn) const {
  // Both rows count: 299 - 100 + 1 = 200 pixels.
  const int length = form::kLineLastRow - form::kLineFirstRow + 1;
  return IsAll(CaptureClient({redColumn, form::kLineFirstRow, 1, length}), form::kPureRed) &&
         IsAll(CaptureClient({blueColumn, form::kLineFirstRow, 1, length}), form::kPureBlue);
}

bool ClientSession::WaitForLines(int redColumn, int blueColumn) {
  return WaitWhileRunning([&] { return ShowsLines(redColumn, blueColumn); });
}

void ClientSession::WaitUntilProgramCaughtUp() {
  if (!CatchUpShowing(kCatchUpArea, CaptureClient(kCatchUpArea)))
    throw std::runtime_error("the program did not catch up: a corner of Image1 did not show again");
}

bool ClientSession::WaitWhileRunning(const std::function<bool()>& shown) {
  bool seen = false;
  // WaitUntil also returns true when the program stopped, so `seen` carries the answer. `shown` is
  // asked first: a look that holds counts even if the program has just ended.
  WaitUntil([&] { return (seen = shown()) || !ProgramRunning(); }, kTimeout);
  return seen;
}

RgbImage ClientSession::SettledClient() {
  RgbImage settled;
  if (!WaitUntilSettled(settled))
    throw std::runtime_error("the client area did not settle: it changed across every catch-up for " +
                             std::to_string(kTimeout.count()) + " ms");
  return settled;
}

bool ClientSession::WaitUntilSettled(RgbImage& settled) {
  RgbImage previous = CaptureClient();
  return WaitUntil(
      [&] {
        // This throws if the program does not catch up, so that failure reaches the caller as an
        // exception, not as false.
        WaitUntilProgramCaughtUp();
        settled = CaptureClient();
        if (SamePixels(previous, settled)) return true;
        // Each round compares with the one before, not with the first capture, so a client area
        // that changes and then rests still settles.
        previous = settled;
        return false;
      },
      kTimeout);
}

bool ClientSession::WaitUntilShown(const Rect& area, const RgbImage& expected) {
  return WaitWhileRunning([&] {
    const RgbImage shown = CaptureClient(area);
    return SamePixels(shown, WithButton1AsShown(expected, area, shown));
  });
}

}  // namespace e2e
