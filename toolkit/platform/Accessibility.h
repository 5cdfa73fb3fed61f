#pragma once
// What assistive technology (a screen reader) may learn about the layer's
// components, window-system neutral. The component classes implement
// TAccessibleNode, one per control, and announce where the tree grows or
// shrinks; a backend with an accessibility interface maps the nodes to it
// (X11: ATK and its AT-SPI bridge). A backend without one returns no
// TAccessibility and the layer announces nothing.
//
// Names and focus are read when asked for: Caption and ActiveControl are
// plain fields a program assigns, so a backend that reports their changes
// compares what it reported last after each event it dispatches.
#include "Types.h"

#include <cstdint>
#include <string>

using TNativeWindow = std::uintptr_t;  // as in WindowSystem.h: 0, none

// Alert: a message window (the error box); Label: text shown, not edited.
enum class TAccessibleRole { Application, Frame, Alert, PushButton, Image, Label, Panel };

struct TAccessibleStates {
    bool Enabled = true;
    bool Visible = true;
    bool Focusable = false;
    bool FocusedInForm = false;  // the form's active control: focused while its window has the keyboard
    bool Resizable = false;      // a top-level window the user may size
};

class TAccessibleNode {
public:
    virtual TAccessibleRole AccessibleRole() const = 0;
    virtual const std::string& AccessibleName() const = 0;
    virtual TAccessibleNode* AccessibleParent() const = 0;
    virtual int AccessibleChildCount() const = 0;
    virtual TAccessibleNode* AccessibleChild(int index) const = 0;
    virtual TAccessibleStates AccessibleStates() const = 0;
    // The window the node is shown in (a top-level window for the frame)
    // and its place in that window's client area; window 0: not shown.
    virtual TNativeWindow AccessibleWindow() = 0;
    virtual TRect AccessibleBounds() const = 0;
    // The one action, as named to the user ("click"); empty: none.
    virtual const char* DefaultActionName() const = 0;
    // Runs the action. Only the loop calls it, like any input: a backend
    // queues what a client asks for and hands it to the event sink.
    virtual void DoDefaultAction() = 0;

protected:
    ~TAccessibleNode() = default;
};

// The layer's announcements, made while it changes the tree; the backend
// reads the nodes themselves for anything else.
class TAccessibility {
public:
    // The application node, once, before any other announcement.
    virtual void SetRoot(TAccessibleNode& application) = 0;
    // child now answers as parent's child at index.
    virtual void ChildAdded(TAccessibleNode& parent, TAccessibleNode& child, int index) = 0;
    // child, which was parent's child at index, is no longer in the tree.
    // The node stays, and may be added again; it is announced destroyed
    // when it goes.
    virtual void ChildRemoved(TAccessibleNode& parent, TAccessibleNode& child, int index) = 0;
    // The node is being destroyed, in or out of the tree: not one of its
    // methods may be called any more. Every node that ever answered is
    // announced here once.
    virtual void NodeDestroyed(TAccessibleNode& node) = 0;

protected:
    ~TAccessibility() = default;
};
