#pragma once
// A control with a window of its own. The window is made on demand; the
// layer hands each of its events to HandleEvent, which routes pointer input
// to the child control under the pointer (or to the capture) and paints.
#include "TControl.h"
#include "WindowSystem.h"

#include <vector>

class TCanvas;

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner) : TControl(AOwner) {}
    ~TWinControl() override;
    const char* ClassName() const override { return "TWinControl"; }

    int TabOrder = -1;

    TNativeWindow Handle();
    bool HandleAllocated() const { return FHandle != 0; }
    TWinControl* HostWindow() override { return this; }

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int index) const { return FControls.at(index); }
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    int IndexOfControl(const TControl* control) const;
    // The topmost visible child without a window of its own at the point, or null.
    TControl* GraphicControlAt(TPoint point) const;

    void HandleEvent(const TWindowEvent& event);
    virtual void KeyDown(TKey key, TShiftState shift);
    virtual void KeyUp(TKey key, TShiftState shift);
    // The user asked the window system to close the window.
    virtual void CloseRequested() {}
    // The window's top-level window lost the keyboard focus.
    virtual void FocusLost() {}
    // Paints the area now: background, then the children without windows.
    virtual void PaintWindow(const TRect& area);
    void Repaint();
    // Makes and shows the windows of the visible children, theirs too.
    void ShowChildWindows();
    // The client area in the control's own coordinates.
    virtual TRect ClientRect() const { return Bounds(0, 0, Width, Height); }

    bool ReadProperty(const TFormProperty& property, TFormLoader& loader) override;

    int AccessibleChildCount() const override { return ControlCount(); }
    TAccessibleNode* AccessibleChild(int index) const override;
    TNativeWindow AccessibleWindow() override { return FHandle; }
    TRect AccessibleBounds() const override { return ClientRect(); }

protected:
    virtual TNativeWindow CreateWindowHandle();
    // What kind of child window the control wants.
    virtual TChildWindowParams ChildWindowParams();
    virtual void Resized(const TRect&) {}
    void ParentChanged() override;
    // Whether painting goes through an off-screen buffer first.
    virtual bool PaintsBuffered() const { return true; }
    // The control's own look; the base paints the background colour.
    virtual void PaintBackground(TCanvas& canvas, const TRect& area);
    void DestroyHandle();

private:
    void RouteMouse(const TWindowEvent& event);
    void PressWithReach(TControl& target, const TWindowEvent& event, int x, int y);
    // Lets go of the window handles of this control and its children
    // without destroying them (the window system destroys children with
    // their parent).
    void ForgetHandle();

    TNativeWindow FHandle = 0;
    std::vector<TControl*> FControls;  // children, owned through the owner tree
};
