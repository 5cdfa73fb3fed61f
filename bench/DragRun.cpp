/*
 * Runs a subject program through a real drag on an X display and turns the result into figures.
 * The order is fixed: start, first frame, grab of the red line, a burst of XTest motions, then a
 * wait until red shows in the last motion's column. Timing and request counting use the same drag
 * but separate launches, so recording does not weigh on the timed steps. Process figures are read
 * while the subject still runs, before the session closes it.
 */
#include "DragRun.h"

#include <X11/extensions/XTest.h>

#include <chrono>
#include <string>

#include "DragSession.h"
#include "Environment.h"
#include "FormLayout.h"
#include "ProcessFigures.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;
using e2e::Point;

constexpr int kRow = DragSession::kLineRow;
constexpr int kSwing[2] = {80, 81};  // the timed steps alternate, so each one moves the line
constexpr int kFinalColumn = 70;     // the last step's column: it shows only once all are done

// A flood of motions through a subject on X11, where every motion event is
// one drag step.
class DragRun {
 public:
  DragRun(const DragSubject& subject, const std::string& displayName, const e2e::RgbImage& picture)
      : displayName_(displayName),
        session_(subject, e2e::Environment::Inherited(), displayName, e2e::form::kPlaceOnRoot,
                 picture) {}

  // Needs at least one motion: the results are divided by the count, and with none no event would
  // reach the final column. As an example, 1000 motions in 50 ms give 50 microseconds per step and
  // 20000 steps per second.
  RunFigures Measure(int motions) {
    RunFigures figures;
    figures.startUpMilliseconds = session_.StartAndWaitForFirstFrame();
    session_.GrabRedLine();
    // Read after the grab, so the CPU time of start-up and of the first drag step stays out of the
    // difference.
    const double cpuBefore = e2e::CpuSeconds(session_.Pid());
    const double milliseconds = DragAndWaitForFinalColumn(motions);
    figures.cpuMicrosecondsPerStep = (e2e::CpuSeconds(session_.Pid()) - cpuBefore) * 1e6 / motions;
    figures.stepMicroseconds = milliseconds * 1000.0 / motions;
    figures.stepsPerSecond = motions / (milliseconds / 1000.0);
    figures.peakResidentKiB = e2e::PeakResidentKiB(session_.Pid());
    session_.Close();
    return figures;
  }

  RequestFigures CountRequests(int motions) {
    session_.StartAndWaitForFirstFrame();
    session_.GrabRedLine();
    RequestCounter counter(displayName_);
    // Counting begins only once the line is held and ends before Close, which leaves the requests
    // of start-up, grab and closing out of the tally.
    counter.Start(session_.TopLevel());
    DragAndWaitForFinalColumn(motions);
    RequestFigures figures;
    figures.motionsSent = motions;
    figures.tally = counter.Stop();
    session_.Close();
    return figures;
  }

 private:
  double DragAndWaitForFinalColumn(int motions) {
    Display* display = session_.Connection();
    const int screen = DefaultScreen(display);
    const int y = session_.Root({0, kRow}).y;
    const auto start = Clock::now();
    for (int i = 0; i < motions; ++i) {
      // Five motions go to columns 80, 81, 80, 81, 70; a single one goes straight to 70.
      const int column = i + 1 == motions ? kFinalColumn : kSwing[i % 2];
      XTestFakeMotionEvent(display, screen, session_.Root({column, 0}).x, y, CurrentTime);
    }
    // Sends the motions Xlib still buffers before the polling starts.
    XFlush(display);
    session_.WaitFor([&] { return RedAt(kFinalColumn); }, "show the last drag step",
                     std::chrono::microseconds(100));
    const double milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // The button is let go after the clock has been read, so the release is not part of the time.
    session_.Input().Release(e2e::MouseButton::Left);
    return milliseconds;
  }

  bool RedAt(int column) {
    return session_.Screen().Pixel(session_.Root({column, kRow})) == e2e::form::kPureRed;
  }

  std::string displayName_;
  DragSession session_;
};

}  // namespace

RunFigures MeasureDrag(const DragSubject& subject, const std::string& displayName, int motions,
                       const e2e::RgbImage& picture) {
  return DragRun(subject, displayName, picture).Measure(motions);
}

double MeasureStartUp(const DragSubject& subject, const std::string& displayName,
                      const e2e::RgbImage& picture) {
  DragSession session(subject, e2e::Environment::Inherited(), displayName, e2e::form::kPlaceOnRoot,
                      picture);
  const double milliseconds = session.StartAndWaitForFirstFrame();
  session.Close();
  return milliseconds;
}

RequestFigures CountDragRequests(const DragSubject& subject, const std::string& displayName,
                                 int motions, const e2e::RgbImage& picture) {
  return DragRun(subject, displayName, picture).CountRequests(motions);
}

}  // namespace bench
