// The "Draw Lines" button: the scene it paints and the ways to press it.

#include <X11/keysym.h>

#include <chrono>
#include <string>
#include <vector>

#include "FormTest.h"
#include "ImageAssertions.h"
#include "WaitUntil.h"

using namespace e2e;

namespace {

class DrawLinesTest : public FormTest {
 protected:
  void ClickAndWaitForLines() {
    Session().ClickDrawLines();
    ASSERT_TRUE(Session().WaitForLines(form::kRedColumn, form::kBlueColumn))
        << "no red line at column " << form::kRedColumn << " and blue line at column "
        << form::kBlueColumn << " after clicking \"Draw Lines\"";
  }
};

TEST_F(DrawLinesTest, LinesCoverRows100To299OfTheirColumnsOnly) {
  ASSERT_NO_FATAL_FAILURE(ClickAndWaitForLines());
  struct Line {
    int column;
    Rgb colour;
  };
  for (const Line line : {Line{form::kRedColumn, form::kPureRed},
                          Line{form::kBlueColumn, form::kPureBlue}}) {
    SCOPED_TRACE("line at column " + std::to_string(line.column));
    const int length = form::kLineLastRow - form::kLineFirstRow + 1;
    EXPECT_TRUE(AllPixelsAre(
        Session().CaptureClient({line.column, form::kLineFirstRow, 1, length}), line.colour));
    EXPECT_NE(Session().ClientPixel({line.column, form::kLineFirstRow - 1}),
              line.colour);
    EXPECT_NE(Session().ClientPixel({line.column, form::kLineLastRow + 1}),
              line.colour);
    for (int neighbour : {line.column - 1, line.column + 1})
      EXPECT_EQ(CountPixels(Session().CaptureClient({neighbour, form::kLineFirstRow, 1, length}),
                            line.colour),
                0)
          << "the line is wider than column " << line.column;
  }
}

TEST_F(DrawLinesTest, PictureCopyMatchesImage1ExceptTheLineColumns) {
  ASSERT_NO_FATAL_FAILURE(ClickAndWaitForLines());
  const auto onALine = [](int x, int) {
    return x == form::kRedColumn - form::kPictureCopy.x ||
           x == form::kBlueColumn - form::kPictureCopy.x;
  };
  EXPECT_TRUE(SamePixels(Session().CaptureClient(form::kImage1),
                         Session().CaptureClient(form::kPictureCopy), onALine));
}

TEST_F(DrawLinesTest, ClickingAgainChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(ClickAndWaitForLines());
  // The lines may show before the system's button has shown itself let go.
  const RgbImage afterFirstClick = Session().SettledClient();
  Session().ClickDrawLines();
  EXPECT_TRUE(SamePixels(afterFirstClick, Session().SettledClient()));
}

struct KeyStroke {
  std::string name;
  Key key;
  std::vector<Modifier> modifiers;
  bool clicks;
};

void PrintTo(const KeyStroke& stroke, std::ostream* out) { *out << stroke.name; }

class DrawLinesKeyTest : public FormTest, public ::testing::WithParamInterface<KeyStroke> {};

TEST_P(DrawLinesKeyTest, KeyClicksTheFocusedButtonOnlyWithoutModifiers) {
  Session().FocusForm();
  Session().TypeKey(GetParam().key, GetParam().modifiers);
  if (GetParam().clicks) {
    EXPECT_TRUE(Session().WaitForLines(form::kRedColumn, form::kBlueColumn));
  } else {
    const RgbImage client = Session().SettledClient();
    EXPECT_EQ(CountPixels(client, form::kPureRed) + CountPixels(client, form::kPureBlue), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DrawLinesKeyTest,
    ::testing::Values(KeyStroke{"Enter", Key::Enter, {}, true},
                      KeyStroke{"Space", Key::Space, {}, true},
                      KeyStroke{"CtrlEnter", Key::Enter, {Modifier::Control}, false},
                      KeyStroke{"ShiftEnter", Key::Enter, {Modifier::Shift}, false},
                      KeyStroke{"AltEnter", Key::Enter, {Modifier::Alt}, false}),
    [](const auto& info) { return info.param.name; });

// How long Button1 may take to show what the keys did to it: the system's
// button under Wine paints once its window's queue is empty, which on a busy
// machine may take seconds.
constexpr std::chrono::milliseconds kButtonSettles = ClientSession::kTimeout;

// One thing the user does at the keyboard, or to where the keys go.
struct KeyAction {
  enum Kind {
    FocusForm,
    FocusElsewhere,
    ClickForm,  // where no control is: a window manager's way back to the window, or Wine's without one
    PointerOverForm,
    PointerOutside,
    Press,
    Release,
    AwaitButtonDown
  } kind;
  KeySym key = NoSymbol;  // Press and Release
};

KeyAction Press(KeySym key) { return {KeyAction::Press, key}; }
KeyAction Release(KeySym key) { return {KeyAction::Release, key}; }
const KeyAction kFocusForm{KeyAction::FocusForm};
const KeyAction kFocusElsewhere{KeyAction::FocusElsewhere};
const KeyAction kClickForm{KeyAction::ClickForm};
const KeyAction kPointerOverForm{KeyAction::PointerOverForm};
const KeyAction kPointerOutside{KeyAction::PointerOutside};
// Waits until Button1 is drawn pressed, as the user sees before going on.
const KeyAction kAwaitButtonDown{KeyAction::AwaitButtonDown};

struct ButtonKeyCase {
  std::string name;
  std::vector<KeyAction> actions;
  // The keyboard follows the pointer, as on an X server without a window
  // manager; Wine's windows take keys only once activated.
  bool keysFollowThePointer = false;
};

void PrintTo(const ButtonKeyCase& c, std::ostream* out) { *out << c.name; }

class ButtonFocusLossTest : public FormTest, public ::testing::WithParamInterface<ButtonKeyCase> {
 protected:
  void Do(const KeyAction& action, const RgbImage& buttonAtRest) {
    // Away from Button1, Image1 and the part WaitUntilProgramCaughtUp covers.
    const Point overForm = XSession().ToRoot(Point{20, 20});
    const Point outside{5, 5};
    switch (action.kind) {
      // Without a window manager nobody activates the window: do what one would.
      case KeyAction::FocusForm: return XSession().DesktopActions().GiveInputFocus(XSession().Form());
      case KeyAction::FocusElsewhere: return XSession().DesktopActions().TakeInputFocusAway();
      case KeyAction::ClickForm: return XSession().Input().Click(overForm);
      case KeyAction::PointerOverForm: return XSession().Input().MoveTo(overForm);
      case KeyAction::PointerOutside: return XSession().Input().MoveTo(outside);
      case KeyAction::Press: return XSession().Input().PressKey(action.key);
      case KeyAction::Release: return XSession().Input().ReleaseKey(action.key);
      case KeyAction::AwaitButtonDown:
        ASSERT_TRUE(WaitUntil([&] { return !SamePixels(buttonAtRest, Session().CaptureClient(form::kButton1)); },
                              kButtonSettles))
            << "Button1 is not drawn pressed";
        return;
    }
  }
};

// A button held down by the space bar lets go, unclicked, when the focus
// leaves: Button1 ends up looking as it did before the keys.
TEST_P(ButtonFocusLossTest, SpaceHeldWhileTheFocusLeavesClicksNothingAndLeavesTheButtonUnpressed) {
  SKIP_UNLESS_ON_X();
  const ButtonKeyCase& c = GetParam();
  if (c.keysFollowThePointer && ThePlatform().kind != Platform::Kind::X11)
    GTEST_SKIP() << "on " << ThePlatform().name
                 << " a window takes keys only once activated, never because the pointer is over it";
  // A repeat of the held space bar that Wine has read but not yet handled
  // when its window loses the focus reaches the system's button after the
  // focus moved, and presses it again: hold keys without repeats.
  XSession().Input().RepeatHeldKeys(false);
  Do(c.actions.front(), RgbImage());
  const RgbImage buttonBefore = Session().SettledClient().Crop(form::kButton1);
  for (auto it = c.actions.begin() + 1; it != c.actions.end(); ++it) {
    ASSERT_NO_FATAL_FAILURE(Do(*it, buttonBefore));
  }
  const RgbImage client = Session().SettledClient();
  EXPECT_EQ(CountPixels(client, form::kPureRed) + CountPixels(client, form::kPureBlue), 0)
      << "the space bar released after the focus left clicked the button";
  EXPECT_TRUE(Eventually([&] { return SamePixels(buttonBefore, Session().CaptureClient(form::kButton1)); },
                         kButtonSettles))
      << "Button1 does not look as it did before the keys";
}

INSTANTIATE_TEST_SUITE_P(
    FocusLoss, ButtonFocusLossTest,
    ::testing::Values(
        // The system's button lets go of a held space bar when the focus goes.
        ButtonKeyCase{"SpaceReleasedAfterTheFocusLeft",
                      {kFocusForm, Press(XK_space), kAwaitButtonDown, kFocusElsewhere, Release(XK_space), kClickForm}},
        ButtonKeyCase{"SpaceReleasedWithThePointerOutside",
                      {kPointerOverForm, Press(XK_space), kAwaitButtonDown, kPointerOutside, Release(XK_space),
                       kPointerOverForm},
                      true}),
    [](const auto& info) { return info.param.name; });

}  // namespace
