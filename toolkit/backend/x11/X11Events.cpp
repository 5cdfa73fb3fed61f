// Turns X events into the layer's window events: one MouseMove for every
// MotionNotify (never coalesced), one Paint per series of Expose events.
#include "X11WindowSystem.h"

#include <X11/keysym.h>
#include <X11/Xutil.h>

namespace {

TShiftState ShiftFromState(unsigned state) {
    TShiftState shift;
    if (state & ShiftMask) shift << ssShift;
    if (state & ControlMask) shift << ssCtrl;
    if (state & Mod1Mask) shift << ssAlt;
    if (state & Button1Mask) shift << ssLeft;
    if (state & Button2Mask) shift << ssMiddle;
    if (state & Button3Mask) shift << ssRight;
    return shift;
}

unsigned ButtonMask(unsigned button) {
    switch (button) {
    case Button1: return Button1Mask;
    case Button2: return Button2Mask;
    default: return Button3Mask;
    }
}

TKey KeyFromEvent(const XKeyEvent& key) {
    switch (XLookupKeysym(const_cast<XKeyEvent*>(&key), 0)) {
    case XK_Return:
    case XK_KP_Enter: return keyEnter;
    case XK_space: return keySpace;
    case XK_Escape: return keyEscape;
    case XK_Tab: return keyTab;
    default: return keyOther;
    }
}

bool TranslateButton(const XButtonEvent& button, TWindowEvent& event) {
    // Buttons 4 and up are wheel steps, back, forward and the like: not the layer's.
    if (button.button < Button1 || button.button > Button3) return false;
    bool press = button.type == ButtonPress;
    event.Kind = press ? TEventKind::MouseDown : TEventKind::MouseUp;
    event.Button = button.button == Button1 ? mbLeft : button.button == Button2 ? mbMiddle : mbRight;
    // The state says what was held before the event; the layer reports it after.
    unsigned state = press ? button.state | ButtonMask(button.button) : button.state & ~ButtonMask(button.button);
    event.Shift = ShiftFromState(state);
    event.X = button.x;
    event.Y = button.y;
    event.Time = static_cast<std::uint32_t>(button.time);
    return true;
}

}  // namespace

void X11WindowSystem::WaitAndDispatch() {
    TWindowEvent event;
    if (NextEvent(event)) {
        if (FSink) FSink->HandleWindowEvent(event);
        if (FAccessibility && event.Kind == TEventKind::Paint) FAccessibility->FramePainted();
    } else if (TAccessibleNode* action = FAccessibility->TakeAction()) {
        if (FSink) FSink->HandleAccessibleAction(*action);
    }
    if (FAccessibility) FAccessibility->ReportChanges();
}

bool X11WindowSystem::AwaitXServingBus() {
    while (XPending(FDisplay) == 0) {
        if (FAccessibility->HasAction()) return false;
        if (!FAccessibility->WaitServingBus()) return true;  // no bridge: XNextEvent waits
    }
    return true;
}

bool X11WindowSystem::NextEvent(TWindowEvent& event) {
    XEvent xevent;
    do {
        if (FAccessibility && !AwaitXServingBus()) return false;
        XNextEvent(FDisplay, &xevent);
        event = TWindowEvent{};
        event.Window = xevent.xany.window;
    } while (!Translate(xevent, event));
    if (event.Time) FEventTime = event.Time;
    return true;
}

bool X11WindowSystem::Translate(const XEvent& xevent, TWindowEvent& event) {
    switch (xevent.type) {
    case Expose: return TranslateExpose(xevent.xexpose, event);
    case ConfigureNotify: return TranslateConfigure(xevent.xconfigure, event);
    case ButtonPress:
    case ButtonRelease: return TranslateButtonEvent(xevent.xbutton, event);
    case MotionNotify:
        if (FromAnEndingGrab(xevent.xmotion.window, xevent.xmotion.x, xevent.xmotion.y, xevent.xmotion.state))
            return false;
        event.Kind = TEventKind::MouseMove;
        event.X = xevent.xmotion.x;
        event.Y = xevent.xmotion.y;
        event.Shift = ShiftFromState(xevent.xmotion.state);
        event.Time = static_cast<std::uint32_t>(xevent.xmotion.time);
        return true;
    case KeyPress:
    case KeyRelease:
        // The screen reader hears every key first and may keep it.
        if (FAccessibility && FAccessibility->KeyConsumed(AccessibleKey(xevent.xkey))) return false;
        event.Kind = xevent.type == KeyPress ? TEventKind::KeyDown : TEventKind::KeyUp;
        event.Key = KeyFromEvent(xevent.xkey);
        event.Shift = ShiftFromState(xevent.xkey.state);
        event.Time = static_cast<std::uint32_t>(xevent.xkey.time);
        return true;
    case ClientMessage:
        event.Kind = TEventKind::Close;
        return xevent.xclient.message_type == FAtoms.WM_PROTOCOLS &&
               static_cast<Atom>(xevent.xclient.data.l[0]) == FAtoms.WM_DELETE_WINDOW;
    case FocusIn:
    case FocusOut: return TranslateFocus(xevent.xfocus, event);
    case LeaveNotify: return TranslateLeave(xevent.xcrossing, event);
    case PropertyNotify: return TranslateProperty(xevent.xproperty);
    case MappingNotify:
        XRefreshKeyboardMapping(const_cast<XMappingEvent*>(&xevent.xmapping));
        return false;
    default: return false;
    }
}

// Every button counts toward those held, the layer's own or not: X's
// automatic grab of a press lasts until all of them are up. The event's
// state says which of buttons 1 to 5 were held before it, which also mends
// a release that went to another window.
bool X11WindowSystem::TranslateButtonEvent(const XButtonEvent& button, TWindowEvent& event) {
    const unsigned masks[] = {Button1Mask, Button2Mask, Button3Mask, Button4Mask, Button5Mask};
    for (unsigned number = 1; number <= 5; ++number) FButtonsHeld.set(number, button.state & masks[number - 1]);
    if (button.button < FButtonsHeld.size()) FButtonsHeld.set(button.button, button.type == ButtonPress);
    if (button.type == ButtonRelease && FromAnEndingGrab(button.window, button.x, button.y, button.state))
        return false;
    if (TranslateButton(button, event)) return true;
    // Only the left button captures: the grab that another button's press
    // began ends at once, unless a left press holds it.
    if (button.type == ButtonPress && !(button.state & Button1Mask)) XUngrabPointer(FDisplay, button.time);
    return false;
}

// The server sends what happened before the program's ungrab reached it,
// motion a user made at once after a right or middle press among it: that
// goes elsewhere, as it would have without the grab.
bool X11WindowSystem::FromAnEndingGrab(Window window, int x, int y, unsigned state) {
    if (state & Button1Mask) return false;
    const WindowState* target = Find(window);
    return target && (x < 0 || y < 0 || x >= target->Width || y >= target->Height);
}

bool X11WindowSystem::TranslateExpose(const XExposeEvent& expose, TWindowEvent& event) {
    WindowState* state = Find(expose.window);
    if (!state) return false;
    state->PendingExpose = state->PendingExpose.Union(Bounds(expose.x, expose.y, expose.width, expose.height));
    if (expose.count > 0) return false;
    event.Kind = TEventKind::Paint;
    event.Area = state->PendingExpose;
    state->PendingExpose = {};
    return true;
}

// Whether the focus was given to the window (or a window inside it), as a
// window manager does; a focus that only follows the pointer is not.
bool X11WindowSystem::TranslateFocus(const XFocusChangeEvent& focus, TWindowEvent& event) {
    WindowState* state = Find(focus.window);
    // Into a window inside ours the keys still come to us.
    if (!state || focus.detail == NotifyInferior) return false;
    bool given = focus.detail != NotifyPointer && focus.detail != NotifyPointerRoot && focus.detail != NotifyDetailNone;
    // A grab (a screen reader's key grab among them) moves no focus.
    bool grab = focus.mode == NotifyGrab || focus.mode == NotifyUngrab;
    if (FAccessibility && !state->Parent && !grab) FAccessibility->WindowFocus(focus.window, focus.type == FocusIn);
    if (focus.type == FocusIn) {
        state->FocusGiven = given;
        return false;
    }
    if (given) state->FocusGiven = false;
    event.Kind = TEventKind::FocusLost;
    return true;
}

// Where the keyboard follows the pointer (the focus is PointerRoot, as
// without a window manager), a pointer that leaves takes the keys with it,
// and X reports no focus change.
bool X11WindowSystem::TranslateLeave(const XCrossingEvent& leave, TWindowEvent& event) {
    WindowState* state = Find(leave.window);
    if (!state || leave.detail == NotifyInferior || leave.mode == NotifyGrab) return false;
    event.Kind = TEventKind::FocusLost;
    // focus: the keys went to this window or one inside it until now.
    bool keysLeave = leave.focus && !state->FocusGiven;
    if (keysLeave && FAccessibility && !state->Parent) FAccessibility->WindowFocus(leave.window, false);
    return keysLeave;
}

bool X11WindowSystem::TranslateConfigure(const XConfigureEvent& configure, TWindowEvent& event) {
    WindowState* state = Find(configure.window);
    if (!state || (state->Width == configure.width && state->Height == configure.height)) return false;
    state->Width = configure.width;
    state->Height = configure.height;
    event.Kind = TEventKind::Resize;
    event.Area = Bounds(0, 0, configure.width, configure.height);
    return true;
}
