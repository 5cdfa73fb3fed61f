/*
 * Builds a form from its description, makes its top-level window and runs it as an ordinary or
 * modal window. Both ReadDescription overloads end in ApplyDescription, which collects the
 * published names, lets the loader use them, then raises OnCreate. The window is made at the first
 * Handle call, from the caption, colour and bounds the form has by then. Keys go on to
 * ActiveControl, which ControlLeaving must clear before that control goes away.
 */
#include "TForm.h"

#include "Exception.h"
#include "FormError.h"
#include "FormLoader.h"
#include "FormParser.h"
#include "FormStreamReader.h"
#include "Resources.h"
#include "TApplication.h"

#include <algorithm>
#include <cctype>

const TForm* GetParentForm(const TControl& control) {
    const TControl* top = &control;
    while (top->Parent()) top = top->Parent();
    return dynamic_cast<const TForm*>(top);
}

TForm* GetParentForm(TControl& control) {
    // The cast only gives back access the caller already had, since the control came in non-const.
    return const_cast<TForm*>(GetParentForm(static_cast<const TControl&>(control)));
}

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner), FCanvas(this), Canvas(&FCanvas) {
    Color = clBtnFace;
    FFont.Color = clWindowText;
}

TForm::~TForm() {
    // CreateWindowHandle and Close read MainForm, so it must not outlive the form.
    if (Application->MainForm == this) Application->MainForm = nullptr;
}

namespace {

// The format's errors become the layer's, which the message loop shows.
template <class Read>
TFormObject ReadOwnDescription(const Read& read) {
    try {
        return read();
    } catch (const TFormError& e) {
        throw Exception(e.Message());
    }
}

}  // namespace

void TForm::ReadDescription() {
    std::string resource = ClassName();
    // toupper is undefined for negative values, hence the unsigned char parameter.
    std::transform(resource.begin(), resource.end(), resource.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // The build stores the binary form: start-up parses no text.
    ApplyDescription(ReadOwnDescription([&] { return ReadFormStream(RequireResource(resource)); }));
}

void TForm::ReadDescription(std::string_view description) {
    ApplyDescription(ReadOwnDescription(
        [&] { return IsFormStream(description) ? ReadFormStream(description) : ParseFormDescription(description); }));
}

void TForm::ApplyDescription(const TFormObject& description) {
    TPublished published;
    // Publish is virtual, so the derived form must be fully constructed by now; during TForm's
    // constructor the empty base version would run.
    Publish(published);
    TFormLoader(*this, published).Load(description);
    // Tested only after loading, because the description itself may bind OnCreate.
    if (OnCreate) OnCreate(this);
}

bool TForm::ReadProperty(const TFormProperty& property, TFormLoader& loader) {
    const std::string& name = property.Name;
    if (name == "Caption") Caption = loader.String(property);
    else if (name == "DoubleBuffered") DoubleBuffered = loader.Boolean(property);
    else if (name == "OldCreateOrder") OldCreateOrder = loader.Boolean(property);
    else if (name == "PixelsPerInch") PixelsPerInch = loader.Integer(property);
    else if (name == "TextHeight") TextHeight = loader.Integer(property);
    else if (name == "OnCreate") loader.BindEvent(property, OnCreate);
    else if (name == "Font.Name") FFont.Name = loader.String(property);
    else if (name == "Font.Height") FFont.Height = loader.Integer(property);
    else if (name == "Font.Color") FFont.Color = loader.Color(property);
    else if (name == "Font.Charset") {
        if (loader.Identifier(property) != "DEFAULT_CHARSET")
            loader.Fail(property.Line, "only DEFAULT_CHARSET is supported for Font.Charset");
    } else if (name == "Font.Style") {
        // Cleared first so that the set replaces the old style: [fsBold, fsItalic] gives just
        // those two bits, an empty set gives 0.
        FFont.Style = 0;
        for (const std::string& style : loader.Set(property)) {
            if (style == "fsBold") FFont.Style |= fsBold;
            else if (style == "fsItalic") FFont.Style |= fsItalic;
            else if (style == "fsUnderline") FFont.Style |= fsUnderline;
            else if (style == "fsStrikeOut") FFont.Style |= fsStrikeOut;
            else loader.Fail(property.Line, "unknown font style " + style);
        }
    } else return TWinControl::ReadProperty(property, loader);
    return true;
}

void TForm::Loaded() { FocusFirstControl(); }

// Looks at direct children only and picks the lowest TabOrder that is not negative. The strict
// comparison keeps the earlier of two equals: orders 2, 0, -1, 0 select the second control. With
// no candidate ActiveControl becomes null.
void TForm::FocusFirstControl() {
    TWinControl* first = nullptr;
    for (int i = 0; i < ControlCount(); ++i) {
        auto* control = dynamic_cast<TWinControl*>(Controls(i));
        if (control && control->TabOrder >= 0 && (!first || control->TabOrder < first->TabOrder)) first = control;
    }
    ActiveControl = first;
}

TNativeWindow TForm::CreateWindowHandle() {
    TTopLevelWindowParams params;
    params.Frame = BoundsRect();
    params.ClientSize = FWantedClientSize;
    params.Caption = Caption;
    params.ProgramName = Application->Title;
    params.ClassName = ClassName();
    params.Background = ColorToRGB(Color);
    params.EraseBackground = !DoubleBuffered;
    params.Icon = Application->Icon();
    // HandleAllocated is asked first because Handle would make the main form's window as a side
    // effect.
    if (Application->MainForm && Application->MainForm != this && Application->MainForm->HandleAllocated())
        params.Owner = Application->MainForm->Handle();
    TNativeWindow window = WindowSystem().CreateTopLevelWindow(params);
    // Read at once so that ClientRect is right before any Resize event arrives.
    FClientRect = WindowSystem().ClientRect(window);
    return window;
}

// The wanted size is used only by CreateWindowHandle, so this must be called before the window is
// made.
void TForm::SetClientSize(int width, int height) {
    FWantedClientSize = TSize{width, height};
    Width = width;
    Height = height;
}

void TForm::Show() {
    TNativeWindow window = Handle();
    ShowChildWindows();
    WindowSystem().ShowWindow(window);
}

void TForm::Close() {
    if (FModal) {
        // A result already chosen, such as mrOk, is kept. The window itself goes in ShowModal,
        // after the loop ends.
        if (ModalResult == mrNone) ModalResult = mrCancel;
    } else if (Application->MainForm == this) {
        Application->Terminate();
    }
}

int TForm::ShowModal() {
    Application->RequireOwnLoop();
    // Clears the result of an earlier run, as the same form can be shown again.
    ModalResult = mrNone;
    FModal = true;
    // A held capture would keep the pointer from the modal form.
    if (GetCaptureControl()) SetCaptureControl(nullptr);
    Show();
    Application->RunModal(*this);
    FModal = false;
    // Only the window goes; the form object stays, and the next Handle call makes a new window.
    DestroyHandle();
    return ModalResult;
}

void TForm::ControlLeaving(const TControl& control) {
    // Climbs from the focused control, so removing a container also drops the focus of a control
    // nested inside it. The parent links must still be intact here.
    for (const TControl* c = ActiveControl; c; c = c->Parent())
        if (c == &control) {
            ActiveControl = nullptr;
            return;
        }
}

void TForm::KeyDown(TKey key, TShiftState shift) {
    // A modal form takes Escape itself, so the focused control never sees that key press.
    if (key == keyEscape && FModal) {
        ModalResult = mrCancel;
        return;
    }
    if (ActiveControl) ActiveControl->KeyDown(key, shift);
}

void TForm::KeyUp(TKey key, TShiftState shift) {
    if (ActiveControl) ActiveControl->KeyUp(key, shift);
}

void TForm::FocusLost() {
    if (ActiveControl) ActiveControl->FocusLost();
}
