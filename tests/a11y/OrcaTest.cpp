// The program with Orca, Debian's screen reader, as a blind user has it:
// what Orca says (captured from its speech) when the window comes up, when
// the user comes back to it, for Orca's own commands (where-am-I, flat
// review) and for the error box; and that keys Orca keeps for itself never
// reach the program while those it passes on still work.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <optional>
#include <string>
#include <vector>

#include "AccessibilityBus.h"
#include "FormLayout.h"
#include "ScreenReaderSession.h"
#include "WaitUntil.h"

using namespace e2e;
using a11y::ScreenReaderSession;

namespace {

constexpr char kApplication[] = "Quenstrel";
constexpr char kErrorBoxDemoTitle[] = "Demo";
constexpr Point kOnRedLine{form::kRedColumn, (form::kLineFirstRow + form::kLineLastRow) / 2};

class OrcaTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (HasFailure() && session_) std::cerr << session_->Report();
    session_.reset();
  }

  ScreenReaderSession& Start(ScreenReaderSession::WindowManager windowManager, const std::string& program,
                             const std::string& title,
                             ScreenReaderSession::KeyboardLayout layout = ScreenReaderSession::KeyboardLayout::Desktop) {
    session_.emplace(windowManager, layout);
    session_->StartProgram(program, title);
    // Without a window manager nobody gives the window the keyboard: the
    // test does what one would.
    if (windowManager == ScreenReaderSession::WindowManager::Absent) session_->GiveFocus(session_->ProgramWindow());
    return *session_;
  }

  // The form, come up with the focus and announced.
  ScreenReaderSession& StartForm(
      ScreenReaderSession::KeyboardLayout layout = ScreenReaderSession::KeyboardLayout::Desktop) {
    ScreenReaderSession& session =
        Start(ScreenReaderSession::WindowManager::Openbox, QUENSTREL_PROGRAM, form::kTitle, layout);
    EXPECT_TRUE(session.Hears({"Form1 frame", "Draw Lines push button"})) << "the window was not announced";
    session.ForgetSpeech();
    return session;
  }

  // Once a client has been answered, the program has handled the input
  // sent before: it drains X before it serves the bus.
  void WaitUntilProgramCaughtUp(const std::string& application) {
    EXPECT_TRUE(WaitUntil([&] { return a11y::RunClient({"dump", application}).exitCode == 0; },
                          ScreenReaderSession::kTimeout, std::chrono::milliseconds(100)));
  }

  bool SceneDrawn() { return session_->ClientPixel(kOnRedLine) == form::kPureRed; }
  bool WaitForScene() {
    return WaitUntil([&] { return SceneDrawn(); }, ScreenReaderSession::kTimeout, std::chrono::milliseconds(50));
  }

  std::optional<ScreenReaderSession> session_;
};

class OrcaWindowComesUpTest : public OrcaTest,
                              public ::testing::WithParamInterface<ScreenReaderSession::WindowManager> {};

TEST_P(OrcaWindowComesUpTest, OrcaSaysTheWindowAndTheFocusedButton) {
  ScreenReaderSession& session = Start(GetParam(), QUENSTREL_PROGRAM, form::kTitle);
  EXPECT_TRUE(session.Hears({"Form1 frame", "Draw Lines push button"}));
}

INSTANTIATE_TEST_SUITE_P(, OrcaWindowComesUpTest,
                         ::testing::Values(ScreenReaderSession::WindowManager::Openbox,
                                           ScreenReaderSession::WindowManager::Absent),
                         [](const auto& info) {
                           return info.param == ScreenReaderSession::WindowManager::Absent ? "WithoutWindowManager"
                                                                                         : "UnderOpenbox";
                         });

// KP_Enter is Orca's where-am-I: Orca answers it and keeps it, so it never
// clicks "Draw Lines" (it would, as Enter does, if it reached the program).
TEST_F(OrcaTest, WhereAmIIsAnsweredByOrcaAndDrawsNothing) {
  ScreenReaderSession& session = StartForm();
  session.TypeKey(XK_KP_Enter);
  EXPECT_TRUE(session.Hears({"Draw Lines push button"})) << "where-am-I got no answer";
  WaitUntilProgramCaughtUp(kApplication);
  EXPECT_FALSE(SceneDrawn()) << "the where-am-I key reached the program and clicked \"Draw Lines\"";
}

// In Orca's laptop layout where-am-I is Caps Lock+Return, a chord of
// Orca's modifier: answered, and kept from the program (Return alone
// would click "Draw Lines").
TEST_F(OrcaTest, WhereAmIChordOfTheLaptopLayoutIsAnsweredAndDrawsNothing) {
  ScreenReaderSession& session = StartForm(ScreenReaderSession::KeyboardLayout::Laptop);
  session.TypeKey(XK_Return, {XK_Caps_Lock});
  EXPECT_TRUE(session.Hears({"Draw Lines push button"})) << "where-am-I got no answer";
  WaitUntilProgramCaughtUp(kApplication);
  EXPECT_FALSE(SceneDrawn()) << "Caps Lock+Return reached the program and clicked \"Draw Lines\"";
}

// Space is not Orca's: echoed, then passed on to the button, which draws.
TEST_F(OrcaTest, SpaceIsEchoedAndDrawsTheScene) {
  ScreenReaderSession& session = StartForm();
  ASSERT_FALSE(SceneDrawn());
  session.TypeKey(XK_space);
  EXPECT_TRUE(session.Hears({"space"}));
  EXPECT_TRUE(WaitForScene()) << "Space did not click \"Draw Lines\"";
}

// Back from another program's window, Orca says the window and the
// focused button again: the frame's activation goes out before the focus.
TEST_F(OrcaTest, ComingBackToTheWindowIsAnnounced) {
  ScreenReaderSession& session = StartForm();
  Window other = session.StartProgram(TREE_DEMO, "Tree demo");
  session.GiveFocus(other);
  ASSERT_TRUE(session.Hears({"Tree demo frame"})) << "the other program's window was not announced";
  session.ForgetSpeech();
  session.GiveFocus(session.ProgramWindow());
  EXPECT_TRUE(session.Hears({"Form1 frame", "Draw Lines push button"}));
}

// Flat review (KP_Subtract; KP_Home and KP_Page_Up for the line before and
// after) reads the picture's line and the button's.
TEST_F(OrcaTest, FlatReviewReadsThePictureAndTheButton) {
  ScreenReaderSession& session = StartForm();
  session.TypeKey(XK_KP_Subtract);
  ASSERT_TRUE(session.Hears({"Entering flat review"}));
  session.ForgetSpeech();
  session.TypeKey(XK_KP_Home);
  EXPECT_TRUE(session.Hears({"Image1"})) << "the line above the button was not the picture";
  session.ForgetSpeech();
  session.TypeKey(XK_KP_Page_Up);
  EXPECT_TRUE(session.Hears({"Draw Lines"})) << "the line below the picture was not the button";
  WaitUntilProgramCaughtUp(kApplication);
  EXPECT_FALSE(SceneDrawn()) << "a flat review key reached the program";
}

// Orca's review click (KP_Divide) on the reviewed button clicks it: the
// scene is drawn.
TEST_F(OrcaTest, ReviewClickOnTheButtonDrawsTheScene) {
  ScreenReaderSession& session = StartForm();
  session.TypeKey(XK_KP_Subtract);
  ASSERT_TRUE(session.Hears({"Entering flat review", "Draw"}));
  WaitUntilProgramCaughtUp(kApplication);
  ASSERT_FALSE(SceneDrawn());
  session.TypeKey(XK_KP_Divide);
  EXPECT_TRUE(WaitForScene()) << "the review click did not click \"Draw Lines\"";
}

// A handler's exception shows the error box: Orca reads it as an alert
// named by its title, its message, and the focused OK button. Where-am-I
// in the box is answered and leaves it open.
TEST_F(OrcaTest, ErrorBoxIsReadWithItsMessage) {
  ScreenReaderSession& session =
      Start(ScreenReaderSession::WindowManager::Openbox, ERROR_BOX_DEMO, kErrorBoxDemoTitle);
  ASSERT_TRUE(session.Hears({"Demo frame", "Boom push button"}));
  session.ForgetSpeech();
  session.TypeKey(XK_space);
  EXPECT_TRUE(session.Hears({"alert error_box_demo", "Boom from the handler", "OK push button"}));
  session.ForgetSpeech();
  session.TypeKey(XK_KP_Enter);
  EXPECT_TRUE(session.Hears({"OK push button"})) << "where-am-I got no answer in the box";
  WaitUntilProgramCaughtUp("error_box_demo");
  a11y::ClientRun tree = a11y::RunClient({"text", "error_box_demo"});
  EXPECT_NE(tree.output.find("[alert] \"error_box_demo\""), std::string::npos)
      << "the box is gone after where-am-I:\n" << tree.output;
}

}  // namespace
