/*
 * Runs the demo as a program on an X display and treats it as a user would: it finds windows by
 * title, sends clicks and keys at root coordinates, and judges the result from captured pixels.
 * The window ids in form_ and box_ must be set before the methods that use them run. What a
 * program paints arrives late, so pixel checks poll until a timeout.
 */
#include "XDemoSession.h"

#include <X11/keysym.h>

#include <sstream>
#include <stdexcept>

#include "WaitUntil.h"

namespace layer {

namespace {

e2e::Environment DemoEnvironment(const std::string& display, const std::string& fault) {
  e2e::Environment environment = e2e::Environment::Inherited();
  environment.Set("DISPLAY", display);
  // Removes the variable when no fault is asked for, since a value inherited from the caller would
  // otherwise make the demo fail at start-up.
  if (fault.empty())
    environment.Unset("ERROR_BOX_DEMO_FAULT");
  else
    environment.Set("ERROR_BOX_DEMO_FAULT", fault);
  return environment;
}

bool Contains(const e2e::RgbImage& image, bool (*matches)(e2e::Rgb)) {
  for (e2e::Rgb pixel : image.Pixels())
    if (matches(pixel)) return true;
  return false;
}

bool IsBackground(e2e::Rgb pixel) { return pixel == e2e::Platform::Current().buttonFace; }

// Text is drawn in black, smoothed with greys; the red and white icon has neither.
bool IsTextInk(e2e::Rgb pixel) {
  // Equal channels mean grey: (64, 64, 64) counts as ink, while white and the icon's (208, 32, 32)
  // do not.
  return pixel.red == pixel.green && pixel.green == pixel.blue && pixel.red < 128;
}

// The error icons' red: the layer's (208, 32, 32) and Wine's shades of it.
bool IsIconRed(e2e::Rgb pixel) { return pixel.red >= 160 && pixel.green <= 90 && pixel.blue <= 90; }

// A 32 x 32 icon's disc holds hundreds; nothing else in the box is red.
constexpr int kIconRedPixels = 100;

}  // namespace

// The program needs the display's name, and the helpers need the open connection. Members are
// initialised in the order the class declares them, not the order listed here, so the declarations
// must keep display_ before program_ and connection_ before its users.
XDemoSession::XDemoSession(const std::string& fault)
    : program_(e2e::ProgramFiles{ERROR_BOX_DEMO, ERROR_BOX_DEMO_WINDOWS},
               DemoEnvironment(display_.Name(), fault)),
      connection_(display_.Name()),
      screen_(connection_.Get()),
      windows_(connection_.Get()),
      desktop_(connection_.Get()),
      input_(connection_.Get()) {}

Window XDemoSession::WaitForWindow(const std::string& name) {
  std::optional<Window> found;
  e2e::WaitUntil(
      [&] {
        found = windows_.FindTopLevel(name);
        // Gives up as soon as the program has ended, as no window can follow; the check below then
        // reports the failure.
        return found || !program_.IsRunning();
      },
      kTimeout);
  if (!found) throw Failure("showed no window named \"" + name + "\"");
  return *found;
}

bool XDemoSession::WaitUntilBoxGone() {
  return e2e::WaitUntil([&] { return !windows_.FindTopLevel(kBoxTitle); }, kTimeout);
}

e2e::Rect XDemoSession::OkButton() {
  const e2e::Platform& platform = e2e::Platform::Current();
  // Where controls are not X windows of their own, the button's place is worked out from the box's
  // geometry.
  if (!platform.controlsAreXWindows) return platform.MessageBoxOkButton(windows_.Geometry(box_));
  const std::vector<Window> children = windows_.Children(box_);
  // The button is taken to be the box's sole child, so any other count is refused rather than
  // guessed at.
  if (children.size() != 1) throw Failure("showed a box with " + std::to_string(children.size()) + " child windows");
  return windows_.Geometry(children.front());
}

e2e::Rect XDemoSession::BoxBody() {
  const e2e::Rect frame = windows_.Geometry(box_);
  // Covers the box above its button: a box at y 100 with its button at y 180 gives a height of 80.
  // This keeps the button's own caption from passing for the message.
  const e2e::Rect body{frame.x, frame.y, frame.width, OkButton().y - frame.y};
  // Until it paints, a window without a background shows whatever was under it.
  if (!e2e::WaitUntil([&] { return Contains(screen_.Capture(body), IsBackground); }, kTimeout))
    throw Failure("did not paint its error box");
  return body;
}

void XDemoSession::ClickBoomButton() {
  // The button's centre is (76, 32) in the form, so with the form at (100, 50) the click lands at
  // (176, 82).
  input_.Click(kBoomButton.Centre() + windows_.Geometry(form_).TopLeft());
}

std::string XDemoSession::BoxTitle() {
  const std::string name = windows_.Name(box_);
  const std::string netWmName = windows_.NetWmName(box_);
  // When the two properties differ, both are returned joined, so a comparison with the expected
  // title fails and shows each.
  return name == netWmName ? name : name + " / " + netWmName;
}

void XDemoSession::CloseBox(CloseBy way) {
  if (way == CloseBy::OkButton) return input_.Click(OkButton().Centre());
  // Key presses go to the window with the input focus, so the box must have it first.
  desktop_.GiveInputFocus(box_);
  const KeySym key = way == CloseBy::Enter ? XK_Return : way == CloseBy::Escape ? XK_Escape : XK_space;
  input_.TypeKey(key);
}

// A busy Wine may show the box's background, icon and button a good while
// before its text: each part shows once the program has painted it.
bool XDemoSession::BoxShowsText() {
  const e2e::Rect body = BoxBody();
  return e2e::WaitUntil([&] { return Contains(screen_.Capture(body), IsTextInk); }, kTimeout);
}

bool XDemoSession::BoxStaysWithoutText() {
  // BoxBody waits for the background, so the quiet time starts on a painted box and not on one
  // still blank. A pass takes all of kQuietTime.
  const e2e::Rect body = BoxBody();
  return !e2e::WaitUntil([&] { return Contains(screen_.Capture(body), IsTextInk); }, kQuietTime);
}

bool XDemoSession::BoxShowsErrorIcon() {
  const e2e::Rect body = BoxBody();
  return e2e::WaitUntil(
      [&] {
        // Counts afresh for each capture, so pixels from earlier polls never add up to the
        // threshold.
        int red = 0;
        for (e2e::Rgb pixel : screen_.Capture(body).Pixels()) red += IsIconRed(pixel);
        return red >= kIconRedPixels;
      },
      kTimeout);
}

bool XDemoSession::FormPaintsMarkAt(e2e::Point client) {
  // Worked out once, so the click and the pixel read use the same root point.
  const e2e::Point onRoot = client + windows_.Geometry(form_).TopLeft();
  input_.Click(onRoot);
  return e2e::WaitUntil([&] { return screen_.Pixel(onRoot) == kMark; }, kTimeout);
}

::testing::AssertionResult XDemoSession::EndsCleanly() {
  const auto status = program_.WaitForExit(kTimeout);
  if (!status) return ::testing::AssertionFailure() << "the demo still runs after the box was closed";
  // A program killed by a signal has no exit code of its own, so a normal exit is required as well
  // as code 0.
  if (!status->exitedNormally || status->code != 0)
    return ::testing::AssertionFailure() << "the demo ended with " << *status;
  return ::testing::AssertionSuccess();
}

std::string XDemoSession::Report() {
  const std::string errors = program_.StandardError();
  return errors.empty() ? "" : "The demo's standard error:\n" + errors;
}

std::runtime_error XDemoSession::Failure(const std::string& what) {
  std::ostringstream message;
  message << "the error box demo " << what << " within " << kTimeout.count() << " ms";
  // A zero timeout just asks whether the program has ended already, adding no wait to the one that
  // failed.
  if (const auto status = program_.WaitForExit(std::chrono::milliseconds(0)))
    message << "; it ended with " << *status;
  const std::string errors = program_.StandardError();
  if (!errors.empty()) message << "; its standard error:\n" << errors;
  return std::runtime_error(message.str());
}

}  // namespace layer
