#pragma once
// The ATK object that stands for one of the layer's accessible nodes: an
// AtkObject with the AtkComponent (extents) and AtkAction (the default
// action) interfaces, answering from the node each time it is asked.
#include "Accessibility.h"

#include <atk/atk.h>

// What the objects need from the backend's accessibility as a whole.
class X11AccessibleHost {
public:
    // The object for a node, made on first use; borrowed (null for null).
    virtual AtkObject* ObjectFor(TAccessibleNode* node) = 0;
    // The node's place on the screen.
    virtual TRect ScreenBounds(TAccessibleNode& node) = 0;
    // Whether the node's top-level window has the keyboard focus.
    virtual bool WindowActive(TAccessibleNode& node) = 0;
    // Runs the node's default action from the loop, later.
    virtual void QueueAction(TAccessibleNode& node) = 0;

protected:
    ~X11AccessibleHost() = default;
};

// A new object (one reference, the caller's) for the node.
AtkObject* NewAccessibleObject(TAccessibleNode& node, X11AccessibleHost& host);
// The node is gone: the object answers as defunct from now on.
void DetachAccessibleObject(AtkObject* object);
