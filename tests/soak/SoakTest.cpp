// The soak: QUENSTREL_SOAK_STEPS drag steps (default 1,000,000) through the
// real program, sent in rounds of motion events as fast as XTest takes
// them, each round waited for until its last step shows. Peak resident
// memory is printed at 10^4, 10^5 and 10^6 steps; the run must end with the
// right scene, a clean exit and nothing on standard error (in a sanitizer
// build: no report of AddressSanitizer, UndefinedBehaviorSanitizer or
// LeakSanitizer).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "DragScene.h"
#include "FormLayout.h"
#include "FormSession.h"
#include "PictureFile.h"
#include "ProcessFigures.h"
#include "WaitUntil.h"

using namespace e2e;

namespace {

constexpr long kDefaultSteps = 1000000;
// Small rounds keep the backlog of queued motions, and the memory it takes, small.
constexpr long kStepsPerRound = 1000;
constexpr long kCheckpoints[] = {10000, 100000, 1000000};
constexpr int kRow = 200;
constexpr int kSwing[2] = {80, 81};  // the steps of a round alternate, so each one moves the line
constexpr int kRoundEnd[2] = {70, 69};  // where a round's last step puts it: shown only once all are done
constexpr std::chrono::minutes kRoundTimeout{2};
// In a sanitizer build the leak check at exit takes a while.
constexpr std::chrono::minutes kExitTimeout{2};

long StepsWanted() {
  const char* text = std::getenv("QUENSTREL_SOAK_STEPS");
  if (!text) return kDefaultSteps;
  const long steps = std::atol(text);
  return steps >= kStepsPerRound ? steps / kStepsPerRound * kStepsPerRound : kStepsPerRound;
}

class Soak {
 public:
  Soak() : session_(QUENSTREL_PROGRAM) {}

  FormSession& Session() { return session_; }

  void GrabRedLine() {
    session_.ClickDrawLines();
    ASSERT_TRUE(session_.WaitForLines(form::kRedColumn, form::kBlueColumn)) << "after \"Draw Lines\"";
    session_.Input().MoveTo(session_.ToRoot(Point{form::kRedColumn, kRow}));
    session_.Input().Press(MouseButton::Left);
  }

  // Sends one round of steps and waits until its last one shows.
  bool Round(long round) {
    UserInput& input = session_.Input();
    const int end = kRoundEnd[round % 2];
    for (long i = 0; i < kStepsPerRound; ++i) {
      const int column = i + 1 == kStepsPerRound ? end : kSwing[i % 2];
      input.QueueMoveTo(session_.ToRoot(Point{column, kRow}));
    }
    input.Flush();
    lastColumn_ = end;
    return WaitUntil([&] { return session_.ClientPixel({end, kRow}) == form::kPureRed; }, kRoundTimeout,
                     std::chrono::milliseconds(1));
  }

  int LastColumn() const { return lastColumn_; }
  // Where the step before a round's last one put the line.
  int TrailColumn() const { return kSwing[(kStepsPerRound - 2) % 2]; }

 private:
  FormSession session_;
  int lastColumn_ = form::kRedColumn;
};

TEST(Soak, AMillionDragStepsLeaveTheRightSceneAndMemoryFlat) {
  const long steps = StepsWanted();
  Soak soak;
  ASSERT_NO_FATAL_FAILURE(soak.GrabRedLine());
  const pid_t pid = soak.Session().Program().Pid();

  std::cout << "Soak: " << steps << " drag steps in rounds of " << kStepsPerRound << "\n"
            << std::setw(10) << "steps" << std::setw(20) << "peak resident KiB" << std::setw(12)
            << "seconds" << "\n";
  const auto start = std::chrono::steady_clock::now();
  std::vector<long> peaks;
  for (long round = 0, done = 0; done < steps; ++round) {
    ASSERT_TRUE(soak.Round(round)) << "round " << round + 1 << " did not show its last step; done "
                                   << done << " steps; standard error:\n"
                                   << soak.Session().Program().StandardError();
    done += kStepsPerRound;
    for (long checkpoint : kCheckpoints) {
      if (done != checkpoint) continue;
      peaks.push_back(PeakResidentKiB(pid));
      const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
      std::cout << std::setw(10) << done << std::setw(20) << peaks.back() << std::setw(12) << std::fixed
                << std::setprecision(1) << elapsed.count() << std::endl;
    }
  }
  soak.Session().Input().Release(MouseButton::Left);

  const RgbImage picture = ReadPictureFile(std::string(QUENSTREL_RESOURCES_DIR) + "/Quenstrel0.bmp");
  soak.Session().WaitUntilProgramCaughtUp();
  EXPECT_TRUE(ShowsScene(soak.Session().CaptureClient(), picture,
                         Lines(soak.LastColumn(), form::kBlueColumn).WithTrailAt(soak.TrailColumn())));
  // Memory must not grow with the steps: what the first checkpoint needed
  // serves them all, give or take what a backlog of queued events takes.
  ASSERT_FALSE(peaks.empty());
  EXPECT_LE(peaks.back(), peaks.front() + peaks.front() / 10)
      << "peak resident memory grew from " << peaks.front() << " KiB to " << peaks.back() << " KiB";

  soak.Session().DesktopActions().SendDeleteWindow(soak.Session().Form());
  const auto status = soak.Session().Program().WaitForExit(kExitTimeout);
  ASSERT_TRUE(status) << "the program did not end after its window was closed";
  EXPECT_TRUE(status->exitedNormally && status->code == 0) << *status;
  EXPECT_EQ(soak.Session().Program().StandardError(), "");
}

}  // namespace
