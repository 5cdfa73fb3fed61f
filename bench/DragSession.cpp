/*
 * Takes one subject program from launch to exit and checks at each stage that the screen shows
 * what it should. Progress is judged by pixels read from the root window, polled through WaitFor,
 * which also notices a subject that has ended. StartAndWaitForFirstFrame has to come first, since
 * it creates the process and finds the window that the later calls use; GrabRedLine then leaves
 * the left button pressed for the caller to release.
 */
#include "DragSession.h"

#include <iostream>
#include <sstream>
#include <utility>

#include "Desktop.h"
#include "FormLayout.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRow = DragSession::kLineRow;
constexpr int kPrimedColumn = 95;  // the first step, to see the drag has begun

}  // namespace

// The subject and the picture are kept by reference, so both must outlive the session.
DragSession::DragSession(const DragSubject& subject, e2e::Environment environment,
                         const std::string& displayName, const e2e::Rect& clientOnRoot,
                         const e2e::RgbImage& picture)
    : subject_(subject),
      environment_(std::move(environment)),
      clientOnRoot_(clientOnRoot),
      picture_(picture),
      connection_(displayName),
      screen_(connection_.Get()),
      windows_(connection_.Get()),
      input_(connection_.Get()) {
  // The subject is sent to the same display that this session's own connection reads and sends
  // input to.
  environment_.Set("DISPLAY", displayName);
}

double DragSession::StartAndWaitForFirstFrame() {
  const e2e::Rect image1 = e2e::form::kImage1.MovedBy(clientOnRoot_.TopLeft());
  // The picture arrives in one copy, so its middle row tells when it is
  // there; reading the whole picture would take longer than a poll should.
  const int middle = image1.height / 2;
  const e2e::Rect middleRow{image1.x, image1.y + middle, image1.width, 1};
  const e2e::RgbImage expectedRow = picture_.Crop({0, middle, image1.width, 1});
  // If the row matched already, the wait below would succeed at its first poll and report a
  // start-up time close to zero.
  if (screen_.Capture(middleRow).Pixels() == expectedRow.Pixels())
    throw std::runtime_error("the picture shows at Image1's place before " + subject_.name +
                             " starts: is an earlier window still open?");
  const auto start = Clock::now();
  // Standard error goes to a temporary file so that Failure can quote it.
  process_ = std::make_unique<e2e::ChildProcess>(subject_.command, environment_,
                                                 e2e::ChildOutput{"/dev/null", stderr_.Path()});
  WaitFor(
      [&] {
        return screen_.Capture(middleRow).Pixels() == expectedRow.Pixels() &&
               (!subject_.showsCaption || CaptionShows());
      },
      subject_.showsCaption ? "show its picture at Image1's place and Button1's caption"
                            : "show its picture at Image1's place",
      std::chrono::microseconds(200));
  const double milliseconds =
      std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  // Only one row has been compared so far; the whole picture is checked after the time is taken,
  // so the slower capture does not count.
  if (screen_.Capture(image1).Pixels() != picture_.Pixels())
    throw Failure("shows something else than its picture at Image1's place");
  window_ = windows_.WaitForTopLevel(subject_.windowTitle, std::chrono::minutes(1));
  const e2e::Rect place = windows_.Geometry(window_);
  // Root adds this rectangle's corner to every client point, so with the window elsewhere each
  // press and pixel read would miss its target.
  if (!(place == clientOnRoot_)) {
    std::ostringstream message;
    message << "shows its client area " << place << ", not " << clientOnRoot_
            << " (is a window manager running on the display?)";
    throw Failure(message.str());
  }
  return milliseconds;
}

void DragSession::GrabRedLine() {
  if (subject_.clickDrawLinesFirst) input_.Click(Root(e2e::form::kButton1.Centre()));
  // The click is handled by another process in its own time; a press sent before the line is drawn
  // would find no red pixel to grab.
  WaitFor([&] { return RedAt(e2e::form::kRedColumn); }, "show the red line",
          std::chrono::milliseconds(1));
  input_.MoveTo(Root({e2e::form::kRedColumn, kRow}));
  input_.Press(e2e::MouseButton::Left);
  input_.MoveTo(Root({kPrimedColumn, kRow}));
  // Red in column 95 shows that the press took hold, so the motions that follow are real drag
  // steps.
  WaitFor([&] { return RedAt(kPrimedColumn); }, "move the red line when it is dragged",
          std::chrono::milliseconds(1));
}

void DragSession::Close() {
  e2e::Desktop(connection_.Get()).SendDeleteWindow(window_);
  const auto status = process_->WaitForExit(std::chrono::seconds(10));
  // An unclean end is only reported, not thrown, so figures already taken are kept. An empty
  // status means the subject was still running after ten seconds, and only then is it stopped.
  if (!status || !status->exitedNormally || status->code != 0)
    std::cerr << subject_.name << " did not close cleanly: "
              << (status ? "it ended with an unexpected status" : "it was still running") << '\n';
  if (!status) process_->Stop(std::chrono::seconds(1));
}

bool DragSession::RedAt(int column) const {
  return screen_.Pixel(Root({column, kRow})) == e2e::form::kPureRed;
}

// Dark text inside the button's face, clear of its bevel and focus mark.
bool DragSession::CaptionShows() const {
  // Taken off on each side: a button of 75 by 25 would leave 63 by 13 pixels to search.
  constexpr int kInset = 6;
  const e2e::Rect button = e2e::form::kButton1.MovedBy(clientOnRoot_.TopLeft());
  const e2e::RgbImage face = screen_.Capture({button.x + kInset, button.y + kInset,
                                              button.width - 2 * kInset, button.height - 2 * kInset});
  // All three channels must be below 128, so a mid-grey of 128 or a strong single colour does not
  // pass for text.
  for (const e2e::Rgb& pixel : face.Pixels())
    if (pixel.red < 128 && pixel.green < 128 && pixel.blue < 128) return true;
  return false;
}

std::runtime_error DragSession::Failure(const std::string& what) const {
  std::string message = subject_.name + " " + what;
  const std::string errors = stderr_.Contents();
  if (!errors.empty()) message += "; its standard error:\n" + errors;
  return std::runtime_error(message);
}

}  // namespace bench
