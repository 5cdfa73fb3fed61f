// Where no assistive technology can be reached, or the bridge is turned
// off, the program starts as before and leaves nothing running behind it:
// no session bus launched for it (libdbus would autolaunch one that
// outlives the program), no accessibility bus, no registry.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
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
  bool bridgeOff;       // NO_AT_BRIDGE=1
  bool emptyVariables;  // the bus variables set, to nothing: they name no bus
};

// Whether the process has a library of that name loaded.
bool Loads(pid_t pid, const std::string& library) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("/" + library) != std::string::npos) return true;
  return false;
}

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class StartWithoutBusTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartWithoutBusTest, ProgramRunsAndLeavesNoProcessBehind) {
  a11y::DesktopSession session(GetParam().bus);
  if (GetParam().bridgeOff) setenv("NO_AT_BRIDGE", "1", 1);
  if (GetParam().emptyVariables) {
    setenv("DBUS_SESSION_BUS_ADDRESS", "", 1);
    setenv("AT_SPI_BUS_ADDRESS", "", 1);
  }
  {
    FormSession form(QUENSTREL_PROGRAM);
    form.ClickDrawLines();
    EXPECT_TRUE(form.WaitForLines(form::kRedColumn, form::kBlueColumn)) << "the program does not work";
    EXPECT_EQ(session.MarkedProcesses({form.Program().Pid()}), std::vector<pid_t>{})
        << "started beside the program:" << a11y::DesktopSession::Describe(session.MarkedProcesses({form.Program().Pid()}));
    // Nothing of the bridge is loaded: no ATK, no GLib, no module.
    for (const char* library : {"libatk-1.0", "libglib-2.0", "libquenstrel-atk"})
      EXPECT_FALSE(Loads(form.Program().Pid(), library)) << library << " is loaded";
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
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  unsetenv("AT_SPI_BUS_ADDRESS");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartWithoutBusTest,
    ::testing::Values(StartCase{"NoBusAtAll", a11y::DesktopSession::Bus::Absent, false, false},
                      StartCase{"BusVariablesEmpty", a11y::DesktopSession::Bus::Absent, false, true},
                      StartCase{"BridgeTurnedOff", a11y::DesktopSession::Bus::Session, true, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
