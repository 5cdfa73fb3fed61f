#pragma once
// The bridge as the program sees it: loaded from a module of its own
// (libquenstrel-atk.so, linked against ATK, its AT-SPI bridge and GLib)
// only when a screen reader may be listening, so a program without one
// loads none of them. The module exports one C function that makes it.
#include "AccessibilityHost.h"

class TAccessibilityBridge : public TAccessibility {
public:
    virtual ~TAccessibilityBridge() = default;
    // Puts the tree on the bus (the root was set before); false if the
    // bridge could not start: the module is then of no further use.
    virtual bool Start() = 0;
    // Serves the bus until the window system has input or a client asked
    // for an action.
    virtual void WaitServingBus() = 0;
    virtual bool HasAction() const = 0;
    // The next action a client asked for, or null.
    virtual TAccessibleNode* TakeAction() = 0;
    // The keyboard focus came to a top-level window (0: to none of ours).
    virtual void FocusWindow(TNativeWindow topLevel) = 0;
    // The key goes to the screen reader first: true if it kept it.
    virtual bool KeyConsumed(const TAccessibleKeyEvent& key) = 0;
    // After each event: what changed (window activation, focus, names).
    virtual void ReportChanges() = 0;
};

// The module's one export: a new bridge for the host (which outlives it),
// or null. One bridge per process: ATK's root and utility are global.
#define QUENSTREL_ATK_BRIDGE_FACTORY "QuenstrelNewAtkBridge"
extern "C" {
using TAccessibilityBridgeFactory = TAccessibilityBridge* (*)(TAccessibilityHost& host, const char* toolkitVersion);
}
