// What the controls tell assistive technology (TAccessibleNode): read from
// the controls themselves whenever asked, so the tree is always the
// component tree as it stands.
#include "TApplication.h"
#include "TButton.h"
#include "TForm.h"

TAccessibleNode* TControl::AccessibleParent() const { return FParent; }

TAccessibleStates TControl::AccessibleStates() const {
    TAccessibleStates states;
    states.Visible = Visible;
    return states;
}

TNativeWindow TControl::AccessibleWindow() {
    TWinControl* host = HostWindow();
    return host && host->HandleAllocated() ? host->Handle() : 0;
}

TAccessibleNode* TWinControl::AccessibleChild(int index) const {
    return index >= 0 && index < ControlCount() ? Controls(index) : nullptr;
}

TAccessibleNode* TForm::AccessibleParent() const {
    if (Parent()) return Parent();
    return HandleAllocated() ? Application : nullptr;
}

// Every form's window may be sized: the layer sets no fixed border.
TAccessibleStates TForm::AccessibleStates() const {
    TAccessibleStates states = TWinControl::AccessibleStates();
    states.Resizable = !Parent();
    return states;
}

TAccessibleStates TButton::AccessibleStates() const {
    TAccessibleStates states = TWinControl::AccessibleStates();
    states.Focusable = true;
    const TForm* form = GetParentForm(*this);
    states.FocusedInForm = form && form->ActiveControl == this;
    return states;
}
