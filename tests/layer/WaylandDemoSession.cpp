/*
 * Runs the demo inside its own compositor and drives it with virtual input. Windows are found by
 * app id and title, and their rectangles on the output turn client points into pointer positions
 * and choose what to capture. Rectangles are read again before they are used, because a window may
 * have moved since it was waited for. The looks at the box go through BoxBody, which first waits
 * for a painted background.
 */
#include "WaylandDemoSession.h"

#include <linux/input-event-codes.h>

#include "BoxLook.h"
#include "Platform.h"
#include "WaitUntil.h"

namespace layer {

namespace {

const char* const kAppId = "org.quenstrel.Quenstrel";

// The layer's box: its OK button, 75 x 23, centred 12 pixels above the
// bottom edge of the client area (TMessageForm's layout).
constexpr int kOkWidth = 75, kOkHeight = 23, kOkBottomMargin = 12;

bool IsBackground(const e2e::RgbImage& image) { return ShowsColour(image, e2e::Platform::Wayland().buttonFace); }

}  // namespace

// The compositor must exist before the input, the screen and the client environment are made from
// it. The program is emplaced last, once its environment is complete.
WaylandDemoSession::WaylandDemoSession(const std::string& fault) : input_(compositor_), screen_(compositor_) {
  e2e::Environment environment = compositor_.ForClients(e2e::Environment::Inherited());
  // Unset rather than skipped, since the inherited environment may already carry a fault.
  if (fault.empty()) environment.Unset("ERROR_BOX_DEMO_FAULT");
  else environment.Set("ERROR_BOX_DEMO_FAULT", fault);
  program_.emplace(std::string(ERROR_BOX_DEMO), environment);
}

e2e::Rect WaylandDemoSession::Content(const std::string& title) const { return compositor_.ContentOf(kAppId, title); }

// sway may show a window tiled first, float it and give it its title bar
// a moment later: its place counts once three looks 50 ms apart agree, and
// is read again wherever it is used.
e2e::Rect WaylandDemoSession::WaitForWindow(const std::string& title) {
  e2e::Rect found{}, previous{};
  int agreeing = 0;
  e2e::WaitUntil(
      [&] {
        found = Content(title);
        // Counts looks that match the one before: the first look gives 0, a second equal one 1, a
        // third 2, which ends the wait. A moved, resized or missing window starts the count again.
        agreeing = found.width > 0 && found == previous ? agreeing + 1 : 0;
        previous = found;
        // A program that has ended will show no window, so there is no point in waiting out the
        // timeout.
        return agreeing >= 2 || !program_->IsRunning();
      },
      kTimeout, std::chrono::milliseconds(50));
  if (found.width <= 0) throw Failure("showed no window titled \"" + title + "\"");
  return found;
}

bool WaylandDemoSession::WaitUntilBoxGone() {
  // Content's width of 0 stands for no window with that title.
  return e2e::WaitUntil([&] { return Content(kBoxTitle).width == 0; }, kTimeout);
}

e2e::Rect WaylandDemoSession::OkButton() {
  box_ = Content(kBoxTitle);
  // For a box at (100, 100) of 300 x 120, x is 100 + 225 / 2 = 212 and y is 100 + 120 - 12 - 23 =
  // 185; the body above it is then 85 pixels high.
  return {box_.x + (box_.width - kOkWidth) / 2, box_.y + box_.height - kOkBottomMargin - kOkHeight, kOkWidth,
          kOkHeight};
}

e2e::Rect WaylandDemoSession::BoxBody() {
  const e2e::Rect ok = OkButton();  // reads the box's place again
  const e2e::Rect body{box_.x, box_.y, box_.width, ok.y - box_.y};
  // Without this wait a box not yet painted would pass for one without a message.
  if (!e2e::WaitUntil([&] { return IsBackground(screen_.Capture(body)); }, kTimeout))
    throw Failure("did not paint its error box");
  return body;
}

void WaylandDemoSession::ClickBoomButton() {
  form_ = Content(kFormTitle);
  input_.MoveTo(kBoomButton.Centre() + form_.TopLeft());
  input_.Press(e2e::MouseButton::Left);
  input_.Release(e2e::MouseButton::Left);
}

// The title of the program's window that is not the form.
std::string WaylandDemoSession::BoxTitle() {
  // Looks for any title but the form's instead of searching for the expected one, so a wrong title
  // comes back for the caller to compare.
  for (const std::string& title : compositor_.TitlesOf(kAppId))
    if (title != kFormTitle) return title;
  return "";
}

void WaylandDemoSession::CloseBox(CloseBy way) {
  if (way == CloseBy::OkButton) {
    input_.MoveTo(OkButton().Centre());
    input_.Press(e2e::MouseButton::Left);
    input_.Release(e2e::MouseButton::Left);
    return;
  }
  // Keys go to the focused window, so the box is focused first; ^ and $ make the pattern match the
  // whole title.
  compositor_.Command(std::string("[app_id=\"") + kAppId + "\" title=\"^" + kBoxTitle + "$\"] focus");
  const unsigned key = way == CloseBy::Enter ? KEY_ENTER : way == CloseBy::Escape ? KEY_ESC : KEY_SPACE;
  input_.PressKey(key);
  input_.ReleaseKey(key);
}

bool WaylandDemoSession::BoxShowsText() {
  const e2e::Rect body = BoxBody();
  return ShowsText([&] { return screen_.Capture(body); }, kTimeout);
}

bool WaylandDemoSession::BoxStaysWithoutText() {
  const e2e::Rect body = BoxBody();
  // Text seen at any poll gives false at once; true takes the whole quiet time.
  return !ShowsText([&] { return screen_.Capture(body); }, kQuietTime);
}

bool WaylandDemoSession::BoxShowsErrorIcon() {
  const e2e::Rect body = BoxBody();
  return ShowsErrorIcon([&] { return screen_.Capture(body); }, kTimeout);
}

bool WaylandDemoSession::FormPaintsMarkAt(e2e::Point client) {
  form_ = Content(kFormTitle);
  const e2e::Point onScreen = client + form_.TopLeft();
  input_.MoveTo(onScreen);
  input_.Press(e2e::MouseButton::Left);
  input_.Release(e2e::MouseButton::Left);
  return e2e::WaitUntil([&] { return screen_.Capture({onScreen.x, onScreen.y, 1, 1}).At(0, 0) == kMark; }, kTimeout);
}

::testing::AssertionResult WaylandDemoSession::EndsCleanly() { return EndedCleanly(*program_, kTimeout); }

std::string WaylandDemoSession::Report() { return DemoReport(*program_); }

std::runtime_error WaylandDemoSession::Failure(const std::string& what) {
  return DemoFailure(*program_, what, kTimeout);
}

}  // namespace layer
