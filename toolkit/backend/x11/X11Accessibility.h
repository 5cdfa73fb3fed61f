#pragma once
// The layer's accessible tree on the AT-SPI bus: ATK objects for the nodes,
// the ATK bridge to the bus, GLib's main context served by the X11 loop.
// Made only where an accessibility bus can be reached; the bridge starts
// when the loop first waits, after the first window is shown.
#include "Accessibility.h"
#include "X11AccessibleObject.h"

#include <X11/Xlib.h>
#include <glib.h>

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class X11Accessibility final : public TAccessibility, private X11AccessibleHost {
public:
    // Null when NO_AT_BRIDGE=1, or when no bus is there to reach: neither
    // AT_SPI_BUS_ADDRESS nor DBUS_SESSION_BUS_ADDRESS is set and the root
    // window has no AT_SPI_BUS (the bridge would have libdbus launch a
    // session bus that outlives the program).
    static std::unique_ptr<X11Accessibility> OpenIfBusReachable(Display* display, Window root);
    X11Accessibility(Display* display, Window root);
    ~X11Accessibility();
    X11Accessibility(const X11Accessibility&) = delete;
    X11Accessibility& operator=(const X11Accessibility&) = delete;

    void SetRoot(TAccessibleNode& application) override { FRoot = &application; }
    void ChildAdded(TAccessibleNode& parent, TAccessibleNode& child, int index) override;
    void ChildRemoved(TAccessibleNode& parent, TAccessibleNode& child, int index) override;

    // The loop's wait while X has nothing queued: serves GLib (the bus)
    // until the X connection has input or an action is queued. Starts the
    // bridge on the first call. False once the bridge could not start:
    // the loop then waits for X alone.
    bool WaitServingBus();
    bool HasAction() const { return !FActions.empty(); }
    // The next action a client asked for, or null.
    TAccessibleNode* TakeAction();
    // The keyboard focus came to a top-level window or left it.
    void WindowFocus(Window window, bool focused);
    // After each event: what changed (focus, names) goes to the bus.
    void ReportChanges();

private:
    struct Reported {
        AtkObject* Object = nullptr;  // one reference, ours
        std::string Name;
        bool Focused = false;
        bool Active = false;
    };

    AtkObject* ObjectFor(TAccessibleNode* node) override;
    TRect ScreenBounds(TAccessibleNode& node) override;
    bool WindowActive(TAccessibleNode& node) override;
    void QueueAction(TAccessibleNode& node) override { FActions.push_back(&node); }

    bool StartBridge();
    void Forget(TAccessibleNode& node);
    Window TopLevelOf(TAccessibleNode& node);
    void ReportState(Reported& reported, AtkStateType state, bool now, bool& was);

    Display* FDisplay;
    Window FRootWindow;
    TAccessibleNode* FRoot = nullptr;
    enum class Bridge { NotStarted, Running, Failed } FBridge = Bridge::NotStarted;
    std::unordered_map<TAccessibleNode*, Reported> FObjects;
    std::deque<TAccessibleNode*> FActions;
    Window FFocusWindow = 0;  // the top-level window with the keyboard focus
    std::vector<GPollFD> FPollFds;
    std::vector<TAccessibleNode*> FScratch;
};
