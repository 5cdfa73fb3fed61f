#include "FormSession.h"

#include <sstream>
#include <stdexcept>

#include "FormLayout.h"
#include "WaitUntil.h"

namespace e2e {

namespace {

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
  for (int y = 0; y < expected.Height(); ++y)
    for (int x = 0; x < expected.Width(); ++x)
      if (form::kButton1.Contains({area.x + x, area.y + y})) expected.Set(x, y, shown.At(x, y));
  return expected;
}

// The virtual display's root window is black.
constexpr Rgb kUnpainted{0, 0, 0};
constexpr Point kBackgroundSpot{10, 10};

// Part of Image1 far from the scene, used to see that the program caught up.
constexpr Rect kCatchUpArea{628, 152, 40, 40};

}  // namespace

FormSession::FormSession(const std::string& executable)
    : FormSession(std::vector<std::string>{executable}) {}

FormSession::FormSession(const std::vector<std::string>& command)
    : FormSession(command, Launch::AsGiven, Platform::Current()) {}

FormSession::FormSession(const ProgramFiles& program)
    : FormSession(program, Platform::Current()) {}

FormSession::FormSession(const ProgramFiles& program, const Platform& platform)
    : FormSession(platform.Command(program), Launch::OnPlatform, platform) {}

FormSession::FormSession(const std::vector<std::string>& command, Launch launch,
                         const Platform& platform)
    : platform_(platform),
      program_(command, ProgramEnvironment(display_.Name(), launch, platform)),
      connection_(display_.Name()),
      screen_(connection_.Get()),
      windows_(connection_.Get()),
      desktop_(connection_.Get()),
      input_(connection_.Get()) {
  AwaitForm();
}

Environment FormSession::ProgramEnvironment(const std::string& display, Launch launch,
                                            const Platform& platform) {
  Environment environment = Environment::Inherited().Set("DISPLAY", display);
  if (launch == Launch::AsGiven) return environment;
  return platform.ProgramEnvironment(environment);
}

void FormSession::AwaitForm() {
  std::optional<Window> found;
  if (!WaitWhileRunning([&] { return (found = windows_.FindTopLevel(form::kTitle)).has_value(); }))
    throw StartFailure(std::string("showed a window named ") + form::kTitle);
  form_ = *found;
  origin_ = windows_.Geometry(form_).TopLeft();
  const Rect onRoot = platform_.ClientOnRoot(form::kPlaceOnRoot);
  client_ = {0, 0, onRoot.width, onRoot.height};
  if (!WaitWhileRunning([this] { return Painted(); }))
    throw StartFailure("painted Image1 and Button1");
  if (!WaitUntilSettled()) throw StartFailure("finished painting its window");
}

bool FormSession::WaitWhileRunning(const std::function<bool()>& shown) {
  bool seen = false;
  WaitUntil([&] { return (seen = shown()) || !program_.IsRunning(); }, kTimeout);
  return seen;
}

bool FormSession::WaitUntilSettled() {
  RgbImage previous = CaptureClient();
  return WaitUntil(
      [&] {
        RgbImage current = CaptureClient();
        const bool same = SamePixels(previous, current);
        previous = std::move(current);
        return same;
      },
      kTimeout);
}

std::runtime_error FormSession::StartFailure(const std::string& awaited) {
  std::ostringstream message;
  if (const auto status = program_.WaitForExit(std::chrono::milliseconds(0)))
    message << "the program ended (" << *status << ") before it " << awaited;
  else
    message << "the program had not " << awaited << " after " << kTimeout.count() << " ms";
  const std::string errors = program_.StandardError();
  if (!errors.empty()) message << "; its standard error:\n" << errors;
  return std::runtime_error(message.str());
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
  return ClientPixel(kBackgroundSpot) == platform_.buttonFace && drawn(form::kImage1) &&
         drawn(form::kButton1);
}

RgbImage FormSession::CaptureClient(const Rect& area) const {
  return screen_.Capture(ToRoot(area));
}

RgbImage FormSession::CaptureClient() const { return CaptureClient(client_); }

void FormSession::ClickDrawLines() { input_.Click(ToRoot(form::kButton1.Centre())); }

bool FormSession::ShowsLines(int redColumn, int blueColumn) const {
  const int length = form::kLineLastRow - form::kLineFirstRow + 1;
  return IsAll(CaptureClient({redColumn, form::kLineFirstRow, 1, length}), form::kPureRed) &&
         IsAll(CaptureClient({blueColumn, form::kLineFirstRow, 1, length}), form::kPureBlue);
}

bool FormSession::WaitForLines(int redColumn, int blueColumn) {
  return WaitWhileRunning([&] { return ShowsLines(redColumn, blueColumn); });
}

bool FormSession::ExposeAndWaitFor(const Rect& area, const RgbImage& expected) {
  desktop_.CoverAndUncover(ToRoot(area));
  return WaitUntilShown(area, expected);
}

bool FormSession::RepaintWholeWindowAndWaitFor(const RgbImage& expected) {
  if (platform_.exposeRepaints) return ExposeAndWaitFor(client_, expected);
  desktop_.MinimiseAndRestore(form_, kTimeout);
  return WaitUntilShown(client_, expected);
}

bool FormSession::WaitUntilShown(const Rect& area, const RgbImage& expected) {
  return WaitWhileRunning([&] {
    const RgbImage shown = CaptureClient(area);
    return SamePixels(shown, WithButton1AsShown(expected, area, shown));
  });
}

void FormSession::WaitUntilProgramCaughtUp() {
  // Events reach the program in the order they were made, so once it has
  // repainted after the uncovering it has handled everything before it.
  if (!ExposeAndWaitFor(kCatchUpArea, CaptureClient(kCatchUpArea)))
    throw std::runtime_error("the program did not repaint a covered part of Image1");
}

}  // namespace e2e
