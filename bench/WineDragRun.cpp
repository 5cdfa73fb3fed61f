#include "WineDragRun.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "DragSession.h"
#include "FormLayout.h"
#include "Platform.h"
#include "ProcessFigures.h"
#include "ProcessUsage.h"

namespace bench {

namespace {

using e2e::Point;
using e2e::Rect;

// The timed steps alternate, so each one moves the line.
constexpr int kSwing[2] = {80, 81};
// A step shows within a millisecond or so: poll often, each poll being one
// small round trip to the X server.
constexpr std::chrono::microseconds kStepPoll{20};

class WineDragRun {
 public:
  WineDragRun(const DragSubject& subject, WineSession& wine, const std::string& displayName,
              const e2e::RgbImage& picture)
      : subject_(subject),
        wine_(wine),
        // Without a window manager Wine's X window is the client area alone.
        session_(subject, wine.ForWine(displayName), displayName,
                 e2e::Platform::Wine().ClientOnRoot(e2e::form::kPlaceOnRoot), picture) {}

  WineRunFigures Measure(ServerStart server, int steps) {
    WineRunFigures figures;
    figures.server = server;
    const std::optional<pid_t> earlierServer = wine_.ServerPid();
    if (server == ServerStart::Cold && earlierServer) wine_.StopServer();
    if (server == ServerStart::Warm && !earlierServer)
      throw std::runtime_error("no wineserver was up for the warm start of " + subject_.name);
    figures.startUpMilliseconds = session_.StartAndWaitForFirstFrame();
    const pid_t serverPid = ServerOfThisRun(server, earlierServer);
    session_.GrabRedLine();

    const pid_t programPid = session_.Pid();
    const double programCpuBefore = CpuSecondsOfAllThreads(programPid);
    const double serverCpuBefore = CpuSecondsOfAllThreads(serverPid);
    for (int step = 0; step < steps; ++step)
      figures.stepMicroseconds.push_back(TimeOneStep(kSwing[step % 2], kSwing[(step + 1) % 2]));
    const double perStep = 1e6 / steps;
    figures.programCpuMicrosecondsPerStep =
        (CpuSecondsOfAllThreads(programPid) - programCpuBefore) * perStep;
    figures.serverCpuMicrosecondsPerStep =
        (CpuSecondsOfAllThreads(serverPid) - serverCpuBefore) * perStep;
    session_.Input().Release(e2e::MouseButton::Left);

    figures.programPeakResidentKiB = PeakResidentKiB(programPid, "the program");
    figures.serverPeakResidentKiB = PeakResidentKiB(serverPid, "the wineserver");
    session_.Close();
    return figures;
  }

 private:
  // The server the program runs with: after a warm start, the one that was up.
  pid_t ServerOfThisRun(ServerStart server, std::optional<pid_t> earlierServer) {
    const std::optional<pid_t> now = wine_.ServerPid();
    if (!now) throw session_.Failure("runs without a wineserver that can be found");
    if (server == ServerStart::Warm && now != earlierServer)
      throw session_.Failure("started a wineserver of its own: the warm one had ended");
    return *now;
  }

  long PeakResidentKiB(pid_t pid, const std::string& whose) {
    const long kib = e2e::PeakResidentKiB(pid);
    if (kib < 0) throw session_.Failure("ran with " + whose + " gone before its memory was read");
    return kib;
  }

  // One motion to `column`, timed until the red line shows there and no
  // longer at `previous`.
  double TimeOneStep(int column, int previous) {
    const Point target = session_.Root({column, DragSession::kLineRow});
    const int left = std::min(column, previous);
    const Rect both{session_.Root({left, 0}).x, target.y, std::abs(column - previous) + 1, 1};
    const auto start = std::chrono::steady_clock::now();
    // Not MoveTo: its XSync would add a round trip to each step's time.
    session_.Input().QueueMoveTo(target);
    session_.Input().Flush();
    session_.WaitFor(
        [&] {
          const e2e::RgbImage row = session_.Screen().Capture(both);
          return row.At(column - left, 0) == e2e::form::kPureRed &&
                 row.At(previous - left, 0) != e2e::form::kPureRed;
        },
        "show a drag step", kStepPoll);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
  }

  const DragSubject& subject_;
  WineSession& wine_;
  DragSession session_;
};

}  // namespace

WineRunFigures MeasureWineDrag(const DragSubject& subject, WineSession& wine, ServerStart server,
                               const std::string& displayName, int steps,
                               const e2e::RgbImage& picture) {
  return WineDragRun(subject, wine, displayName, picture).Measure(server, steps);
}

}  // namespace bench
