// Pointer and key events from the window system to the controls: which
// control gets them, in which coordinates, who holds the pointer capture,
// and when a button clicks.
#include "FakeWindowSystem.h"
#include "Forms.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// What reached a control's pointer handler.
struct PointerCall {
    // One of the fixed names given to RecordPointer, "Form" or "Image1". The button is not
    // recorded, so it never appears here.
    std::string Who;
    TEventKind Kind;
    TMouseButton Button;
    int X, Y;

    // Compares all five fields, so a right receiver with wrong coordinates or a wrong button fails
    // the vector comparisons too.
    bool operator==(const PointerCall& o) const {
        return Who == o.Who && Kind == o.Kind && Button == o.Button && X == o.X && Y == o.Y;
    }
};

// Has words just for the three kinds the recording handlers store; anything else prints as
// "other".
const char* KindName(TEventKind kind) {
    switch (kind) {
    case TEventKind::MouseDown: return "down";
    case TEventKind::MouseUp: return "up";
    case TEventKind::MouseMove: return "move";
    default: return "other";
    }
}

// GoogleTest finds this by argument-dependent lookup when a comparison of calls fails, so it must
// stay in the namespace of PointerCall.
void PrintTo(const PointerCall& call, std::ostream* out) {
    *out << call.Who << " " << KindName(call.Kind) << " button " << call.Button << " at (" << call.X << ", "
         << call.Y << ")";
}

// One pointer event as the window system reports it on the form's window.
struct Step {
    TEventKind Kind;
    // Only a filler for motion and lost capture, which carry no button of their own.
    TMouseButton Button;
    int X, Y;
};

Step Down(TMouseButton button, int x, int y) { return {TEventKind::MouseDown, button, x, y}; }
Step Up(TMouseButton button, int x, int y) { return {TEventKind::MouseUp, button, x, y}; }
// The mbLeft here must match the mbLeft that the recorder stores for motion, because OnMouseMove
// passes no button and the calls are compared field by field.
Step Move(int x, int y) { return {TEventKind::MouseMove, mbLeft, x, y}; }
// The window system took the capture away (another program grabbed the pointer).
Step CaptureLost() { return {TEventKind::CaptureLost, mbLeft, 0, 0}; }

// Turns a step into the call it should cause. The coordinates are those the receiver sees, so for
// the picture they count from its own corner and not from the form's.
PointerCall At(const std::string& who, Step step) { return {who, step.Kind, step.Button, step.X, step.Y}; }

// A form with a picture control and a button, made in code so that these
// tests depend on the event routing alone, not on the description reader.
class TRoutingForm : public TForm {
public:
    static constexpr TRect kClient{0, 0, 400, 300};
    // Left, top, right and bottom, with right and bottom outside: the picture is 100 wide and 50
    // high, so its last point is (299, 69) on the form.
    static constexpr TRect kImage{200, 20, 300, 70};
    static constexpr TRect kButton{50, 200, 130, 230};

    // Both controls get the form as owner and as parent, and nothing here deletes them. Handlers,
    // bounds and focus are set before Show, so the window first appears in its final state.
    TRoutingForm() : TForm(Application) {
        SetBounds(kClient.Left, kClient.Top, kClient.Width(), kClient.Height());
        Image1 = new TImage(this);
        Image1->SetParent(this);
        Image1->SetBounds(kImage.Left, kImage.Top, kImage.Width(), kImage.Height());
        Button1 = new TButton(this);
        Button1->SetParent(this);
        Button1->SetBounds(kButton.Left, kButton.Top, kButton.Width(), kButton.Height());
        Button1->OnClick = [this](TObject*) { ++Clicks; };
        // Key events are sent to the form's window, so the button gets them only because it is the
        // active control.
        ActiveControl = Button1;
        RecordPointer(*this, "Form");
        RecordPointer(*Image1, "Image1");
        Show();
    }

    TImage* Image1;
    TButton* Button1;
    std::vector<PointerCall> Calls;
    // One entry for each press the form saw, in order, so the index is the number of the press.
    std::vector<TShiftState> PressShifts;  // of the form's OnMouseDown
    int Clicks = 0;

private:
    // The handlers hold their own copy of the name, since the argument is a temporary that is gone
    // when they run. They also keep a pointer to the form, which therefore must not move in memory
    // while its controls can still raise events.
    void RecordPointer(TControl& control, const std::string& who) {
        control.OnMouseDown = [this, who](TObject*, TMouseButton button, TShiftState shift, int x, int y) {
            Calls.push_back({who, TEventKind::MouseDown, button, x, y});
            if (who == "Form") PressShifts.push_back(shift);
        };
        control.OnMouseMove = [this, who](TObject*, TShiftState, int x, int y) {
            Calls.push_back({who, TEventKind::MouseMove, mbLeft, x, y});
        };
        control.OnMouseUp = [this, who](TObject*, TMouseButton button, TShiftState, int x, int y) {
            Calls.push_back({who, TEventKind::MouseUp, button, x, y});
        };
    }
};

class EventRouting : public FakeWindowSystemTest {
protected:
    // The base fixture comes first because building the form already shows a window.
    void SetUp() override {
        FakeWindowSystemTest::SetUp();
        form = std::make_unique<TRoutingForm>();
    }
    void TearDown() override {
        // The reverse order of SetUp: the form's destructor runs before the base fixture is torn
        // down.
        form.reset();
        FakeWindowSystemTest::TearDown();
    }

    // Dispatches at once without going through the queue, so the results can be checked as soon as
    // this returns.
    void Send(TNativeWindow window, Step step) {
        Application->Dispatch(MouseEvent(step.Kind, window, step.Button, step.X, step.Y));
    }
    // The target is the form's window and not the button's, which makes the way from the form to
    // its focused control part of the test.
    void SendKey(TEventKind kind, TKey key, TShiftState shift) {
        Application->Dispatch(KeyEvent(kind, form->Handle(), key, shift));
    }
    // Comparing with this list checks the number of captures and the window of each in one go; a
    // count of 0 gives an empty list.
    std::vector<TNativeWindow> CapturesOfForm(int count) { return std::vector<TNativeWindow>(count, form->Handle()); }

    std::unique_ptr<TRoutingForm> form;
};

struct RoutingCase {
    const char* Name;
    std::vector<Step> Steps;  // all on the form's window, in its client coordinates
    std::vector<PointerCall> Expected;
    int Captures;  // SetCapture calls, all for the form's window
    // Counted apart from Captures, as the two can differ: a right or middle press and release
    // expects 0 captures but 1 release, while a capture that was taken away expects 1 and 0.
    int Releases;  // ReleaseCapture calls
};

TEST_F(EventRouting, PointerEventsReachTheControlUnderThePointerOrTheCapture) {
    // The picture's corner, (200, 20), turns form coordinates into picture coordinates. A press at
    // (210, 30) reaches the picture as (10, 10); while it holds the capture, motion to (5, 5)
    // reaches it as (-195, -15). Negative values are expected and must not be clipped.
    const int ix = TRoutingForm::kImage.Left, iy = TRoutingForm::kImage.Top;
    const std::vector<RoutingCase> cases = {
        {"left press on the form captures; motion and release come with any coordinates",
         {Down(mbLeft, 10, 10), Move(-20, -30), Move(ix + 5, iy + 5), Move(900, 700), Up(mbLeft, -1, 5000)},
         {At("Form", Down(mbLeft, 10, 10)), At("Form", Move(-20, -30)), At("Form", Move(ix + 5, iy + 5)),
          At("Form", Move(900, 700)), At("Form", Up(mbLeft, -1, 5000))},
         1, 1},
        {"left press on the picture: the picture holds the capture, the form sees nothing until release",
         {Down(mbLeft, ix + 10, iy + 10), Move(5, 5), Move(-50, 1000), Up(mbLeft, 0, 0), Move(5, 6)},
         {At("Image1", Down(mbLeft, 10, 10)), At("Image1", Move(5 - ix, 5 - iy)),
          At("Image1", Move(-50 - ix, 1000 - iy)), At("Image1", Up(mbLeft, -ix, -iy)), At("Form", Move(5, 6))},
         1, 1},
        {"right press takes no capture; its motion over the form still reaches the form",
         {Down(mbRight, 10, 10), Move(20, 20), Move(30, 40), Up(mbRight, 30, 40)},
         {At("Form", Down(mbRight, 10, 10)), At("Form", Move(20, 20)), At("Form", Move(30, 40)),
          At("Form", Up(mbRight, 30, 40))},
         0, 1},
        {"middle press takes no capture",
         {Down(mbMiddle, 10, 10), Move(11, 12), Up(mbMiddle, 11, 12)},
         {At("Form", Down(mbMiddle, 10, 10)), At("Form", Move(11, 12)), At("Form", Up(mbMiddle, 11, 12))},
         0, 1},
        {"right press on the picture goes to the picture and takes no capture",
         {Down(mbRight, ix + 1, iy + 2), Move(5, 5), Up(mbRight, 5, 5)},
         {At("Image1", Down(mbRight, 1, 2)), At("Form", Move(5, 5)), At("Form", Up(mbRight, 5, 5))},
         0, 1},
        {"right press while the left holds the capture keeps it",
         {Down(mbLeft, 10, 10), Down(mbRight, ix + 1, iy + 1), Up(mbRight, -5, -5), Up(mbLeft, -6, -6)},
         {At("Form", Down(mbLeft, 10, 10)), At("Form", Down(mbRight, ix + 1, iy + 1)),
          At("Form", Up(mbRight, -5, -5)), At("Form", Up(mbLeft, -6, -6))},
         1, 1},
        {"a capture the window system takes away ends in the layer too, and is not released again",
         {Down(mbLeft, 10, 10), CaptureLost(), Move(ix + 5, iy + 5), Up(mbLeft, ix + 5, iy + 5)},
         {At("Form", Down(mbLeft, 10, 10)), At("Image1", Move(5, 5)), At("Image1", Up(mbLeft, 5, 5))},
         1, 0},
        {"without capture, motion goes to whatever is under the pointer",
         {Move(ix, iy), Move(ix - 1, iy), Move(ix + 99, iy + 49), Move(ix + 100, iy + 49)},
         {At("Image1", Move(0, 0)), At("Form", Move(ix - 1, iy)), At("Image1", Move(99, 49)),
          At("Form", Move(ix + 100, iy + 49))},
         0, 0},
    };
    for (const RoutingCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The new form is built before the assignment destroys the old one. ClearRecords must
        // follow, so that calls made during this change are not counted for the case.
        form = std::make_unique<TRoutingForm>();
        fake->ClearRecords();
        for (const Step& step : c.Steps) Send(form->Handle(), step);
        EXPECT_EQ(form->Calls, c.Expected);
        EXPECT_EQ(fake->Captures, CapturesOfForm(c.Captures));
        EXPECT_EQ(fake->ReleaseCaptureCalls, c.Releases);
        // By the end of each case the buttons are up again, so no control may still hold the
        // capture, even where the window system ended it early.
        EXPECT_EQ(GetCaptureControl(), nullptr);
    }
}

// Goes through the queue, unlike the tests that dispatch directly, because merging or reordering
// could happen there.
TEST_F(EventRouting, EveryMotionEventIsOneOnMouseMoveInOrder) {
    const int count = 600;
    std::vector<PointerCall> expected;
    for (int i = 0; i < count; ++i) {
        // Runs of equal positions too: nothing may be merged or dropped.
        Step step = Move(i / 3 % 150, 100 + i % 2);
        // The first events are at (0, 100), (0, 101), (0, 100), then (1, 101); x returns to 0 at i
        // = 450. With x below 150 and y at 100 or 101, the points miss both the picture and the
        // button, so the form must get them all.
        fake->Post(MouseEvent(step.Kind, form->Handle(), step.Button, step.X, step.Y));
        expected.push_back(At("Form", step));
    }
    // Called exactly as often as events were posted: one call has to deliver one event, or the
    // recorded list comes out short.
    for (int i = 0; i < count; ++i) Application->HandleMessage();
    EXPECT_EQ(form->Calls, expected);
}

TEST_F(EventRouting, BothPressesOfADoubleClickReachTheFormAndTheSecondIsMarked) {
    // The second press follows the first by 200 and counts as double. The third follows by only
    // 100 but must not pair with a press already used. The fourth comes 3700 later and is single
    // again.
    const std::uint32_t times[] = {1000, 1200, 1300, 5000};
    for (std::uint32_t time : times) {
        Application->Dispatch(MouseEvent(TEventKind::MouseDown, form->Handle(), mbLeft, 10, 10, time));
        Application->Dispatch(MouseEvent(TEventKind::MouseUp, form->Handle(), mbLeft, 10, 10, time + 50));
    }
    // Fatal on failure, because the loop below indexes four entries.
    ASSERT_EQ(form->PressShifts.size(), 4u);
    const bool expectedDouble[] = {false, true, false, false};  // a third press starts a new pair
    for (int i = 0; i < 4; ++i) EXPECT_EQ(form->PressShifts[i].Contains(ssDouble), expectedDouble[i]) << "press " << i;
}

struct ButtonPointerCase {
    const char* Name;
    std::vector<Step> Steps;  // on the button's window, in its client coordinates
    int Clicks;
};

TEST_F(EventRouting, TheButtonClicksOnLeftPressAndReleaseInside) {
    // The button is 80 by 30, so (79, 29) is the last point inside and (80, 10) the first one past
    // the right edge.
    const int w = TRoutingForm::kButton.Width(), h = TRoutingForm::kButton.Height();
    const std::vector<ButtonPointerCase> cases = {
        {"press and release inside", {Down(mbLeft, 10, 10), Up(mbLeft, w - 1, h - 1)}, 1},
        {"release outside", {Down(mbLeft, 10, 10), Move(-5, 10), Up(mbLeft, -5, 10)}, 0},
        {"release just past the right edge", {Down(mbLeft, 10, 10), Up(mbLeft, w, 10)}, 0},
        {"leave and come back", {Down(mbLeft, 10, 10), Move(10, h + 20), Move(10, 10), Up(mbLeft, 10, 10)}, 1},
        {"right button", {Down(mbRight, 10, 10), Up(mbRight, 10, 10)}, 0},
        {"middle button", {Down(mbMiddle, 10, 10), Up(mbMiddle, 10, 10)}, 0},
        {"release without a press", {Up(mbLeft, 10, 10)}, 0},
        {"two clicks", {Down(mbLeft, 1, 1), Up(mbLeft, 1, 1), Down(mbLeft, 2, 2), Up(mbLeft, 2, 2)}, 2},
    };
    for (const ButtonPointerCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The form is shared by all cases, so the count starts again at zero. Calls is not cleared
        // and must stay empty through the whole table.
        form->Clicks = 0;
        // The button has a window of its own and its events arrive there, whereas the picture's
        // arrive on the form's window.
        for (const Step& step : c.Steps) Send(form->Button1->Handle(), step);
        EXPECT_EQ(form->Clicks, c.Clicks);
        EXPECT_TRUE(form->Calls.empty()) << "the form saw the button's pointer events";
    }
}

struct KeyStroke {
    TEventKind Kind;
    TKey Key;
    TShiftState Shift;
};

// A set holding just this one flag; the cases without modifiers use an empty set instead.
TShiftState With(TShiftFlag flag) { return TShiftState{} << flag; }

struct ButtonKeyCase {
    const char* Name;
    std::vector<KeyStroke> Strokes;  // on the form's window, the button having the focus
    int Clicks;
};

TEST_F(EventRouting, TheFocusedButtonClicksOnEnterWithoutModifiersAndOnSpaceRelease) {
    // The key given with a lost focus is a filler. Losing the focus must cancel a pending Space
    // press, and a new press afterwards must work normally.
    const auto down = TEventKind::KeyDown, up = TEventKind::KeyUp, lost = TEventKind::FocusLost;
    const std::vector<ButtonKeyCase> cases = {
        {"Enter", {{down, keyEnter, {}}, {up, keyEnter, {}}}, 1},
        {"Ctrl+Enter", {{down, keyEnter, With(ssCtrl)}, {up, keyEnter, With(ssCtrl)}}, 0},
        {"Shift+Enter", {{down, keyEnter, With(ssShift)}}, 0},
        {"Alt+Enter", {{down, keyEnter, With(ssAlt)}}, 0},
        {"Space", {{down, keySpace, {}}, {up, keySpace, {}}}, 1},
        {"Space still held", {{down, keySpace, {}}}, 0},
        {"Space released without a press", {{up, keySpace, {}}}, 0},
        {"Space released after the focus left", {{down, keySpace, {}}, {lost, keyOther, {}}, {up, keySpace, {}}}, 0},
        {"Space pressed again after the focus came back",
         {{down, keySpace, {}}, {lost, keyOther, {}}, {down, keySpace, {}}, {up, keySpace, {}}}, 1},
        {"Escape", {{down, keyEscape, {}}, {up, keyEscape, {}}}, 0},
        {"another key", {{down, keyOther, {}}, {up, keyOther, {}}}, 0},
    };
    for (const ButtonKeyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new form for each case, because "Space still held" ends with the key down. On a shared
        // button the next case, a release without a press, would then complete that click.
        form = std::make_unique<TRoutingForm>();
        for (const KeyStroke& stroke : c.Strokes) SendKey(stroke.Kind, stroke.Key, stroke.Shift);
        EXPECT_EQ(form->Clicks, c.Clicks);
    }
}

}  // namespace
