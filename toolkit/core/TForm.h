#pragma once
// A top-level window. A form class derived from TForm lists its components
// and handlers in Publish; CreateForm reads its window description (the
// resource named after the class, e.g. "TFORM1") and then raises OnCreate.
#include "TCanvas.h"
#include "TControlCanvas.h"
#include "TFont.h"
#include "TPublished.h"
#include "TWinControl.h"

#include <optional>

struct TFormObject;

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

class TForm : public TWinControl {
    TControlCanvas FCanvas;  // before Canvas, which points at it

public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;
    const char* ClassName() const override { return "TForm"; }

    // Left, Top, Width and Height are the outer frame's, decorations included.
    bool DoubleBuffered = false;
    bool OldCreateOrder = false;
    int PixelsPerInch = 96;
    int TextHeight = 13;
    TNotifyEvent OnCreate;
    TWinControl* ActiveControl = nullptr;
    int ModalResult = mrNone;

    TCanvas* const Canvas;
    TFont* Font() override { return &FFont; }
    TRect ClientRect() const override { return FClientRect; }
    int ClientWidth() const { return FClientRect.Width(); }
    int ClientHeight() const { return FClientRect.Height(); }
    // Sizes the client area rather than the frame; the frame grows around
    // it when the window is made, from the form's Left and Top.
    void SetClientSize(int width, int height);

    void Show();
    void Close();
    // Shows the form and runs the message loop until it closes; returns ModalResult.
    int ShowModal();

    // Reads the form's window description from the resources (its binary
    // form), then raises OnCreate.
    void ReadDescription();
    // Reads a given description instead (for forms kept elsewhere): the
    // binary form when it starts with its signature, else the text form.
    void ReadDescription(std::string_view description);

    // A control of the form is about to leave it (deleted or given another
    // parent): the form lets go of it.
    void ControlLeaving(const TControl& control);

    void KeyDown(TKey key, TShiftState shift) override;
    void KeyUp(TKey key, TShiftState shift) override;
    void CloseRequested() override { Close(); }
    // The keys held go elsewhere now: the focused control lets go of them.
    void FocusLost() override;
    bool ReadProperty(const TFormProperty& property, TFormLoader& loader) override;
    void Loaded() override;

    TAccessibleRole AccessibleRole() const override { return TAccessibleRole::Frame; }
    TAccessibleNode* AccessibleParent() const override;
    TAccessibleStates AccessibleStates() const override;

protected:
    // Names the form's component fields and handlers for its description.
    virtual void Publish(TPublished&) {}
    TNativeWindow CreateWindowHandle() override;
    void Resized(const TRect& client) override { FClientRect = client; }
    bool PaintsBuffered() const override { return DoubleBuffered; }

private:
    void ApplyDescription(const TFormObject& description);
    void FocusFirstControl();

    TFont FFont;
    TRect FClientRect;
    std::optional<TSize> FWantedClientSize;
    bool FModal = false;
};

// The form at the top of a control's parent chain (the control itself when
// it has no parent), or null when that top is not a form.
const TForm* GetParentForm(const TControl& control);
TForm* GetParentForm(TControl& control);
