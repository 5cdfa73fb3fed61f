// Every motion event is one drag step, also when motions pile up: the
// program is stopped while a sweep of the blue line across Image1 is sent,
// so the whole burst waits in its queue, then let go. A step coalesced away
// would leave its column of Image1 unerased.

#include <signal.h>
#include <sys/types.h>

#include <optional>

#include "DragFixture.h"
#include "ProcessFigures.h"
#include "WaitUntil.h"

using namespace e2e;

namespace {

// Stops the process and lets it go on at the end of the scope, whatever happens between.
class StoppedProcess {
 public:
  explicit StoppedProcess(pid_t pid) : pid_(pid) { kill(pid_, SIGSTOP); }
  ~StoppedProcess() { Continue(); }
  StoppedProcess(const StoppedProcess&) = delete;
  StoppedProcess& operator=(const StoppedProcess&) = delete;

  bool WaitUntilStopped() {
    return WaitUntil([this] { return ProcessState(pid_) == 't' || ProcessState(pid_) == 'T'; },
                     FormSession::kTimeout);
  }
  void Continue() {
    if (running_) return;
    kill(pid_, SIGCONT);
    running_ = true;
  }

 private:
  pid_t pid_;
  bool running_ = false;
};

class MotionBurstTest : public DragFixture {};

TEST_F(MotionBurstTest, EveryQueuedMotionIsOneDragStep) {
  const std::optional<pid_t> process = Session().ProgramProcess();
  if (!process) GTEST_SKIP() << "on " << ThePlatform().name << " " << ThePlatform().whyNotOnX;
  if (ThePlatform().mergesMotion)
    GTEST_SKIP() << "on " << ThePlatform().name << " " << ThePlatform().whyMotionsMerge;
  constexpr int kRow = 200;  // below Image1, above Button1: the capture alone brings the motions
  const int pastImage1 = form::kImage1.x + form::kImage1.width + 11;
  ASSERT_NO_FATAL_FAILURE(StartFromFreshScene());
  Perform(PressAt({form::kBlueColumn, kRow}));

  {
    StoppedProcess stopped(*process);
    ASSERT_TRUE(stopped.WaitUntilStopped()) << "the program did not stop";
    for (int x = form::kBlueColumn + 1; x <= pastImage1; ++x) Session().QueueMoveTo(Point{x, kRow});
    Session().FlushInput();
    Session().Release(MouseButton::Left);
    EXPECT_TRUE(ShowsNow(Lines(form::kRedColumn, form::kBlueColumn)))
        << "the stopped program drew: the motions did not pile up";
    stopped.Continue();
  }

  WaitUntil([&] { return bool(ShowsNow(Lines(form::kRedColumn, pastImage1))); }, FormSession::kTimeout);
  EXPECT_TRUE(ShowsNow(Lines(form::kRedColumn, pastImage1)));
  EXPECT_TRUE(Image1LineBandSweptExcept(pastImage1)) << "a queued motion was not a drag step of its own";
}

}  // namespace
