// Controls that join or leave a form that is already shown: a new child
// gets its window at once, and a control that leaves is let go of by the
// form that had it focused.
#include "FakeWindowSystem.h"
#include "Forms.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The constructor shows the form, so each control given to it later joins a form whose window
// already exists. Clicks counts presses of the buttons this form made, wherever they sit now.
class TShownForm : public TForm {
public:
    TShownForm() : TForm(Application) {
        SetBounds(0, 0, 400, 300);
        Show();
    }

    // A button made in code, the way a handler would add one.
    TButton* AddButton(TWinControl* parent, bool visible = true) {
        // This form owns the button even when parent is another form, so owner and parent can
        // differ and go away at different times.
        auto* button = new TButton(this);
        button->SetBounds(10, 10, 80, 25);
        button->Visible = visible;
        // The handler captures the form that made the button, so a click still counts here after
        // the button moves to another form.
        button->OnClick = [this](TObject*) { ++Clicks; };
        // The parent comes last: bounds and Visible must be set by then, because joining a shown
        // form creates the window at once, or none for an invisible button.
        button->SetParent(parent);
        return button;
    }

    int Clicks = 0;
};

class ControlTree : public FakeWindowSystemTest {
protected:
    void Click(TWinControl& control) {
        Application->Dispatch(MouseEvent(TEventKind::MouseDown, control.Handle(), mbLeft, 5, 5));
        Application->Dispatch(MouseEvent(TEventKind::MouseUp, control.Handle(), mbLeft, 5, 5));
    }
    void PressEnter(TForm& form) {
        // The key goes to the form's window, not to a button's, so what it presses depends on the
        // form's ActiveControl.
        Application->Dispatch(KeyEvent(TEventKind::KeyDown, form.Handle(), keyEnter));
        Application->Dispatch(KeyEvent(TEventKind::KeyUp, form.Handle(), keyEnter));
    }
};

TEST_F(ControlTree, AButtonGivenAParentAfterTheFormIsShownHasAShownWindowThatClicks) {
    TShownForm form;
    TButton* button = form.AddButton(&form);
    ASSERT_TRUE(button->HandleAllocated());
    const FakeWindow& window = fake->Window(button->Handle());
    EXPECT_EQ(window.Parent, form.Handle());
    EXPECT_TRUE(window.Shown);
    EXPECT_EQ(window.Kind, TChildWindowKind::PushButton);
    Click(*button);
    EXPECT_EQ(form.Clicks, 1);
}

TEST_F(ControlTree, AnInvisibleControlGivenAParentLaterGetsNoWindow) {
    TShownForm form;
    TButton* button = form.AddButton(&form, false);
    EXPECT_FALSE(button->HandleAllocated());
    EXPECT_TRUE(fake->LiveChildren(form.Handle()).empty());
}

TEST_F(ControlTree, AButtonMovedToAnotherShownFormGetsAWindowThereAndLeavesNoneBehind) {
    // Locals go in reverse order, so second is destroyed while the button, owned by first, is
    // still its child.
    TShownForm first, second;
    TButton* button = first.AddButton(&first);
    // Kept because the move replaces the handle. The fake retains destroyed windows and never
    // reuses an id, so the old one can still be looked up.
    const TNativeWindow old = button->Handle();
    button->SetParent(&second);
    EXPECT_TRUE(fake->Window(old).Destroyed);
    ASSERT_TRUE(button->HandleAllocated());
    EXPECT_EQ(fake->Window(button->Handle()).Parent, second.Handle());
    Click(*button);
    EXPECT_EQ(first.Clicks, 1);  // the handler is the first form's; the click came through the second
}

TEST_F(ControlTree, AFocusedControlThatLeavesIsNoLongerTheFormsActiveControl) {
    struct LeaveCase {
        const char* Name;
        void (*Leave)(TShownForm& form, TButton* focused, TShownForm& other);
    };
    const LeaveCase cases[] = {
        {"deleted", [](TShownForm&, TButton* focused, TShownForm&) { delete focused; }},
        {"given no parent", [](TShownForm&, TButton* focused, TShownForm&) { focused->SetParent(nullptr); }},
        {"moved to another form", [](TShownForm&, TButton* focused, TShownForm& other) { focused->SetParent(&other); }},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TShownForm form, other;
        TButton* focused = form.AddButton(&form);
        // A second button that remains shows that Enter still works once the first one has left.
        TButton* stays = form.AddButton(&form);
        form.ActiveControl = focused;
        c.Leave(form, focused, other);
        EXPECT_EQ(form.ActiveControl, nullptr);
        PressEnter(form);  // reached a freed control before
        // In the two cases that keep the button alive, its handler would still count on this form,
        // so zero means that Enter did not reach it.
        EXPECT_EQ(form.Clicks, 0);
        form.ActiveControl = stays;
        PressEnter(form);
        EXPECT_EQ(form.Clicks, 1);
    }
}

TEST_F(ControlTree, AParentThatGoesLeavesTheChildrenItDoesNotOwnWithoutAParent) {
    auto owner = std::make_unique<TShownForm>();
    TButton* button;
    {
        // The inner scope ends this form first; the button survives because the outer form owns
        // it.
        TShownForm parent;
        button = owner->AddButton(&parent);
    }
    EXPECT_EQ(button->Parent(), nullptr);
    EXPECT_FALSE(button->HandleAllocated());
    owner.reset();  // deletes the button, which must not reach its old parent
}

TEST_F(ControlTree, AnotherControlLeavingKeepsTheFocus) {
    TShownForm form;
    TButton* focused = form.AddButton(&form);
    // One button leaves before the focus is set and another after, so neither order may disturb
    // ActiveControl.
    delete form.AddButton(&form);
    form.ActiveControl = focused;
    delete form.AddButton(&form);
    EXPECT_EQ(form.ActiveControl, focused);
}

}  // namespace
