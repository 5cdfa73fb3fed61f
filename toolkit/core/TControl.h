#pragma once
// A visual component: bounds in its parent's client coordinates, and the
// pointer events the layer routes to it.
#include "Accessibility.h"
#include "Colors.h"
#include "Events.h"
#include "TComponent.h"
#include "Types.h"

#include <string>

class TFont;
class TWinControl;
class TFormLoader;
struct TFormProperty;

class TControl : public TComponent, public TAccessibleNode {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;
    const char* ClassName() const override { return "TControl"; }

    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool Visible = true;
    TColor Color = clBtnFace;
    std::string Caption;

    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

    TWinControl* Parent() const { return FParent; }
    void SetParent(TWinControl* parent);
    TRect BoundsRect() const { return Bounds(Left, Top, Width, Height); }
    virtual void SetBounds(int left, int top, int width, int height);

    // The font the control draws text with: its parent's, unless it has its own.
    virtual TFont* Font();

    // The windowed control whose window shows this control: itself or its parent.
    virtual TWinControl* HostWindow();

    // Pointer input, in this control's client coordinates.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void Click();

    // Sets the named property from a window description; false if the
    // class has no property of that name.
    virtual bool ReadProperty(const TFormProperty& property, TFormLoader& loader);
    // Called once all properties of the description are set.
    virtual void Loaded() {}

    // What assistive technology is told (ControlAccessibility.cpp).
    TAccessibleRole AccessibleRole() const override { return TAccessibleRole::Panel; }
    const std::string& AccessibleName() const override { return Caption; }
    TAccessibleNode* AccessibleParent() const override;
    int AccessibleChildCount() const override { return 0; }
    TAccessibleNode* AccessibleChild(int) const override { return nullptr; }
    TAccessibleStates AccessibleStates() const override;
    TNativeWindow AccessibleWindow() override;
    TRect AccessibleBounds() const override { return BoundsRect(); }
    const char* DefaultActionName() const override { return ""; }
    void DoDefaultAction() override {}

protected:
    // Called once the control has a new parent (or none).
    virtual void ParentChanged() {}

private:
    TWinControl* FParent = nullptr;
};

// The control that gets all pointer input until it is released: set by a
// left-button press, cleared by the left button's release.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* control);
// The window system ended the capture itself: the layer lets go too.
void LoseCaptureControl();
