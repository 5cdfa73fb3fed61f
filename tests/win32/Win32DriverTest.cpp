// The Win32 backend under Wine, seen through the driver program (see
// DriverForm.h): the modifier state a pointer handler sees, the GDI objects
// lines in many colours hold, what a double-buffered window's repaint puts
// on screen, and the window's focus loss.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "Desktop.h"
#include "Environment.h"
#include "Geometry.h"
#include "ProgramUnderTest.h"
#include "Screen.h"
#include "UserInput.h"
#include "VirtualDisplay.h"
#include "WaitUntil.h"
#include "Windows.h"
#include "XConnection.h"

using namespace e2e;

namespace {

constexpr std::chrono::milliseconds kTimeout{30000};
constexpr char kTitle[] = "Driver";
// What the driver's pointer handler paints above the pointer, in client
// coordinates: red while it sees Alt held, green otherwise.
constexpr int kMarkRow = 4;
constexpr Rgb kAltHeldMark{255, 0, 0};
constexpr Rgb kAltUpMark{0, 255, 0};
// Where the pointer goes when it moves over the window, and off it.
constexpr int kPointerRow = 150;
constexpr Point kOffTheWindow{5, 5};
// The driver draws 5,000 lines in colours of their own at a right press;
// a pen per colour would hold that many GDI objects.
constexpr int kFewGdiObjects = 50;

Environment DriverEnvironment(const std::string& display) {
  return Environment::Inherited().Set("DISPLAY", display);
}

class DriverSession {
 public:
  DriverSession()
      : program_(ProgramFiles{"", WIN32_DRIVER}, DriverEnvironment(display_.Name())),
        connection_(display_.Name()),
        screen_(connection_.Get()),
        windows_(connection_.Get()),
        desktop_(connection_.Get()),
        input_(connection_.Get()) {
    form_ = windows_.WaitForTopLevel(kTitle, kTimeout);
    client_ = windows_.Geometry(form_);
    // Keys are pressed and released one by one here: repeats would only blur that.
    input_.RepeatHeldKeys(false);
  }

  ProgramUnderTest& Program() { return program_; }
  Desktop& DesktopActions() { return desktop_; }
  UserInput& Input() { return input_; }
  Window Form() const { return form_; }
  Point ToRoot(Point client) const { return {client.x + client_.x, client.y + client_.y}; }

  // Moves the pointer over the window, to columns not visited before, and
  // waits until the handler has marked the last one; returns that mark.
  // The pointer enters at one column and moves on to the next: Wine learns
  // the modifier keys pressed outside its windows from the KeymapNotify
  // that follows the EnterNotify, and the move it makes of the entry may
  // reach the program before that, with the keys as they were.
  Rgb MoveOverWindowAndReadMark() {
    const int entry = 20 + 10 * visits_++;
    const int column = entry + 4;  // outside the entry's mark
    input_.MoveTo(ToRoot({entry, kPointerRow}));
    input_.MoveTo(ToRoot({column, kPointerRow}));
    Rgb mark{};
    const bool marked = WaitUntil(
        [&] {
          mark = screen_.Pixel(ToRoot({column, kMarkRow}));
          return mark == kAltHeldMark || mark == kAltUpMark;
        },
        kTimeout);
    if (!marked) throw std::runtime_error("the pointer handler marked no motion at column " + std::to_string(column));
    return mark;
  }

  // Waits for a line of the driver's standard error that matches, written
  // after `from` characters of it; returns its match.
  std::optional<std::smatch> WaitForReport(const std::regex& pattern, std::size_t from = 0) {
    std::optional<std::smatch> found;
    WaitUntil(
        [&] {
          report_ = program_.StandardError();
          std::smatch match;
          if (from > report_.size() || !std::regex_search(report_.cbegin() + from, report_.cend(), match, pattern))
            return !program_.IsRunning();
          found = match;
          return true;
        },
        kTimeout);
    return found;
  }
  std::size_t ReportLength() const { return program_.StandardError().size(); }

 private:
  VirtualDisplay display_;
  ProgramUnderTest program_;
  XConnection connection_;
  e2e::Screen screen_;
  Windows windows_;
  Desktop desktop_;
  UserInput input_;
  Window form_ = None;
  Rect client_;
  int visits_ = 0;
  std::string report_;  // what matches point into
};

class Win32Driver : public ::testing::Test {
 protected:
  void SetUp() override { session_.emplace(); }
  void TearDown() override {
    if (HasFailure() && session_) std::cerr << "The driver's standard error:\n" << session_->Program().StandardError();
  }
  DriverSession& Session() { return *session_; }

 private:
  std::optional<DriverSession> session_;
};

// One thing the user does; Alt's real state is what the test holds.
struct AltAction {
  enum Kind { FocusWindow, FocusElsewhere, PointerOver, PointerOff, Press, Release } kind;
  KeySym key = NoSymbol;
};

AltAction Press(KeySym key) { return {AltAction::Press, key}; }
AltAction Release(KeySym key) { return {AltAction::Release, key}; }
const AltAction kFocusWindow{AltAction::FocusWindow};
const AltAction kFocusElsewhere{AltAction::FocusElsewhere};
const AltAction kPointerOver{AltAction::PointerOver};
const AltAction kPointerOff{AltAction::PointerOff};

struct AltCase {
  std::string name;
  std::vector<AltAction> actions;  // then the pointer moves over the window
  bool altHeld;                    // the key's real state at that move
};

void PrintTo(const AltCase& c, std::ostream* out) { *out << c.name; }

class AltState : public Win32Driver, public ::testing::WithParamInterface<AltCase> {
 protected:
  void Do(const AltAction& action) {
    switch (action.kind) {
      case AltAction::FocusWindow: return Session().DesktopActions().GiveInputFocus(Session().Form());
      case AltAction::FocusElsewhere: return Session().DesktopActions().TakeInputFocusAway();
      case AltAction::PointerOver: Session().MoveOverWindowAndReadMark(); return;
      case AltAction::PointerOff: return Session().Input().MoveTo(kOffTheWindow);
      case AltAction::Press: return Session().Input().PressKey(action.key);
      case AltAction::Release: return Session().Input().ReleaseKey(action.key);
    }
  }
};

TEST_P(AltState, APointerHandlerSeesAltAsItIs) {
  for (const AltAction& action : GetParam().actions) Do(action);
  EXPECT_EQ(Session().MoveOverWindowAndReadMark(), GetParam().altHeld ? kAltHeldMark : kAltUpMark)
      << (GetParam().altHeld ? "Alt is held, the handler sees it up" : "Alt is up, the handler sees it held");
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, AltState,
    ::testing::Values(
        AltCase{"HeldInTheActiveWindow", {kFocusWindow, kPointerOver, Press(XK_Alt_L)}, true},
        AltCase{"ReleasedInTheActiveWindow",
                {kFocusWindow, Press(XK_Alt_L), kPointerOver, Release(XK_Alt_L)},
                false},
        // Alt+Space opens the system menu, whose own loop takes the keys.
        AltCase{"ReleasedWhileTheSystemMenuWasOpen",
                {kFocusWindow, kPointerOver, Press(XK_Alt_L), Press(XK_space), Release(XK_space),
                 Release(XK_Alt_L), Press(XK_Escape), Release(XK_Escape), Press(XK_Escape),
                 Release(XK_Escape)},
                false},
        AltCase{"ReleasedWhileAnotherWindowWasActive",
                {kFocusWindow, kFocusElsewhere, kPointerOff, Press(XK_Alt_L), kPointerOver, kPointerOff,
                 Release(XK_Alt_L)},
                false},
        AltCase{"PressedWhileAnotherWindowWasActive",
                {kFocusWindow, kFocusElsewhere, kPointerOver, kPointerOff, Press(XK_Alt_L)},
                true}),
    [](const auto& info) { return info.param.name; });

TEST_F(Win32Driver, LinesInManyColoursHoldNoGdiObjectPerColour) {
  const std::regex report("lines (\\d+), GDI objects held more (-?\\d+)");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    const std::size_t from = Session().ReportLength();
    Session().Input().Click(Session().ToRoot({200, 150}), MouseButton::Right);
    const auto found = Session().WaitForReport(report, from);
    ASSERT_TRUE(found) << "the driver reported no lines drawn";
    EXPECT_LT(std::stoi((*found)[2]), kFewGdiObjects) << "after " << (*found)[1] << " lines";
  }
}

// A restored window is repainted whole: a double-buffered one copies its
// off-screen picture to the screen, and its erase must paint nothing
// before that, or the background flashes over the whole client area.
TEST_F(Win32Driver, RestoringTheDoubleBufferedWindowErasesNothingOnScreen) {
  const std::regex paintedWhole("painted 0 0 \\d+ \\d+");
  ASSERT_TRUE(Session().WaitForReport(paintedWhole)) << "the window was never painted";
  const std::size_t from = Session().ReportLength();
  Session().DesktopActions().MinimiseAndRestore(Session().Form(), kTimeout);
  ASSERT_TRUE(Session().WaitForReport(paintedWhole, from)) << "the window was not repainted";
  const std::string report = Session().Program().StandardError().substr(from);
  std::smatch erase;
  ASSERT_TRUE(std::regex_search(report, erase, std::regex("erase painted (\\d+) of (\\d+) probed pixels")))
      << "the window was repainted without an erase";
  EXPECT_GT(std::stoi(erase[2]), 0) << "no pixel of the window could be probed";
  EXPECT_EQ(std::stoi(erase[1]), 0) << "the erase painted on screen: " << erase.str();
}

// Mouse messages that Windows makes from a finger or a pen carry a
// signature in their extra information: the layer's shift state says so,
// and a finger's press carries its reach. The driver's middle press sends
// a finger's press and then a pen's.
TEST_F(Win32Driver, PressesFromAFingerAndAPenSayWhatMadeThem) {
  const std::size_t from = Session().ReportLength();
  Session().Input().Click(Session().ToRoot({200, 150}), MouseButton::Middle);
  const auto found = Session().WaitForReport(
      std::regex("press: touch 0, pen 0, reach 0[\\s\\S]*?press: touch 1, pen 0, reach 24[\\s\\S]*?"
                 "press: touch 0, pen 1, reach 0"),
      from);
  EXPECT_TRUE(found) << "the presses were reported as:\n" << Session().Program().StandardError().substr(from);
}

TEST_F(Win32Driver, TheFormHearsOfItsFocusLoss) {
  Session().DesktopActions().GiveInputFocus(Session().Form());
  Session().MoveOverWindowAndReadMark();  // the driver has handled everything before
  const std::size_t from = Session().ReportLength();
  Session().DesktopActions().TakeInputFocusAway();
  EXPECT_TRUE(Session().WaitForReport(std::regex("focus lost"), from));
}

}  // namespace
