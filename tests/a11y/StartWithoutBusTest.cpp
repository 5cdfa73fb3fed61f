// Where no assistive technology can be reached, or the bridge is turned
// off, the program starts as before and leaves nothing running behind it:
// no session bus launched for it (libdbus would autolaunch one that
// outlives the program), no accessibility bus, no registry.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "AccessibilityBus.h"
#include "FormLayout.h"
#include "FormSession.h"
#include "WaitUntil.h"

using namespace e2e;

namespace {

struct StartCase {
  std::string name;
  a11y::DesktopSession::Bus bus;
  bool bridgeOff;  // NO_AT_BRIDGE=1
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class StartWithoutBusTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartWithoutBusTest, ProgramRunsAndLeavesNoProcessBehind) {
  a11y::DesktopSession session(GetParam().bus);
  if (GetParam().bridgeOff) setenv("NO_AT_BRIDGE", "1", 1);
  {
    FormSession form(QUENSTREL_PROGRAM);
    form.ClickDrawLines();
    EXPECT_TRUE(form.WaitForLines(form::kRedColumn, form::kBlueColumn)) << "the program does not work";
    EXPECT_EQ(session.MarkedProcesses({form.Program().Pid()}), std::vector<pid_t>{})
        << "started beside the program:" << a11y::DesktopSession::Describe(session.MarkedProcesses({form.Program().Pid()}));
    form.DesktopActions().SendDeleteWindow(form.Form());
    std::optional<ExitStatus> status = form.Program().WaitForExit(ClientSession::kTimeout);
    ASSERT_TRUE(status) << "the program did not end when its window was closed";
    EXPECT_TRUE(status->exitedNormally && status->code == 0) << *status << "; its standard error:\n"
                                                              << form.Program().StandardError();
  }
  EXPECT_EQ(session.MarkedProcesses(), std::vector<pid_t>{})
      << "left running:" << a11y::DesktopSession::Describe(session.MarkedProcesses());
  EXPECT_TRUE(session.EndAndWaitForProcessesToEnd(std::chrono::milliseconds(15000)));
  unsetenv("NO_AT_BRIDGE");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartWithoutBusTest,
    ::testing::Values(StartCase{"NoBusAtAll", a11y::DesktopSession::Bus::Absent, false},
                      StartCase{"BridgeTurnedOff", a11y::DesktopSession::Bus::Session, true}),
    [](const auto& info) { return info.param.name; });

}  // namespace
