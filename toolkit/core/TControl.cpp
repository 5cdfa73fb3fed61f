#include "TControl.h"

#include "FormLoader.h"
#include "TApplication.h"
#include "TForm.h"
#include "TWinControl.h"

namespace {
TControl* captureControl = nullptr;
}

TControl* GetCaptureControl() { return captureControl; }

void SetCaptureControl(TControl* control) {
    captureControl = control;
    // Without a window system only the pointer above is recorded. With one, a non-null control
    // must already have a host window.
    if (!HasWindowSystem()) return;
    if (control) {
        WindowSystem().SetCapture(control->HostWindow()->Handle());
    } else {
        WindowSystem().ReleaseCapture();
    }
}

void LoseCaptureControl() { captureControl = nullptr; }

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

TControl::~TControl() {
    if (captureControl == this) captureControl = nullptr;
    SetParent(nullptr);
    // The one way out of the accessible tree, whether or not the node is
    // still in it (a form whose window went before it).
    if (TAccessibility* accessibility = Application->Accessibility()) accessibility->NodeDestroyed(*this);
}

void TControl::SetParent(TWinControl* parent) {
    if (FParent == parent) return;
    if (FParent) {
        if (TForm* form = GetParentForm(*this)) form->ControlLeaving(*this);
        int index = FParent->IndexOfControl(this);
        FParent->RemoveControl(this);
        if (TAccessibility* accessibility = Application->Accessibility())
            accessibility->ChildRemoved(*FParent, *this, index);
    }
    FParent = parent;
    if (FParent) {
        FParent->InsertControl(this);
        if (TAccessibility* accessibility = Application->Accessibility())
            accessibility->ChildAdded(*FParent, *this, FParent->ControlCount() - 1);
    }
    ParentChanged();
}

void TControl::SetBounds(int left, int top, int width, int height) {
    Left = left;
    Top = top;
    Width = width;
    Height = height;
}

TWinControl* TControl::HostWindow() { return FParent; }

TFont* TControl::Font() { return FParent ? FParent->Font() : nullptr; }

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

bool TControl::ReadProperty(const TFormProperty& property, TFormLoader& loader) {
    const std::string& name = property.Name;
    if (name == "Left") Left = loader.Integer(property);
    else if (name == "Top") Top = loader.Integer(property);
    else if (name == "Width") Width = loader.Integer(property);
    else if (name == "Height") Height = loader.Integer(property);
    else if (name == "Visible") Visible = loader.Boolean(property);
    else if (name == "Color") Color = loader.Color(property);
    else if (name == "OnClick") loader.BindEvent(property, OnClick);
    else if (name == "OnMouseDown") loader.BindEvent(property, OnMouseDown);
    else if (name == "OnMouseMove") loader.BindEvent(property, OnMouseMove);
    else if (name == "OnMouseUp") loader.BindEvent(property, OnMouseUp);
    else return false;
    // Reached only when a name matched; an override tries its own names first and falls back to
    // this method for the rest.
    return true;
}
