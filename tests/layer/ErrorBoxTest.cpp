// The error box, seen on a real X server: shown for an exception that
// leaves a handler (and the form goes on working), and for failures at
// start-up (and the program then ends with exit code 0). On X11 it is the
// layer's own box; the Windows build under Wine shows the system's message
// box. Either has an error icon, the message and an OK button, and is
// titled with the application's title.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "DemoSession.h"

using namespace layer;

namespace {

// A press on the form, away from its button.
constexpr e2e::Point kFormPoint{200, 120};

void ExpectTitledBox(DemoSession& session, Window box) {
  EXPECT_EQ(session.WindowTree().Name(box), kBoxTitle);
  EXPECT_EQ(session.WindowTree().NetWmName(box), kBoxTitle);
}

class DemoTest : public ::testing::Test {
 protected:
  void Start(const std::string& fault) { session_ = std::make_unique<DemoSession>(fault); }
  DemoSession& Session() { return *session_; }

  void TearDown() override {
    if (!HasFailure() || !session_) return;
    const std::string errors = session_->Program().StandardError();
    if (!errors.empty()) std::cerr << "The demo's standard error:\n" << errors;
  }

 private:
  std::unique_ptr<DemoSession> session_;
};

enum class CloseBy { OkButton, Enter, Escape, Space };

void PrintTo(CloseBy way, std::ostream* out) {
  const char* names[] = {"OkButton", "Enter", "Escape", "Space"};
  *out << names[static_cast<int>(way)];
}

void CloseBox(DemoSession& session, Window box, CloseBy way) {
  if (way == CloseBy::OkButton) return session.ClickOkButton(box);
  session.DesktopActions().GiveInputFocus(box);
  const KeySym key = way == CloseBy::Enter ? XK_Return : way == CloseBy::Escape ? XK_Escape : XK_space;
  session.Input().TypeKey(key);
}

class HandlerErrorTest : public DemoTest, public ::testing::WithParamInterface<CloseBy> {};

TEST_P(HandlerErrorTest, ShowsTheBoxAndTheFormGoesOnWorkingAfterItCloses) {
  Start("");
  const Window form = Session().WaitForWindow(kFormTitle);

  Session().ClickBoomButton(form);
  const Window box = Session().WaitForWindow(kBoxTitle);
  ExpectTitledBox(Session(), box);
  EXPECT_TRUE(Session().BoxShowsText(box)) << "the box shows no message";
  EXPECT_TRUE(Session().BoxShowsErrorIcon(box)) << "the box shows no error icon";
  EXPECT_TRUE(Session().Program().IsRunning());

  CloseBox(Session(), box, GetParam());
  ASSERT_TRUE(Session().WaitUntilGone(kBoxTitle)) << "the box did not close";
  EXPECT_TRUE(Session().Program().IsRunning());
  EXPECT_TRUE(Session().FormPaintsMarkAt(form, kFormPoint)) << "the form no longer handles a press";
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
  const Window box = Session().WaitForWindow(kBoxTitle);
  ExpectTitledBox(Session(), box);
  EXPECT_FALSE(Session().WindowTree().FindTopLevel(kFormTitle)) << "the broken form was shown";
  if (GetParam().boxShowsText)
    EXPECT_TRUE(Session().BoxShowsText(box)) << "the box shows no message";
  else
    EXPECT_TRUE(Session().BoxStaysWithoutText(box)) << "the box shows a message";
  EXPECT_TRUE(Session().BoxShowsErrorIcon(box)) << "the box shows no error icon";

  Session().ClickOkButton(box);
  const auto status = Session().Program().WaitForExit(DemoSession::kTimeout);
  ASSERT_TRUE(status) << "the demo still runs after the box was closed";
  EXPECT_TRUE(status->exitedNormally) << *status;
  EXPECT_EQ(status->code, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StartUpFailureTest,
    ::testing::Values(StartUpFault{"BrokenDescription", "description", true},
                      StartUpFault{"NonExceptionThrown", "throw", false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
