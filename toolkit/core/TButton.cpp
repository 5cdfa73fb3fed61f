#include "TButton.h"

#include "FormLoader.h"
#include "TFont.h"
#include "TCanvas.h"
#include "TForm.h"

namespace {

void FillEdge(TCanvas& canvas, const TRect& rect, TColor color) {
    canvas.Brush->Color = color;
    canvas.FillRect(rect);
}

// A one-pixel frame: topLeft along the top and left edges, bottomRight along the others.
void DrawFrame(TCanvas& canvas, const TRect& r, TColor topLeft, TColor bottomRight) {
    // Right and bottom edges are exclusive. The top and left strips stop one pixel short, so the
    // top right and bottom left corners take the bottomRight colour: in a frame 10 wide, the top
    // strip covers x 0 to 8.
    FillEdge(canvas, {r.Left, r.Top, r.Right - 1, r.Top + 1}, topLeft);
    FillEdge(canvas, {r.Left, r.Top, r.Left + 1, r.Bottom - 1}, topLeft);
    FillEdge(canvas, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, bottomRight);
    FillEdge(canvas, {r.Right - 1, r.Top, r.Right, r.Bottom}, bottomRight);
}

void DrawFocusMark(TCanvas& canvas, const TRect& r) {
    canvas.Brush->Color = clBtnText;
    // Painting every second pixel gives a dotted line.
    for (int x = r.Left; x < r.Right; x += 2) {
        canvas.FillRect({x, r.Top, x + 1, r.Top + 1});
        canvas.FillRect({x, r.Bottom - 1, x + 1, r.Bottom});
    }
    for (int y = r.Top; y < r.Bottom; y += 2) {
        canvas.FillRect({r.Left, y, r.Left + 1, y + 1});
        canvas.FillRect({r.Right - 1, y, r.Right, y + 1});
    }
}

TRect Inset(const TRect& r, int by) { return {r.Left + by, r.Top + by, r.Right - by, r.Bottom - by}; }

}  // namespace

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
    Color = clBtnFace;
    TabOrder = 0;
}

bool TButton::Focused() {
    TForm* form = GetParentForm(*this);
    return form && form->ActiveControl == this;
}

void TButton::Click() {
    if (ModalResult != 0)
        if (TForm* form = GetParentForm(*this)) form->ModalResult = ModalResult;
    TWinControl::Click();
}

void TButton::SetDown(bool down) {
    // Mouse moves call this repeatedly; the test avoids a repaint when nothing changed.
    if (FDown == down) return;
    FDown = down;
    Repaint();
}

void TButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        if (TForm* form = GetParentForm(*this); form && form->ActiveControl != this) {
            TWinControl* previous = form->ActiveControl;
            form->ActiveControl = this;
            if (previous) previous->Repaint();
        }
        FTracking = true;
        SetDown(true);
    }
    TWinControl::MouseDown(button, shift, x, y);
}

void TButton::MouseMove(TShiftState shift, int x, int y) {
    // While the left button is held, dragging out of the button releases the look and dragging
    // back presses it again.
    if (FTracking) SetDown(ClientRect().Contains({x, y}));
    TWinControl::MouseMove(shift, x, y);
}

void TButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    bool click = false;
    if (button == mbLeft && FTracking) {
        FTracking = false;
        // A release outside the button gives no click. The state is settled before Click at the
        // end, because a handler may open a modal form and run messages for a long time.
        click = ClientRect().Contains({x, y});
        // The button stays down if the space bar is still holding it.
        SetDown(FSpaceHeld);
    }
    TWinControl::MouseUp(button, shift, x, y);
    if (click) Click();
}

void TButton::KeyDown(TKey key, TShiftState shift) {
    // Enter clicks as it goes down; the space bar only presses the button here and clicks in
    // KeyUp.
    if (key == keyEnter && !shift.HasModifierKeys()) {
        Click();
    } else if (key == keySpace) {
        FSpaceHeld = true;
        SetDown(true);
    }
}

void TButton::KeyUp(TKey key, TShiftState) {
    // A release counts only if the press was seen here and the focus has not been lost since.
    if (key != keySpace || !FSpaceHeld) return;
    FSpaceHeld = false;
    SetDown(FTracking);
    Click();
}

void TButton::FocusLost() {
    // The space bar's release will go to another window: never wait for it.
    FSpaceHeld = false;
    SetDown(FTracking);
}

bool TButton::ReadProperty(const TFormProperty& property, TFormLoader& loader) {
    if (property.Name == "Caption") Caption = loader.String(property);
    else return TWinControl::ReadProperty(property, loader);
    return true;
}

TChildWindowParams TButton::ChildWindowParams() {
    TChildWindowParams params = TWinControl::ChildWindowParams();
    params.Kind = TChildWindowKind::PushButton;
    params.Caption = Caption;
    if (TFont* font = Font()) params.Font = font->Handle();
    return params;
}

void TButton::PaintBackground(TCanvas& canvas, const TRect&) {
    TRect r = ClientRect();
    bool focused = Focused();
    if (focused) {
        DrawFrame(canvas, r, cl3DDkShadow, cl3DDkShadow);
        // The focus ring takes the outermost pixel, so the button's edges move in by one.
        r = Inset(r, 1);
    }
    if (FDown) {
        DrawFrame(canvas, r, clBtnShadow, clBtnShadow);
        FillEdge(canvas, Inset(r, 1), clBtnFace);
    } else {
        DrawFrame(canvas, r, clBtnHighlight, cl3DDkShadow);
        DrawFrame(canvas, Inset(r, 1), cl3DLight, clBtnShadow);
        FillEdge(canvas, Inset(r, 2), clBtnFace);
    }
    TSize text = canvas.TextExtent(Caption);
    int shift = FDown ? 1 : 0;
    // The caption moves one pixel right and down while pressed: with a width of 75 and text 40
    // wide, it starts at 17, or at 18 when down.
    canvas.TextOut((Width - text.Width) / 2 + shift, (Height - text.Height) / 2 + shift, Caption);
    if (focused) DrawFocusMark(canvas, Inset(ClientRect(), 4));
}
