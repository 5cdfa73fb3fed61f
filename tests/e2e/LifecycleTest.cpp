// How the program ends: closed by the user, or unable to reach a display.

#include <algorithm>
#include <optional>
#include <string>

#include "FormTest.h"
#include "ProgramUnderTest.h"

using namespace e2e;

namespace {

using CloseTest = FormTest;

TEST_F(CloseTest, ClosingTheWindowEndsTheProgramWithExitCode0) {
  // Must come before any XSession() call, which throws where the program has no X session.
  SKIP_UNLESS_ON_X();
  XSession().DesktopActions().SendDeleteWindow(XSession().Form());
  const auto status = XSession().Program().WaitForExit(FormSession::kTimeout);
  // Stops the test here on a timeout, because the lines below dereference the status.
  ASSERT_TRUE(status) << "the program still runs after its window was closed";
  EXPECT_TRUE(status->exitedNormally) << *status;
  EXPECT_EQ(status->code, 0);
}

struct DisplaySetting {
  std::string name;
  std::optional<std::string> display;  // nothing: DISPLAY unset
};

void PrintTo(const DisplaySetting& setting, std::ostream* out) { *out << setting.name; }

// Not based on FormTest, whose SetUp would start a session first: this test starts the program
// itself, with an environment of its own.
class NoDisplayTest : public ::testing::TestWithParam<DisplaySetting> {};

TEST_P(NoDisplayTest, PrintsOneLineAndFails) {
  if (!ThePlatform().reportsMissingDisplay)
    GTEST_SKIP() << "on " << ThePlatform().name << " " << ThePlatform().whyNoDisplayReport;
  // Starts from the inherited variables and changes DISPLAY alone, so that a failure to start can
  // be put down to the display.
  Environment environment = Environment::Inherited();
  if (GetParam().display)
    environment.Set("DISPLAY", *GetParam().display);
  else
    environment.Unset("DISPLAY");
  ProgramUnderTest program(Quenstrel(), environment);

  const auto status = program.WaitForExit(FormSession::kTimeout);
  ASSERT_TRUE(status) << "the program did not end";
  const std::string errors = program.StandardError();
  EXPECT_TRUE(status->exitedNormally) << *status << "; standard error: " << errors;
  EXPECT_NE(status->code, 0) << "a failure reported as success";
  // Exactly one newline here, and a newline as the last character below, together mean one
  // complete line with nothing after it.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << "standard error: " << errors;
  // A lone newline would satisfy both newline checks, so at least one more character is required.
  EXPECT_GT(errors.size(), 1u) << "an empty message";
  EXPECT_EQ(errors.back(), '\n') << "standard error: " << errors;
}

INSTANTIATE_TEST_SUITE_P(
    Displays, NoDisplayTest,
    ::testing::Values(DisplaySetting{"Unset", std::nullopt},
                      DisplaySetting{"Empty", std::string()},
                      DisplaySetting{"Unreachable", std::string(":99999")}),
    [](const auto& info) { return info.param.name; });

}  // namespace
