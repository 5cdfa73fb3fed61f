#pragma once
// A push button with a window of its own. Where the window system has push
// buttons, it draws and handles this one and reports its clicks. Otherwise
// the layer does: raised 3-D look, pressed look while held, caption
// centred, a focus mark while it has the focus. A left press and release
// inside it clicks; so do Enter and the space bar while it has the focus.
// When the keyboard focus leaves the window, a held space bar is let go
// without a click, as the system's buttons do.
#include "TWinControl.h"

class TForm;

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* AOwner);
    const char* ClassName() const override { return "TButton"; }

    // Non-zero: a click also closes the button's modal form with this result.
    int ModalResult = 0;

    bool Focused();
    void Click() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(TKey key, TShiftState shift) override;
    void KeyUp(TKey key, TShiftState shift) override;
    void FocusLost() override;
    bool ReadProperty(const TFormProperty& property, TFormLoader& loader) override;

    TAccessibleRole AccessibleRole() const override { return TAccessibleRole::PushButton; }
    TAccessibleStates AccessibleStates() const override;
    // "click": the same Click as a press and release of the mouse.
    const char* DefaultActionName() const override { return "click"; }
    void DoDefaultAction() override { Click(); }

protected:
    TChildWindowParams ChildWindowParams() override;
    void PaintBackground(TCanvas& canvas, const TRect& area) override;

private:
    void SetDown(bool down);

    bool FTracking = false;  // the left button went down on it and is still held
    bool FSpaceHeld = false;
    bool FDown = false;      // shown pressed
};
