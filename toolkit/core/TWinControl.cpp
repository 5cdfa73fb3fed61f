/*
 * Ties a control to its native window and turns that window's events into virtual calls. Handle
 * makes and registers the window on demand, and DestroyHandle drops the handles of the whole
 * subtree before destroying it. HandleEvent sends pointer events through RouteMouse, which picks
 * the captured control or a graphic child and converts the coordinates. PaintWindow draws the
 * background and the graphic children on one surface; children with windows are left to their own
 * paint events.
 */
#include "TWinControl.h"

#include "FormLoader.h"
#include "TApplication.h"
#include "TCanvas.h"
#include "TGraphicControl.h"
#include "TMouse.h"

#include <algorithm>
#include <cstdlib>

// The loop over the remaining children relies on SetParent(nullptr) taking each one out of
// FControls.
TWinControl::~TWinControl() {
    // Children go first, while this window still exists for them.
    DestroyComponents();
    // Children that another component owns stay, without a parent.
    while (!FControls.empty()) FControls.back()->SetParent(nullptr);
    DestroyHandle();
}

TNativeWindow TWinControl::Handle() {
    if (!FHandle) {
        // If creation throws, FHandle stays 0 and the next call tries again.
        FHandle = CreateWindowHandle();
        Application->RegisterWindow(FHandle, this);
    }
    return FHandle;
}

TNativeWindow TWinControl::CreateWindowHandle() {
    if (!Parent()) throw Exception("Control '" + Name + "' has no parent window");
    // Parent()->Handle() makes the parent's window when needed, and so on up the chain.
    return WindowSystem().CreateChildWindow(Parent()->Handle(), ChildWindowParams());
}

TChildWindowParams TWinControl::ChildWindowParams() {
    TChildWindowParams params;
    params.Bounds = BoundsRect();
    params.Background = ColorToRGB(Color);
    return params;
}

void TWinControl::DestroyHandle() {
    // Copied first, because ForgetHandle sets FHandle to 0. By the time the window is destroyed,
    // the control is no longer registered for it.
    TNativeWindow handle = FHandle;
    if (!handle) return;
    ForgetHandle();
    if (HasWindowSystem()) WindowSystem().DestroyWindow(handle);
}

// Children come first and regardless of this control's own handle, so none keeps the handle of a
// window that dies with its parent's.
void TWinControl::ForgetHandle() {
    for (TControl* control : FControls)
        if (auto* child = dynamic_cast<TWinControl*>(control)) child->ForgetHandle();
    if (!FHandle) return;
    // Covers a capture held by this control or by a graphic child it hosts; both need this window.
    if (GetCaptureControl() && GetCaptureControl()->HostWindow() == this) SetCaptureControl(nullptr);
    Application->UnregisterWindow(FHandle);
    FHandle = 0;
}

// A window lives inside its parent's: a new parent needs a new window, made
// at once where the parent's window is there already.
void TWinControl::ParentChanged() {
    DestroyHandle();
    // Otherwise the window waits: ShowChildWindows or a Handle call makes it later.
    if (!Parent() || !Parent()->HandleAllocated() || !Visible) return;
    WindowSystem().ShowWindow(Handle());
    ShowChildWindows();
}

void TWinControl::ShowChildWindows() {
    for (TControl* control : FControls) {
        auto* child = dynamic_cast<TWinControl*>(control);
        // A hidden child is skipped with everything below it, so no windows are made for that
        // branch here.
        if (!child || !child->Visible) continue;
        WindowSystem().ShowWindow(child->Handle());
        child->ShowChildWindows();
    }
}

// The end of the list is the top: PaintWindow paints forwards, GraphicControlAt searches
// backwards.
void TWinControl::InsertControl(TControl* control) { FControls.push_back(control); }

int TWinControl::IndexOfControl(const TControl* control) const {
    auto it = std::find(FControls.begin(), FControls.end(), control);
    return it == FControls.end() ? -1 : static_cast<int>(it - FControls.begin());
}

void TWinControl::RemoveControl(TControl* control) {
    FControls.erase(std::remove(FControls.begin(), FControls.end(), control), FControls.end());
}

TControl* TWinControl::GraphicControlAt(TPoint point) const {
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* control = *it;
        // Children with windows are passed over, as they receive pointer events through their own
        // windows.
        if (control->Visible && !dynamic_cast<TWinControl*>(control) && control->BoundsRect().Contains(point))
            return control;
    }
    return nullptr;
}

void TWinControl::HandleEvent(const TWindowEvent& event) {
    switch (event.Kind) {
    case TEventKind::Paint: PaintWindow(event.Area); break;
    case TEventKind::MouseDown:
    case TEventKind::MouseMove:
    case TEventKind::MouseUp: RouteMouse(event); break;
    case TEventKind::KeyDown: KeyDown(event.Key, event.Shift); break;
    case TEventKind::KeyUp: KeyUp(event.Key, event.Shift); break;
    case TEventKind::Close: CloseRequested(); break;
    case TEventKind::Resize: Resized(event.Area); break;
    case TEventKind::Click: Click(); break;
    case TEventKind::CaptureLost:
        // A capture that has already moved to a control in another window is left alone.
        if (GetCaptureControl() && GetCaptureControl()->HostWindow() == this) LoseCaptureControl();
        break;
    case TEventKind::FocusLost: FocusLost(); break;
    }
}

void TWinControl::RouteMouse(const TWindowEvent& event) {
    TControl* target = GetCaptureControl();
    // A capture counts only if its control lives in this window. It then beats the position, so a
    // drag keeps reaching its control outside the bounds, even with negative coordinates.
    if (!target || target->HostWindow() != this) {
        target = GraphicControlAt({event.X, event.Y});
        if (!target) target = this;
    }
    int x = event.X, y = event.Y;
    // Event positions are relative to this window: 50, 40 over a child at Left 30, Top 10 arrives
    // as 20, 30.
    if (target != this) {
        x -= target->Left;
        y -= target->Top;
    }
    switch (event.Kind) {
    case TEventKind::MouseDown:
        if (event.Button == mbLeft) SetCaptureControl(target);
        else if (!GetCaptureControl()) WindowSystem().ReleaseCapture();  // only the left button captures
        PressWithReach(*target, event, x, y);
        break;
    case TEventKind::MouseUp:
        // Released before the handler runs, so MouseUp finds no capture held. The target was
        // chosen above and still gets the event.
        if (event.Button == mbLeft && GetCaptureControl()) SetCaptureControl(nullptr);
        target->MouseUp(event.Button, event.Shift, x, y);
        break;
    default: target->MouseMove(event.Shift, x, y); break;
    }
}

// Mouse->TouchReach holds the finger's reach for as long as its press is handled.
void TWinControl::PressWithReach(TControl& target, const TWindowEvent& event, int x, int y) {
    // The reset sits in a destructor so that a MouseDown handler that throws also leaves
    // TouchReach at 0.
    struct ReachOfPress {
        explicit ReachOfPress(int reach) { Mouse->TouchReach = reach; }
        ~ReachOfPress() { Mouse->TouchReach = 0; }
    } reach(event.Shift.Contains(ssTouch) ? event.TouchReach : 0);
    target.MouseDown(event.Button, event.Shift, x, y);
}

void TWinControl::KeyDown(TKey, TShiftState) {}
void TWinControl::KeyUp(TKey, TShiftState) {}

void TWinControl::PaintBackground(TCanvas& canvas, const TRect& area) {
    canvas.Brush->Color = Color;
    canvas.FillRect(area);
}

void TWinControl::PaintWindow(const TRect& area) {
    if (area.IsEmpty()) return;
    TWindowSystem& ws = WindowSystem();
    bool buffered = PaintsBuffered();
    TNativeSurface surface = buffered ? ws.BeginBufferedPaint(Handle(), area) : ws.WindowSurface(Handle());
    {
        // The inner scope ends the background canvas before the children draw on the same surface.
        TCanvas canvas(surface, {0, 0}, area);
        if (TFont* font = Font()) canvas.Font->Assign(*font);
        PaintBackground(canvas, area);
    }
    for (TControl* control : FControls) {
        auto* graphic = dynamic_cast<TGraphicControl*>(control);
        if (!graphic || !graphic->Visible) continue;
        // The clip stays in window coordinates: an area of 0, 0, 100, 100 and a 40 by 40 child at
        // 80, 90 give 80, 90, 100, 100.
        TRect clip = area.Intersect(graphic->BoundsRect());
        if (clip.IsEmpty()) continue;
        // A new canvas for each child puts the origin at its corner and keeps one child's font or
        // brush from reaching the next.
        TCanvas canvas(surface, {graphic->Left, graphic->Top}, clip);
        graphic->Paint(canvas);
    }
    if (buffered) ws.EndBufferedPaint(Handle(), area);
}

void TWinControl::Repaint() {
    // Without a window there is nothing to paint, and asking for Handle would create one.
    if (HandleAllocated()) PaintWindow(ClientRect());
}

bool TWinControl::ReadProperty(const TFormProperty& property, TFormLoader& loader) {
    if (property.Name == "TabOrder") TabOrder = loader.Integer(property);
    else return TControl::ReadProperty(property, loader);
    return true;
}
