#include "DragRun.h"

#include <X11/extensions/XTest.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "Desktop.h"
#include "Environment.h"
#include "FormLayout.h"
#include "ProcessFigures.h"
#include "Screen.h"
#include "TemporaryFile.h"
#include "UserInput.h"
#include "Windows.h"
#include "XConnection.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;
using e2e::Point;

constexpr std::chrono::seconds kTimeout{60};
constexpr int kRow = 200;            // on both lines, inside the picture copy
constexpr int kPrimedColumn = 95;    // the untimed first step, to see the drag has begun
constexpr int kSwing[2] = {80, 81};  // the timed steps alternate, so each one moves the line
constexpr int kFinalColumn = 70;     // the last step's column: it shows only once all are done

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

class DragRun {
 public:
  DragRun(const DragSubject& subject, const std::string& displayName, const e2e::RgbImage& picture)
      : subject_(subject),
        picture_(picture),
        displayName_(displayName),
        environment_(e2e::Environment::Inherited().Set("DISPLAY", displayName)),
        connection_(displayName),
        screen_(connection_.Get()),
        windows_(connection_.Get()),
        input_(connection_.Get()) {}

  RunFigures Measure(int motions) {
    RunFigures figures;
    figures.startUpMilliseconds = StartAndWaitForFirstFrame();
    GrabRedLine();
    const double cpuBefore = e2e::CpuSeconds(process_->Pid());
    const double milliseconds = DragAndWaitForFinalColumn(motions);
    figures.cpuMicrosecondsPerStep = (e2e::CpuSeconds(process_->Pid()) - cpuBefore) * 1e6 / motions;
    figures.stepMicroseconds = milliseconds * 1000.0 / motions;
    figures.stepsPerSecond = motions / (milliseconds / 1000.0);
    figures.peakResidentKiB = e2e::PeakResidentKiB(process_->Pid());
    Close();
    return figures;
  }

  RequestFigures CountRequests(int motions) {
    StartAndWaitForFirstFrame();
    GrabRedLine();
    RequestCounter counter(displayName_);
    counter.Start(window_);
    DragAndWaitForFinalColumn(motions);
    RequestFigures figures;
    figures.motionsSent = motions;
    figures.tally = counter.Stop();
    Close();
    return figures;
  }

 private:
  static Point Root(Point client) { return client + e2e::form::kPlaceOnRoot.TopLeft(); }

  double StartAndWaitForFirstFrame() {
    const e2e::Rect image1 = e2e::form::kImage1.MovedBy(e2e::form::kPlaceOnRoot.TopLeft());
    // The picture arrives in one copy, so its middle row tells when it is
    // there; reading the whole picture would take longer than a poll should.
    const int middle = image1.height / 2;
    const e2e::Rect middleRow{image1.x, image1.y + middle, image1.width, 1};
    const e2e::RgbImage expectedRow = picture_.Crop({0, middle, image1.width, 1});
    const auto start = Clock::now();
    process_ = std::make_unique<e2e::ChildProcess>(subject_.command, environment_,
                                                   e2e::ChildOutput{"/dev/null", stderr_.Path()});
    WaitFor([&] { return screen_.Capture(middleRow).Pixels() == expectedRow.Pixels(); },
            "show its picture at Image1's place", std::chrono::microseconds(200));
    const double milliseconds = Milliseconds(Clock::now() - start);
    if (screen_.Capture(image1).Pixels() != picture_.Pixels())
      throw Failure("shows something else than its picture at Image1's place");
    window_ = windows_.WaitForTopLevel(subject_.windowTitle, kTimeout);
    return milliseconds;
  }

  void GrabRedLine() {
    if (subject_.clickDrawLinesFirst) input_.Click(Root(e2e::form::kButton1.Centre()));
    WaitFor([&] { return RedAt(e2e::form::kRedColumn); }, "show the red line",
            std::chrono::milliseconds(1));
    input_.MoveTo(Root({e2e::form::kRedColumn, kRow}));
    input_.Press(e2e::MouseButton::Left);
    input_.MoveTo(Root({kPrimedColumn, kRow}));
    WaitFor([&] { return RedAt(kPrimedColumn); }, "move the red line when it is dragged",
            std::chrono::milliseconds(1));
  }

  double DragAndWaitForFinalColumn(int motions) {
    Display* display = connection_.Get();
    const int screen = DefaultScreen(display);
    const int y = Root({0, kRow}).y;
    const auto start = Clock::now();
    for (int i = 0; i < motions; ++i) {
      const int column = i + 1 == motions ? kFinalColumn : kSwing[i % 2];
      XTestFakeMotionEvent(display, screen, Root({column, 0}).x, y, CurrentTime);
    }
    XFlush(display);
    WaitFor([&] { return RedAt(kFinalColumn); }, "show the last drag step",
            std::chrono::microseconds(100));
    const double milliseconds = Milliseconds(Clock::now() - start);
    input_.Release(e2e::MouseButton::Left);
    return milliseconds;
  }

  void Close() {
    e2e::Desktop(connection_.Get()).SendDeleteWindow(window_);
    const auto status = process_->WaitForExit(std::chrono::seconds(10));
    if (!status || !status->exitedNormally || status->code != 0)
      std::cerr << subject_.name << " did not close cleanly: "
                << (status ? "it ended with an unexpected status" : "it was still running")
                << '\n';
    if (!status) process_->Stop(std::chrono::seconds(1));
  }

  bool RedAt(int column) {
    return screen_.Pixel(Root({column, kRow})) == e2e::form::kPureRed;
  }

  template <class Predicate, class Interval>
  void WaitFor(Predicate&& done, const std::string& what, Interval interval) {
    const auto deadline = Clock::now() + kTimeout;
    while (!done()) {
      if (!process_->IsRunning()) throw Failure("ended before it would " + what);
      if (Clock::now() > deadline) throw Failure("did not " + what + " in time");
      std::this_thread::sleep_for(interval);
    }
  }

  std::runtime_error Failure(const std::string& what) {
    std::string message = subject_.name + " " + what;
    const std::string errors = stderr_.Contents();
    if (!errors.empty()) message += "; its standard error:\n" + errors;
    return std::runtime_error(message);
  }

  const DragSubject& subject_;
  const e2e::RgbImage& picture_;
  std::string displayName_;
  e2e::Environment environment_;
  e2e::XConnection connection_;
  e2e::Screen screen_;
  e2e::Windows windows_;
  e2e::UserInput input_;
  e2e::TemporaryFile stderr_{"drag-benchmark-stderr"};
  std::unique_ptr<e2e::ChildProcess> process_;
  Window window_ = None;
};

}  // namespace

RunFigures MeasureDrag(const DragSubject& subject, const std::string& displayName, int motions,
                       const e2e::RgbImage& picture) {
  return DragRun(subject, displayName, picture).Measure(motions);
}

RequestFigures CountDragRequests(const DragSubject& subject, const std::string& displayName,
                                 int motions, const e2e::RgbImage& picture) {
  return DragRun(subject, displayName, picture).CountRequests(motions);
}

}  // namespace bench
