/*
 * Finds the demo's windows by name, sends them clicks and keys, and judges what they paint from
 * captures of the screen. Waiting for the form or the box stores the window that later clicks and
 * checks refer to, so that wait comes first. The checks poll up to a time limit, because the
 * program opens, paints and closes its windows in its own time.
 */
#include "XDemoSession.h"

#include <X11/keysym.h>

#include <stdexcept>

#include "BoxLook.h"
#include "WaitUntil.h"

namespace layer {

namespace {

e2e::Environment DemoEnvironment(const std::string& display, const std::string& fault) {
  e2e::Environment environment = e2e::Environment::Inherited();
  environment.Set("DISPLAY", display);
  // Unset, so that a fault in the tests' own environment does not reach the demo.
  if (fault.empty())
    environment.Unset("ERROR_BOX_DEMO_FAULT");
  else
    environment.Set("ERROR_BOX_DEMO_FAULT", fault);
  return environment;
}

bool IsBackground(const e2e::RgbImage& image) { return ShowsColour(image, e2e::Platform::Current().buttonFace); }

}  // namespace

// Members are built in the order the class declares them: the display has to exist before its name
// goes to the program and the connection.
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
        // An exit of the program also ends the wait, so the result is judged by `found`, not by
        // what WaitUntil returns.
        found = windows_.FindTopLevel(name);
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
  if (!platform.controlsAreXWindows) return platform.MessageBoxOkButton(windows_.Geometry(box_));
  const std::vector<Window> children = windows_.Children(box_);
  if (children.size() != 1) throw Failure("showed a box with " + std::to_string(children.size()) + " child windows");
  return windows_.Geometry(children.front());
}

e2e::Rect XDemoSession::BoxBody() {
  const e2e::Rect frame = windows_.Geometry(box_);
  // Both are root coordinates: a box at y 300 with its button at y 390 has a body 90 high.
  const e2e::Rect body{frame.x, frame.y, frame.width, OkButton().y - frame.y};
  // Until it paints, a window without a background shows whatever was under it.
  if (!e2e::WaitUntil([&] { return IsBackground(screen_.Capture(body)); }, kTimeout))
    throw Failure("did not paint its error box");
  return body;
}

void XDemoSession::ClickBoomButton() {
  input_.Click(kBoomButton.Centre() + windows_.Geometry(form_).TopLeft());
}

std::string XDemoSession::BoxTitle() {
  const std::string name = windows_.Name(box_);
  const std::string netWmName = windows_.NetWmName(box_);
  return name == netWmName ? name : name + " / " + netWmName;
}

void XDemoSession::CloseBox(CloseBy way) {
  if (way == CloseBy::OkButton) return input_.Click(OkButton().Centre());
  // Keys go to the window with the input focus, while a click goes by position and needs none.
  desktop_.GiveInputFocus(box_);
  const KeySym key = way == CloseBy::Enter ? XK_Return : way == CloseBy::Escape ? XK_Escape : XK_space;
  input_.TypeKey(key);
}

// A busy Wine may show the box's background, icon and button a good while
// before its text: each part shows once the program has painted it.
bool XDemoSession::BoxShowsText() {
  const e2e::Rect body = BoxBody();
  return ShowsText([&] { return screen_.Capture(body); }, kTimeout);
}

bool XDemoSession::BoxStaysWithoutText() {
  // Waiting for the painted background first keeps a box not yet drawn from passing as one without
  // text.
  const e2e::Rect body = BoxBody();
  return !ShowsText([&] { return screen_.Capture(body); }, kQuietTime);
}

bool XDemoSession::BoxShowsErrorIcon() {
  const e2e::Rect body = BoxBody();
  return ShowsErrorIcon([&] { return screen_.Capture(body); }, kTimeout);
}

bool XDemoSession::FormPaintsMarkAt(e2e::Point client) {
  // The same root point is clicked and then read: client (10, 20) of a form at (100, 50) is (110,
  // 70).
  const e2e::Point onRoot = client + windows_.Geometry(form_).TopLeft();
  input_.Click(onRoot);
  return e2e::WaitUntil([&] { return screen_.Pixel(onRoot) == kMark; }, kTimeout);
}

::testing::AssertionResult XDemoSession::EndsCleanly() { return EndedCleanly(program_, kTimeout); }

std::string XDemoSession::Report() { return DemoReport(program_); }

std::runtime_error XDemoSession::Failure(const std::string& what) { return DemoFailure(program_, what, kTimeout); }

}  // namespace layer
