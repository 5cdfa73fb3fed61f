// What a screen reader's key listener hears while the user holds a key: its
// press again and again, as the platform repeats a held key, each one
// before the program acts on it (the listener keeps the program waiting for
// its answer), and one release. The same cases on X11 (the X server
// repeats) and on Wayland (the program repeats at the compositor's pace).
//
// That a key stops repeating can only show over time: there the user goes
// on holding the key for a while (longer than a few repeats take), and the
// count is read once the program has caught up with everything before.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AccessibilityBus.h"
#include "ChildProcess.h"
#include "Environment.h"
#include "FormSession.h"
#include "TemporaryFile.h"
#include "WaitUntil.h"
#include "WaylandSession.h"
#include "WebSession.h"

using namespace e2e;

namespace {

constexpr std::chrono::milliseconds kTimeout{30000};
constexpr char kApplication[] = "Quenstrel";
// Longer than several repeats take at the pace the cases meet (X's and
// sway's, 25 a second): a key that still repeats shows in it.
constexpr std::chrono::milliseconds kKeepsHolding{500};

class HeldKeyListenerTest : public ::testing::Test {
 protected:
  HeldKeyListenerTest() : bus_(a11y::DesktopSession::Bus::Session) {}

  void SetUp() override {
    session_ = StartClientSession(ProgramFiles{QUENSTREL_PROGRAM, ""});
    Session().FocusForm();
    ASSERT_TRUE(WaitUntil([] { return a11y::RunClient({"dump", kApplication}).exitCode == 0; }, kTimeout,
                          std::chrono::milliseconds(100)))
        << "the program never came on the bus";
    // No key keeps the program waiting (the file is there), and the
    // listener goes on until it is stopped: the user never presses Escape.
    std::ofstream(folder_.Path() + "/go").put('\n');
    listener_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/bin/python3", QUENSTREL_ATSPI_CLIENT, "keys", kApplication, "Escape",
                                 folder_.Path() + "/go", "600"},
        Environment::Inherited(), ChildOutput{heard_.Path(), listenerErrors_.Path()});
    ASSERT_TRUE(WaitUntil([&] { return Count("listening") == 1; }, kTimeout)) << listenerErrors_.Contents();
  }

  void TearDown() override {
    if (HasFailure()) std::cerr << "The listener heard:\n" << heard_.Contents() << listenerErrors_.Contents();
    if (listener_) listener_->Stop(std::chrono::milliseconds(2000));
    if (HasFailure() && session_) std::cerr << session_->ProgramReport();
    session_.reset();
  }

  ClientSession& Session() { return *session_; }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(heard_.Contents());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  int Count(const std::string& line) const {
    const std::vector<std::string> lines = Lines();
    return int(std::count(lines.begin(), lines.end(), line));
  }
  // Waits until the listener has heard `line` at least `times` times.
  bool HeardAtLeast(const std::string& line, int times) {
    return WaitUntil([&] { return Count(line) >= times; }, kTimeout);
  }
  int Presses() const {
    int presses = 0;
    for (const std::string& line : Lines()) presses += line.rfind("press ", 0) == 0;
    return presses;
  }

  // Once this returns, the program has handled every event sent before,
  // and so handed each key to the listener.
  void CatchUp() {
    if (auto* wayland = dynamic_cast<WaylandSession*>(session_.get())) return wayland->WaitUntilIdle();
    Session().WaitUntilProgramCaughtUp();
  }
  // Presses heard from now on while the user goes on holding the key (none
  // where it no longer repeats).
  int PressesWhileStillHeld() {
    CatchUp();
    const int before = Presses();
    std::this_thread::sleep_for(kKeepsHolding);  // the user's hold, not a wait for the program
    CatchUp();
    return Presses() - before;
  }

  void FocusElsewhere() {
    if (auto* wayland = dynamic_cast<WaylandSession*>(session_.get())) return wayland->Compositor().Command("workspace 2");
    dynamic_cast<FormSession&>(Session()).DesktopActions().TakeInputFocusAway();
  }

  // Held keys repeat nothing: the X server's autorepeat off, or sway's
  // keyboard at 0 repeats a second (which the program hears in repeat_info).
  void RepeatNothing() {
    if (auto* wayland = dynamic_cast<WaylandSession*>(session_.get())) {
      wayland->Compositor().Command("input type:keyboard repeat_rate 0");
      return wayland->WaitUntilIdle();
    }
    dynamic_cast<FormSession&>(Session()).Input().RepeatHeldKeys(false);
  }

 private:
  a11y::DesktopSession bus_;
  std::unique_ptr<ClientSession> session_;
  TemporaryFolder folder_{"held-key-listener"};
  TemporaryFile heard_{"held-key-heard"}, listenerErrors_{"held-key-listener-err"};
  std::unique_ptr<ChildProcess> listener_;
};

TEST_F(HeldKeyListenerTest, HearsAHeldKeyPressedOnAndOnThenReleasedOnce) {
  Session().HoldKey(Key::Tab);
  EXPECT_TRUE(HeardAtLeast("press Tab", 5)) << "the held Tab was not heard pressed again and again";
  Session().LetGoOfKey(Key::Tab);
  ASSERT_TRUE(HeardAtLeast("release Tab", 1));
  EXPECT_EQ(Count("release Tab"), 1);
  EXPECT_EQ(Lines().back(), "release Tab") << "a press came after the release";
}

// The last key pressed repeats; its release stops the repeat, though the
// first key is still held (as the X server does).
TEST_F(HeldKeyListenerTest, ASecondKeyTakesOverAndItsReleaseStopsTheRepeat) {
  Session().HoldKey(Key::Tab);
  ASSERT_TRUE(HeardAtLeast("press Tab", 3));
  Session().HoldKey(Key::Space);
  EXPECT_TRUE(HeardAtLeast("press space", 3)) << "the second key held does not repeat";
  const std::vector<std::string> lines = Lines();
  const auto firstSpace = std::find(lines.begin(), lines.end(), "press space");
  EXPECT_EQ(std::count(firstSpace, lines.end(), "press Tab"), 0) << "Tab went on repeating beside the space bar";
  Session().LetGoOfKey(Key::Space);
  EXPECT_EQ(PressesWhileStillHeld(), 0) << "a key repeated after the space bar's release, Tab still held";
  Session().LetGoOfKey(Key::Tab);
  EXPECT_TRUE(HeardAtLeast("release Tab", 1));
}

TEST_F(HeldKeyListenerTest, ReleasingTheFirstKeyKeepsTheSecondRepeating) {
  Session().HoldKey(Key::Tab);
  ASSERT_TRUE(HeardAtLeast("press Tab", 2));
  Session().HoldKey(Key::Space);
  ASSERT_TRUE(HeardAtLeast("press space", 1));
  Session().LetGoOfKey(Key::Tab);
  ASSERT_TRUE(HeardAtLeast("release Tab", 1));
  const int spaces = Count("press space");
  EXPECT_TRUE(HeardAtLeast("press space", spaces + 3)) << "the space bar stopped repeating when Tab was let go of";
  Session().LetGoOfKey(Key::Space);
}

// The window losing the keyboard stops the repeat: the key still held
// presses nothing more in the program.
// Each repeated press carries the modifiers held then: Shift pressed while
// Tab repeats makes the presses after it Shift+Tab's (ISO_Left_Tab), and
// Shift, which repeats nothing itself, leaves Tab repeating.
TEST_F(HeldKeyListenerTest, EachRepeatCarriesTheModifiersHeldThen) {
  Session().HoldKey(Key::Tab);
  ASSERT_TRUE(HeardAtLeast("press Tab", 2));
  Session().HoldKey(Modifier::Shift);
  EXPECT_TRUE(HeardAtLeast("press ISO_Left_Tab", 3)) << "the presses after Shift's are not Shift+Tab's";
  EXPECT_EQ(Count("press Shift_L"), 1) << "Shift repeated";
  Session().LetGoOfKey(Modifier::Shift);
  const int tabs = Count("press Tab");
  EXPECT_TRUE(HeardAtLeast("press Tab", tabs + 2)) << "Tab's presses did not come back to Tab's once Shift was let go of";
  Session().LetGoOfKey(Key::Tab);
}

// The program busy (here: stopped) for a second while the key is held, and
// the key let go of meanwhile: once it goes on, none of the presses it
// missed comes after the release (a program that sent every press due in
// one go sent 51). At most one may: the one it had taken when it stopped.
TEST_F(HeldKeyListenerTest, AKeyLetGoOfWhileTheProgramWasBusyPressesNothingMore) {
  if (Session().OnPlatform().kind != Platform::Kind::Wayland)
    GTEST_SKIP() << "the X server sends each repeat as it falls due, and a program busy meanwhile reads "
                    "every one afterwards (25 presses after the release, for a second stopped)";
  Session().HoldKey(Key::Tab);
  ASSERT_TRUE(HeardAtLeast("press Tab", 3));
  const pid_t program = *Session().ProgramProcess();
  ASSERT_EQ(kill(program, SIGSTOP), 0);
  const int before = Count("press Tab");  // the listener wrote each before answering
  std::this_thread::sleep_for(std::chrono::seconds(1));  // the program's busy second
  Session().LetGoOfKey(Key::Tab);
  ASSERT_EQ(kill(program, SIGCONT), 0);
  ASSERT_TRUE(HeardAtLeast("release Tab", 1));
  EXPECT_LE(Count("press Tab") - before, 1) << "the presses missed while busy came after the release";
}

TEST_F(HeldKeyListenerTest, TheFocusLeavingStopsTheRepeat) {
  Session().HoldKey(Key::Tab);
  ASSERT_TRUE(HeardAtLeast("press Tab", 3));
  FocusElsewhere();
  EXPECT_EQ(PressesWhileStillHeld(), 0) << "the held Tab went on pressing in a window without the keyboard";
  Session().LetGoOfKey(Key::Tab);
}

TEST_F(HeldKeyListenerTest, WithoutRepeatsAHeldKeyPressesOnce) {
  RepeatNothing();
  Session().HoldKey(Key::Tab);
  ASSERT_TRUE(HeardAtLeast("press Tab", 1));
  // Held past the delay a repeat would have waited (600 ms), then as long again.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_EQ(PressesWhileStillHeld(), 0) << "the held Tab repeated with repeats turned off";
  Session().LetGoOfKey(Key::Tab);
  ASSERT_TRUE(HeardAtLeast("release Tab", 1));
  EXPECT_EQ(Count("press Tab"), 1);
}

}  // namespace
