/*
 * Runs the program on an X display of the session's own and drives it through one connection to
 * that display. Construction returns only when the form's window was found, painted and settled,
 * and starts Wine again if it ended without a word. After that, captures and covers turn client
 * areas into root areas with ToRoot, and keys are sent as X keysyms. Repainting and catching up
 * work by covering the window or minimising it, as the platform needs.
 */
#include "FormSession.h"

#include <X11/keysym.h>

#include <iostream>
#include <stdexcept>

#include "FormLayout.h"
#include "WaitUntil.h"

namespace e2e {

namespace {

// The virtual display's root window is black.
constexpr Rgb kUnpainted{0, 0, 0};
// Left of and above both controls and clear of the lines and the picture copy, so a painted form
// shows its plain background here.
constexpr Point kBackgroundSpot{10, 10};

KeySym KeySymOf(Key key) {
  switch (key) {
    case Key::Enter: return XK_Return;
    case Key::Space: return XK_space;
    case Key::Escape: return XK_Escape;
    case Key::Tab: return XK_Tab;
  }
  // Reached only by a value without a case above, such as a key newly added to the enum.
  throw std::invalid_argument("no such key");
}

KeySym KeySymOf(Modifier modifier) {
  switch (modifier) {
    case Modifier::Control: return XK_Control_L;
    case Modifier::Shift: return XK_Shift_L;
    case Modifier::Alt: return XK_Alt_L;
  }
  throw std::invalid_argument("no such modifier");
}

}  // namespace

FormSession::FormSession(const std::string& executable)
    : FormSession(std::vector<std::string>{executable}) {}

FormSession::FormSession(const std::vector<std::string>& command)
    : FormSession(command, Launch::AsGiven, Platform::Current()) {}

FormSession::FormSession(const ProgramFiles& program)
    : FormSession(program, Platform::Current()) {}

FormSession::FormSession(const ProgramFiles& program, const Platform& platform)
    : FormSession(platform.Command(program), Launch::OnPlatform, platform) {}

// The display comes first, since the program's environment and the connection both need its name.
FormSession::FormSession(const std::vector<std::string>& command, Launch launch,
                         const Platform& platform)
    : platform_(platform),
      command_(command),
      environment_(ProgramEnvironment(display_.Name(), launch, platform)),
      program_(std::in_place, command_, environment_),
      connection_(display_.Name()),
      screen_(connection_.Get()),
      windows_(connection_.Get()),
      desktop_(connection_.Get()),
      input_(connection_.Get()) {
  for (int start = 1;; ++start) {
    try {
      AwaitForm();
      return;
    } catch (const std::runtime_error&) {
      // At most three starts: the third failure, or one that is not Wine's silent exit, goes to
      // the caller with its own message.
      if (start == 3 || !WineStartFailed()) throw;
      std::cerr << "Wine ended the program at once (" << *program_->WaitForExit(std::chrono::milliseconds(0))
                << ", no window): starting it again\n";
      // emplace destroys the ended program's object before it starts the same command in the same
      // environment.
      program_.emplace(command_, environment_);
    }
  }
}

// Tells Wine's own failure from the program's: it must have ended by itself with code 0 or 1 and
// left standard error empty. A program still running, killed by a signal or reporting something is
// not started again. The zero timeout only asks, without waiting.
bool FormSession::WineStartFailed() {
  if (platform_.kind != Platform::Kind::Wine) return false;
  const auto status = program_->WaitForExit(std::chrono::milliseconds(0));
  return status && status->exitedNormally && (status->code == 0 || status->code == 1) &&
         program_->StandardError().empty();
}

Environment FormSession::ProgramEnvironment(const std::string& display, Launch launch,
                                            const Platform& platform) {
  Environment environment = Environment::Inherited().Set("DISPLAY", display);
  // A command given as it stands gets just the display; the platform's additions are for programs
  // it launches itself.
  if (launch == Launch::AsGiven) return environment;
  return platform.ProgramEnvironment(environment);
}

// Each of the three stages has its own wait and its own failure text. form_, origin_ and client_
// must be set before Painted() is asked, because captures are placed by them.
void FormSession::AwaitForm() {
  std::optional<Window> found;
  if (!WaitWhileRunning([&] { return (found = windows_.FindTopLevel(form::kTitle)).has_value(); }))
    throw StartFailure(std::string("showed a window named ") + form::kTitle);
  form_ = *found;
  origin_ = windows_.Geometry(form_).TopLeft();
  const Rect onRoot = platform_.ClientOnRoot(form::kPlaceOnRoot);
  // The size comes from the platform's expected layout, not from the window found, so a window of
  // the wrong size does not change what the tests look at.
  client_ = {0, 0, onRoot.width, onRoot.height};
  if (!WaitWhileRunning([this] { return Painted(); }))
    throw StartFailure("painted Image1 and Button1");
  RgbImage settled;
  if (!WaitUntilSettled(settled)) throw StartFailure("finished painting its window");
}

std::runtime_error FormSession::StartFailure(const std::string& awaited) {
  return program_->StartFailure(awaited, kTimeout);
}

bool FormSession::Painted() const {
  // Until the program paints, its window shows the black root (with no
  // background of its own) or the plain background colour (with one).
  const auto drawn = [this](const Rect& control) {
    const RgbImage shown = CaptureClient(control);
    for (Rgb pixel : shown.Pixels())
      if (pixel != platform_.buttonFace && pixel != kUnpainted) return true;
    return false;
  };
  // All three must hold: the background alone may come from the window system before the program
  // has drawn a control.
  return ClientPixel(kBackgroundSpot) == platform_.buttonFace && drawn(form::kImage1) &&
         drawn(form::kButton1);
}

Rect FormSession::ClientOnScreen() { return windows_.Geometry(form_); }

Rect FormSession::ScreenInClient() {
  // With the client's corner at 192,114 on the root, the screen starts at -192,-114 in client
  // coordinates.
  return screen_.Bounds().MovedBy({-origin_.x, -origin_.y});
}

std::vector<Rect> FormSession::ChildWindowsOnScreen() {
  std::vector<Rect> places;
  for (Window child : windows_.Children(form_)) places.push_back(windows_.Geometry(child));
  return places;
}

RgbImage FormSession::CaptureClient(const Rect& area) const {
  return screen_.Capture(ToRoot(area));
}

void FormSession::TypeKey(Key key, const std::vector<Modifier>& modifiers) {
  std::vector<KeySym> held;
  for (Modifier modifier : modifiers) held.push_back(KeySymOf(modifier));
  input_.TypeKey(KeySymOf(key), held);
}

void FormSession::HoldKey(Key key) { input_.PressKey(KeySymOf(key)); }

void FormSession::LetGoOfKey(Key key) { input_.ReleaseKey(KeySymOf(key)); }

void FormSession::HoldKey(Modifier modifier) { input_.PressKey(KeySymOf(modifier)); }

void FormSession::LetGoOfKey(Modifier modifier) { input_.ReleaseKey(KeySymOf(modifier)); }

bool FormSession::ExposeAndWaitFor(const Rect& area, const RgbImage& expected) {
  desktop_.CoverAndUncover(ToRoot(area));
  return WaitUntilShown(area, expected);
}

bool FormSession::RepaintWholeWindowAndWaitFor(const RgbImage& expected) {
  // Where uncovering makes the program repaint, covering the whole client area is enough;
  // elsewhere the window has to be minimised and restored.
  if (platform_.exposeRepaints) return ExposeAndWaitFor(client_, expected);
  desktop_.MinimiseAndRestore(form_, kTimeout);
  return WaitUntilShown(client_, expected);
}

bool FormSession::CatchUpShowing(const Rect& quietArea, const RgbImage& expected) {
  if (!ExposeAndWaitFor(quietArea, expected)) return false;
  if (platform_.kind != Platform::Kind::Wine) return true;
  // Wine must show the area again after a second exposure too. Each exposure has its own kTimeout,
  // so the call can take about twice that long.
  return ExposeAndWaitFor(quietArea, expected);
}

std::string FormSession::ProgramReport() { return program_->Report(); }

}  // namespace e2e
