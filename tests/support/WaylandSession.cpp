/*
 * Runs the program on a sway compositor of the session's own, reached directly or through a
 * filtering socket, and turns client coordinates into screen ones for input and captures.
 * Construction starts the compositor, then the filter if one is wanted, then the program, and last
 * waits for a painted form, which first fills origin_ and client_. Pointer moves and captures add
 * origin_ as last read, so it must be read again once the window has moved. The repaint and
 * catch-up calls let the program go idle before they compare pixels.
 */
#include "WaylandSession.h"

#include <linux/input-event-codes.h>

#include <stdexcept>

#include "FormLayout.h"
#include "ClientIdle.h"
#include "WaitUntil.h"

namespace e2e {

namespace {

const char* const kAppId = "org.quenstrel.Quenstrel";
// Painted expects the bare form's colour at this client point, so it must stay clear of the
// controls.
constexpr Point kBackgroundSpot{10, 10};
const char* const kFilteredDisplay = "wayland-without-decorations";
// The title bar libdecor's cairo plugin (Debian 12: 0.1.1) draws.
constexpr int kLibdecorTitleBar = 24;

unsigned EvdevKey(Key key) {
  switch (key) {
    case Key::Enter: return KEY_ENTER;
    case Key::Space: return KEY_SPACE;
    case Key::Escape: return KEY_ESC;
    case Key::Tab: return KEY_TAB;
  }
  throw std::invalid_argument("no such key");
}

unsigned EvdevKey(Modifier modifier) {
  switch (modifier) {
    case Modifier::Control: return KEY_LEFTCTRL;
    case Modifier::Shift: return KEY_LEFTSHIFT;
    case Modifier::Alt: return KEY_LEFTALT;
  }
  throw std::invalid_argument("no such modifier");
}

}  // namespace

WaylandSession::WaylandSession(const ProgramFiles& program)
    : WaylandSession(std::vector<std::string>{program.native}) {}

WaylandSession::WaylandSession(const std::vector<std::string>& command, int scale)
    : WaylandSession(command, scale, Decorations::ByCompositor) {}

WaylandSession::WaylandSession(const std::vector<std::string>& command, int scale, Decorations decorations)
    : decorations_(decorations),
      compositor_(scale),
      input_(compositor_),
      screen_(compositor_) {
  Environment environment = compositor_.ForClients(Environment::Inherited());
  if (decorations != Decorations::ByCompositor) {
    // The filter's socket must exist before the program starts. It is made in the compositor's
    // runtime directory because Wayland clients look up a relative WAYLAND_DISPLAY there.
    filter_.emplace(compositor_.RuntimeDir() + "/" + kFilteredDisplay, compositor_.SocketPath(),
                    "zxdg_decoration_manager_v1");
    environment.Set("WAYLAND_DISPLAY", kFilteredDisplay);
  }
  program_.emplace(command, environment);
  // If this throws, the members already built are destroyed in reverse order of declaration: the
  // program first, then the filter, and the compositor after them.
  AwaitForm();
}

Rect WaylandSession::WindowOnScreen() const { return compositor_.ContentOf(kAppId, form::kTitle); }

// libdecor's frame sets the window's geometry to the content and the title
// bar above it; its subsurfaces (the shadow around) lie outside.
Rect WaylandSession::ContentOnScreen() const {
  Rect window = WindowOnScreen();
  // A 300 x 224 window at y 50 gives a 300 x 200 content at y 74. An empty rectangle passes
  // through unchanged, since AwaitForm takes width 0 to mean not shown yet.
  if (decorations_ == Decorations::ByLibdecor && window.width > 0)
    window = {window.x, window.y + kLibdecorTitleBar, window.width, window.height - kLibdecorTitleBar};
  return window;
}

void WaylandSession::AwaitForm() {
  Rect content{};
  if (!WaitWhileRunning([&] { return (content = ContentOnScreen()).width > 0; }))
    throw StartFailure(std::string("showed a window titled ") + form::kTitle);
  // sway may show the window tiled first and float it a moment later.
  if (!WaitWhileRunning([&] {
        // Place and size are read again on each try, so that Painted does not go on capturing
        // where the window was before it floated.
        content = ContentOnScreen();
        origin_ = content.TopLeft();
        client_ = {0, 0, content.width, content.height};
        return Painted();
      }))
    throw StartFailure("painted Image1 and Button1");
  // One differing pixel in each control satisfies Painted, which can happen in the middle of a
  // paint, so the picture must also stop changing. The settled image itself is not used.
  RgbImage settled;
  if (!WaitUntilSettled(settled)) throw StartFailure("finished painting its window");
}

bool WaylandSession::Painted() const {
  const auto drawn = [this](const Rect& control) {
    for (Rgb pixel : CaptureClient(control).Pixels())
      if (pixel != Platform::Wayland().buttonFace) return true;
    return false;
  };
  return ClientPixel(kBackgroundSpot) == Platform::Wayland().buttonFace && drawn(form::kImage1) &&
         drawn(form::kButton1);
}

std::runtime_error WaylandSession::StartFailure(const std::string& awaited) {
  return program_->StartFailure(awaited, kTimeout);
}

Rect WaylandSession::ClientOnScreen() { return ContentOnScreen(); }

// With the client area at (200, 150) on the screen, the screen's top left is (-200, -150) in
// client coordinates.
Rect WaylandSession::ScreenInClient() { return {-origin_.x, -origin_.y, 1280, 1024}; }

// The program's one window's title, whatever it is.
std::string WaylandSession::FormCaption() {
  const std::vector<std::string> titles = compositor_.TitlesOf(kAppId);
  return titles.empty() ? "" : titles.front();
}

RgbImage WaylandSession::CaptureClient(const Rect& area) const { return screen_.Capture(area.MovedBy(origin_)); }

void WaylandSession::FocusForm() {
  // sway matches the title as a regular expression; the anchors keep out windows whose title
  // merely contains the form's.
  compositor_.Command(std::string("[app_id=\"") + kAppId + "\" title=\"^" + form::kTitle + "$\"] focus");
}

unsigned WaylandSession::EvdevKeyOf(Key key) { return EvdevKey(key); }

unsigned WaylandSession::EvdevKeyOf(Modifier modifier) { return EvdevKey(modifier); }

void WaylandSession::TypeKey(Key key, const std::vector<Modifier>& modifiers) {
  // Modifiers go down in the given order and come up in reverse: Control and Shift with Tab gives
  // Control down, Shift down, Tab down and up, Shift up, Control up.
  for (Modifier modifier : modifiers) input_.PressKey(EvdevKey(modifier));
  input_.PressKey(EvdevKey(key));
  input_.ReleaseKey(EvdevKey(key));
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) input_.ReleaseKey(EvdevKey(*it));
}

// Through the socket without xdg-decoration, the forwarding may lag on a
// busy machine: what the compositor sent has reached the program, and what
// the program answered has reached the compositor, before either counts.
void WaylandSession::WaitUntilIdle() {
  const auto forwarded = [this] {
    if (filter_ && !WaitUntil([this] { return filter_->AllForwarded(); }, kTimeout, std::chrono::milliseconds(1)))
      throw std::runtime_error("the socket without xdg-decoration did not pass everything on in time");
  };
  // The compositor must have handled the input before the filter is asked, or the filter could
  // report everything forwarded while events are still to come.
  if (filter_) input_.RoundTrip();
  forwarded();
  if (!WaitUntilClientIdle(program_->Pid(), input_, kTimeout))
    throw std::runtime_error("the program did not go idle in time");
  forwarded();
  if (filter_) input_.RoundTrip();
}

bool WaylandSession::ExposeAndWaitFor(const Rect& area, const RgbImage& expected) {
  WaitUntilIdle();
  return WaitUntilShown(area, expected);
}

bool WaylandSession::RepaintWholeWindowAndWaitFor(const RgbImage& expected) {
  const std::string window = std::string("[app_id=\"") + kAppId + "\" title=\"^" + form::kTitle + "$\"] ";
  const Rect before = ClientOnScreen();
  const Rect outer = compositor_.OuterOf(kAppId, form::kTitle);
  const auto size = [&](int width, int height) {
    compositor_.Command(window + "resize set width " + std::to_string(width) + " px height " +
                        std::to_string(height) + " px");
    // Without a wait after each size, the second could follow before the program had drawn the
    // wider one.
    WaitUntilIdle();
  };
  size(outer.width + 8, outer.height);
  size(outer.width, outer.height);
  // sway keeps a resized window's centre: put it back where it was.
  compositor_.Command(window + "move absolute position " + std::to_string(outer.x) + " " + std::to_string(outer.y));
  WaitUntilIdle();
  // CaptureClient works from origin_, which is not read again here, so the window has to be back
  // at exactly the same place before its pixels are compared.
  if (!(ClientOnScreen() == before))
    throw std::runtime_error("the window did not get its place and size back after the repaint's resize");
  return WaitUntilShown(client_, expected);
}

bool WaylandSession::CatchUpShowing(const Rect& quietArea, const RgbImage& expected) {
  WaitUntilIdle();
  return WaitUntilShown(quietArea, expected);
}

}  // namespace e2e
