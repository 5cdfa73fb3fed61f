// The program with Orca, Debian's screen reader, as a blind user has it:
// what Orca says (captured from its speech) when the window comes up, when
// the user comes back to it, for Orca's own commands (where-am-I, flat
// review) and for the error box; and that keys Orca keeps for itself never
// reach the program while those it passes on still work. The same cases
// run against the X11 program (a11y.orca.*) and the Wayland program on a
// headless sway (wayland.a11y.orca.*, QUENSTREL_TEST_PLATFORM=wayland):
// there Orca keeps its X display for its own GTK and reads the program over
// the bus alone, and every key comes to it from the program's bridge.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <optional>
#include <string>
#include <vector>

#include "AccessibilityBus.h"
#include "FormLayout.h"
#include "Platform.h"
#include "ScreenReaderSession.h"
#include "WaitUntil.h"

using namespace e2e;
using a11y::ScreenReaderSession;

namespace {

constexpr char kApplication[] = "Quenstrel";
constexpr char kErrorBoxDemoTitle[] = "Demo";
constexpr Point kOnRedLine{form::kRedColumn, (form::kLineFirstRow + form::kLineLastRow) / 2};

enum class WindowManager { Present, Absent };

void PrintTo(WindowManager windowManager, std::ostream* out) {
  *out << (windowManager == WindowManager::Present ? "a window manager" : "no window manager");
}

bool OnWayland() { return Platform::Current().kind == Platform::Kind::Wayland; }

class OrcaTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (HasFailure() && session_) std::cerr << session_->Report();
    session_.reset();
  }

  // The platform's desktop: X11's under openbox or no window manager, or a
  // Wayland compositor, which is its own window manager.
  static ScreenReaderSession::Desktop DesktopWith(WindowManager windowManager) {
    if (OnWayland()) return ScreenReaderSession::Desktop::Wayland;
    return windowManager == WindowManager::Present ? ScreenReaderSession::Desktop::XWithOpenbox
                                                   : ScreenReaderSession::Desktop::XWithoutWindowManager;
  }

  ScreenReaderSession& Start(WindowManager windowManager, const std::string& program, const std::string& title,
                             ScreenReaderSession::KeyboardLayout layout = ScreenReaderSession::KeyboardLayout::Desktop) {
    session_.emplace(DesktopWith(windowManager), layout);
    session_->StartProgram(program, title);
    // Without a window manager nobody gives the window the keyboard: the
    // test does what one would.
    if (windowManager == WindowManager::Absent) session_->GiveFocus(title);
    return *session_;
  }

  // The form, come up with the focus and announced.
  ScreenReaderSession& StartForm(
      ScreenReaderSession::KeyboardLayout layout = ScreenReaderSession::KeyboardLayout::Desktop) {
    ScreenReaderSession& session = Start(WindowManager::Present, QUENSTREL_PROGRAM, form::kTitle, layout);
    EXPECT_TRUE(session.Hears({"Form1 frame", "Draw Lines push button"})) << "the window was not announced";
    session.ForgetSpeech();
    return session;
  }

  // The program hands every key to Orca before it acts on it, its release
  // too: once Orca is done with the last release, and the program has since
  // answered a client (it serves the bus only between events), it has
  // handled every key typed.
  void WaitUntilProgramHandledKeys(const std::string& application) {
    EXPECT_TRUE(WaitUntil([&] { return session_->KeyReleasesOrcaHandled() >= session_->KeysTyped(); },
                          ScreenReaderSession::kTimeout, std::chrono::milliseconds(50)))
        << "Orca heard " << session_->KeyReleasesOrcaHandled() << " of the " << session_->KeysTyped()
        << " keys typed released: the program kept a release from it";
    EXPECT_TRUE(WaitUntil([&] { return a11y::RunClient({"dump", application}).exitCode == 0; },
                          ScreenReaderSession::kTimeout, std::chrono::milliseconds(100)))
        << application << " answered no client";
  }

  bool SceneDrawn() { return session_->ClientPixel(kOnRedLine) == form::kPureRed; }
  bool WaitForScene() {
    return WaitUntil([&] { return SceneDrawn(); }, ScreenReaderSession::kTimeout, std::chrono::milliseconds(50));
  }

  std::optional<ScreenReaderSession> session_;
};

class OrcaWindowComesUpTest : public OrcaTest, public ::testing::WithParamInterface<WindowManager> {};

// Under a window manager (openbox; on Wayland the compositor) the window
// gets the keyboard when it shows; without one the test gives it.
TEST_P(OrcaWindowComesUpTest, OrcaSaysTheWindowAndTheFocusedButton) {
  if (GetParam() == WindowManager::Absent && OnWayland())
    GTEST_SKIP() << "a Wayland compositor is its desktop's window manager: there is no Wayland desktop without one";
  ScreenReaderSession& session = Start(GetParam(), QUENSTREL_PROGRAM, form::kTitle);
  EXPECT_TRUE(session.Hears({"Form1 frame", "Draw Lines push button"}));
}

INSTANTIATE_TEST_SUITE_P(, OrcaWindowComesUpTest, ::testing::Values(WindowManager::Present, WindowManager::Absent),
                         [](const auto& info) {
                           return info.param == WindowManager::Absent ? "WithoutWindowManager" : "UnderAWindowManager";
                         });

// Orca's own commands, answered by Orca and kept from the program: none of
// them may click "Draw Lines" (KP_Enter and Return would, as Enter does,
// if they reached it).
struct OrcaCommand {
  std::string name;
  ScreenReaderSession::KeyboardLayout layout;
  KeySym key;
  std::vector<KeySym> modifiers;
  std::string answer;
};

void PrintTo(const OrcaCommand& command, std::ostream* out) { *out << command.name; }

class OrcaCommandTest : public OrcaTest, public ::testing::WithParamInterface<OrcaCommand> {};

TEST_P(OrcaCommandTest, IsAnsweredByOrcaAndDrawsNothing) {
  const OrcaCommand& command = GetParam();
  ScreenReaderSession& session = StartForm(command.layout);
  session.TypeKey(command.key, command.modifiers);
  EXPECT_TRUE(session.Hears({command.answer})) << "no answer";
  WaitUntilProgramHandledKeys(kApplication);
  EXPECT_FALSE(SceneDrawn()) << "the command's key reached the program and clicked \"Draw Lines\"";
}

INSTANTIATE_TEST_SUITE_P(
    , OrcaCommandTest,
    ::testing::Values(
        OrcaCommand{"WhereAmI", ScreenReaderSession::KeyboardLayout::Desktop, XK_KP_Enter, {}, "Draw Lines push button"},
        OrcaCommand{"WindowTitle", ScreenReaderSession::KeyboardLayout::Desktop, XK_KP_Enter, {XK_Insert}, "Form1"},
        // A chord of Orca's modifier, Caps Lock in the laptop layout.
        OrcaCommand{"WhereAmIOfTheLaptopLayout", ScreenReaderSession::KeyboardLayout::Laptop, XK_Return,
                    {XK_Caps_Lock}, "Draw Lines push button"}),
    [](const auto& info) { return info.param.name; });

// Keys that are not Orca's are echoed, then passed on: Space and Return
// click the focused button, which draws the scene.
struct PassedKey {
  std::string name;
  KeySym key;
  std::string echo;
};

void PrintTo(const PassedKey& key, std::ostream* out) { *out << key.name; }

class OrcaPassedKeyTest : public OrcaTest, public ::testing::WithParamInterface<PassedKey> {};

TEST_P(OrcaPassedKeyTest, IsEchoedAndDrawsTheScene) {
  ScreenReaderSession& session = StartForm();
  ASSERT_FALSE(SceneDrawn());
  session.TypeKey(GetParam().key);
  EXPECT_TRUE(session.Hears({GetParam().echo}));
  EXPECT_TRUE(WaitForScene()) << "the key did not click \"Draw Lines\"";
}

INSTANTIATE_TEST_SUITE_P(, OrcaPassedKeyTest,
                         ::testing::Values(PassedKey{"Space", XK_space, "space"},
                                           PassedKey{"Return", XK_Return, "return"}),
                         [](const auto& info) { return info.param.name; });

// Back from another program's window, Orca says the window and the
// focused button again: the frame's activation goes out before the focus.
TEST_F(OrcaTest, ComingBackToTheWindowIsAnnounced) {
  ScreenReaderSession& session = StartForm();
  session.StartProgram(TREE_DEMO, "Tree demo");
  session.GiveFocus("Tree demo");
  ASSERT_TRUE(session.Hears({"Tree demo frame"})) << "the other program's window was not announced";
  session.ForgetSpeech();
  session.GiveFocus(session.ProgramTitle());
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
  WaitUntilProgramHandledKeys(kApplication);
  EXPECT_FALSE(SceneDrawn()) << "a flat review key reached the program";
}

// Orca's review click (KP_Divide) on the reviewed button clicks it: the
// scene is drawn.
TEST_F(OrcaTest, ReviewClickOnTheButtonDrawsTheScene) {
  ScreenReaderSession& session = StartForm();
  session.TypeKey(XK_KP_Subtract);
  ASSERT_TRUE(session.Hears({"Entering flat review", "Draw"}));
  WaitUntilProgramHandledKeys(kApplication);
  ASSERT_FALSE(SceneDrawn());
  session.TypeKey(XK_KP_Divide);
  EXPECT_TRUE(WaitForScene()) << "the review click did not click \"Draw Lines\"";
}

// A handler's exception shows the error box: Orca reads it as an alert
// named by its title, its message, and the focused OK button. Where-am-I
// in the box is answered and leaves it open.
TEST_F(OrcaTest, ErrorBoxIsReadWithItsMessage) {
  ScreenReaderSession& session = Start(WindowManager::Present, ERROR_BOX_DEMO, kErrorBoxDemoTitle);
  ASSERT_TRUE(session.Hears({"Demo frame", "Boom push button"}));
  session.ForgetSpeech();
  session.TypeKey(XK_space);
  EXPECT_TRUE(session.Hears({"alert error_box_demo", "Boom from the handler", "OK push button"}));
  session.ForgetSpeech();
  session.TypeKey(XK_KP_Enter);
  EXPECT_TRUE(session.Hears({"OK push button"})) << "where-am-I got no answer in the box";
  WaitUntilProgramHandledKeys("error_box_demo");
  a11y::ClientRun tree = a11y::RunClient({"text", "error_box_demo"});
  EXPECT_NE(tree.output.find("[alert] \"error_box_demo\""), std::string::npos)
      << "the box is gone after where-am-I:\n" << tree.output;
}

// Return presses the box's OK: the box goes, and Orca says the window and
// its focused button again, as on coming back from another window.
TEST_F(OrcaTest, ReturnClosesTheErrorBoxAndTheWindowIsAnnouncedAgain) {
  ScreenReaderSession& session = Start(WindowManager::Present, ERROR_BOX_DEMO, kErrorBoxDemoTitle);
  ASSERT_TRUE(session.Hears({"Demo frame", "Boom push button"}));
  session.TypeKey(XK_space);
  ASSERT_TRUE(session.Hears({"alert error_box_demo", "OK push button"}));
  session.ForgetSpeech();
  session.TypeKey(XK_Return);
  EXPECT_TRUE(session.Hears({"return", "Demo frame", "Boom push button"}));
  WaitUntilProgramHandledKeys("error_box_demo");
  a11y::ClientRun tree = a11y::RunClient({"text", "error_box_demo"});
  EXPECT_EQ(tree.output.find("[alert]"), std::string::npos) << "the box is still there:\n" << tree.output;
  EXPECT_NE(tree.output.find("[frame] \"Demo\""), std::string::npos) << tree.output;
}

}  // namespace
