#pragma once
// The ATK objects that stand for the layer's accessible nodes: an AtkObject
// with AtkComponent (extents) for every node, and per node what it has:
// AtkAction where it has an action, AtkImage for a picture, AtkWindow for a
// top-level window (whose activate and deactivate the bridge sends as
// window:activate and window:deactivate). Each answers from its node every
// time it is asked.
#include "Accessibility.h"

#include <atk/atk.h>

#include <optional>

// What the objects need from the bridge as a whole.
class AtkObjectHost {
public:
    // The object for a node, made on first use; borrowed (null for null).
    virtual AtkObject* ObjectFor(TAccessibleNode* node) = 0;
    // The node's extents in the frame of reference asked for; none while
    // it is not shown.
    virtual std::optional<TRect> Extents(TAccessibleNode& node, AtkCoordType coords) = 0;
    // Whether the node's top-level window has the keyboard focus.
    virtual bool WindowActive(TAccessibleNode& node) = 0;
    // Runs the node's default action from the loop, later.
    virtual void QueueAction(TAccessibleNode& node) = 0;

protected:
    ~AtkObjectHost() = default;
};

// A new object (one reference, the caller's) for the node.
AtkObject* NewAccessibleObject(TAccessibleNode& node, AtkObjectHost& host);
// The node is gone: the object answers as defunct from now on.
void DetachAccessibleObject(AtkObject* object);
// The window types' interface, made before the bridge looks for its signals.
void RegisterWindowInterface();
