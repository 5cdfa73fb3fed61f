// The error box, as the user sees it: shown for an exception that leaves a
// handler (and the form goes on working), and for failures at start-up
// (and the program then ends with exit code 0). On X11 it is the layer's
// own box; the Windows build under Wine shows the system's message box.
// Either has an error icon, the message and an OK button, and is titled
// with the application's title. In a browser it is the browser's alert.

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "DemoSession.h"
#include "Platform.h"

using namespace layer;

namespace {

// A press on the form, away from its button.
constexpr e2e::Point kFormPoint{200, 120};

const e2e::Platform& ThePlatform() { return e2e::Platform::Current(); }

class DemoTest : public ::testing::Test {
 protected:
  void Start(const std::string& fault) { session_ = DemoSession::Start(fault); }
  DemoSession& Session() { return *session_; }

  // Title and icon, where the box is a window.
  void ExpectTitledErrorBox() {
    if (!ThePlatform().errorBoxIsAWindow) return;
    EXPECT_EQ(Session().BoxTitle(), kBoxTitle);
    EXPECT_TRUE(Session().BoxShowsErrorIcon()) << "the box shows no error icon";
  }

  void TearDown() override {
    if (!HasFailure() || !session_) return;
    const std::string report = session_->Report();
    if (!report.empty()) std::cerr << report << "\n";
  }

 private:
  std::unique_ptr<DemoSession> session_;
};

class HandlerErrorTest : public DemoTest, public ::testing::WithParamInterface<CloseBy> {};

TEST_P(HandlerErrorTest, ShowsTheBoxAndTheFormGoesOnWorkingAfterItCloses) {
  const bool pressesAKey = GetParam() == CloseBy::Enter || GetParam() == CloseBy::Space;
  if (pressesAKey && !ThePlatform().errorBoxIsAWindow)
    GTEST_SKIP() << "on " << ThePlatform().name << " " << ThePlatform().whyErrorBoxIsNoWindow;
  Start("");
  Session().WaitForForm();

  Session().ClickBoomButton();
  Session().WaitForBox();
  ExpectTitledErrorBox();
  EXPECT_TRUE(Session().BoxShowsText()) << "the box shows no message";
  EXPECT_TRUE(Session().ProgramRunning());

  Session().CloseBox(GetParam());
  ASSERT_TRUE(Session().WaitUntilBoxGone()) << "the box did not close";
  EXPECT_TRUE(Session().ProgramRunning());
  EXPECT_TRUE(Session().FormPaintsMarkAt(kFormPoint)) << "the form no longer handles a press";
}

INSTANTIATE_TEST_SUITE_P(CloseWays, HandlerErrorTest,
                         ::testing::Values(CloseBy::OkButton, CloseBy::Enter, CloseBy::Escape, CloseBy::Space),
                         [](const auto& info) {
                           std::ostringstream name;
                           PrintTo(info.param, &name);
                           return name.str();
                         });

struct StartUpFault {
  std::string name;
  std::string fault;  // ERROR_BOX_DEMO_FAULT
  bool boxShowsText;  // an Exception's message; anything else shows none
};

void PrintTo(const StartUpFault& fault, std::ostream* out) { *out << fault.name; }

class StartUpFailureTest : public DemoTest, public ::testing::WithParamInterface<StartUpFault> {};

TEST_P(StartUpFailureTest, ShowsTheBoxThenEndsWithExitCode0) {
  Start(GetParam().fault);
  Session().WaitForBox();
  EXPECT_FALSE(Session().FormShown()) << "the broken form was shown";
  if (GetParam().boxShowsText)
    EXPECT_TRUE(Session().BoxShowsText()) << "the box shows no message";
  else
    EXPECT_TRUE(Session().BoxStaysWithoutText()) << "the box shows a message";
  ExpectTitledErrorBox();

  Session().CloseBox(CloseBy::OkButton);
  EXPECT_TRUE(Session().EndsCleanly());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StartUpFailureTest,
    ::testing::Values(StartUpFault{"BrokenDescription", "description", true},
                      StartUpFault{"NonExceptionThrown", "throw", false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
