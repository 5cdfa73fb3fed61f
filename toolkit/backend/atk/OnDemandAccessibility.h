#pragma once
// The program's side of the accessibility bridge, compiled into every
// program that has a backend with a TAccessibilityHost (X11): made only
// where a screen reader may be listening, it loads the ATK module
// (libquenstrel-atk.so) when the loop first waits, after the first frame,
// and hands it the tree, the focus and the keys. The program links neither
// ATK nor GLib: a start without a bus loads neither.
#include "AccessibilityBridge.h"

#include <memory>

class OnDemandAccessibility final : public TAccessibility {
public:
    // Null when NO_AT_BRIDGE=1, or when no bus is there to reach: neither
    // AT_SPI_BUS_ADDRESS nor DBUS_SESSION_BUS_ADDRESS names one (an empty
    // value names none) and the window system announces none. The bridge
    // would have libdbus launch a session bus that outlives the program.
    static std::unique_ptr<OnDemandAccessibility> OpenIfBusReachable(TAccessibilityHost& host);
    explicit OnDemandAccessibility(TAccessibilityHost& host) : FHost(host) {}
    ~OnDemandAccessibility();
    OnDemandAccessibility(const OnDemandAccessibility&) = delete;
    OnDemandAccessibility& operator=(const OnDemandAccessibility&) = delete;

    void SetRoot(TAccessibleNode& application) override { FRoot = &application; }
    void ChildAdded(TAccessibleNode& parent, TAccessibleNode& child, int index) override;
    void ChildRemoved(TAccessibleNode& parent, TAccessibleNode& child, int index) override;
    void NodeDestroyed(TAccessibleNode& node) override;

    // The loop's wait while the window system has nothing queued: serves
    // the bus until it has input or an action is queued. Loads and starts
    // the bridge on the first call after the first frame was painted.
    // False while there is no bridge (before that frame, or when it could
    // not load or start): the loop then waits for its input alone.
    bool WaitServingBus();
    // The backend painted a window: the first frame is on its way, and
    // the bridge may load once the loop next waits.
    void FramePainted() { FFramePainted = true; }
    bool HasAction() const { return FBridge && FBridge->HasAction(); }
    // The next action a client asked for, or null.
    TAccessibleNode* TakeAction() { return FBridge ? FBridge->TakeAction() : nullptr; }
    // The keyboard focus came to a top-level window or left it. Focus
    // changes that only a grab made (X's NotifyGrab and NotifyUngrab) are
    // none: the backend does not call this for them.
    void WindowFocus(TNativeWindow topLevel, bool focused);
    // The key goes to the screen reader first: true if it kept it, and
    // then the program must not act on it.
    bool KeyConsumed(const TAccessibleKeyEvent& key) { return FBridge && FBridge->KeyConsumed(key); }
    // After each event: what changed goes to the bus.
    void ReportChanges() {
        if (FBridge) FBridge->ReportChanges();
    }

private:
    bool Load();

    TAccessibilityHost& FHost;
    TAccessibleNode* FRoot = nullptr;
    TNativeWindow FFocusWindow = 0;
    bool FFramePainted = false;
    enum class State { NotLoaded, Running, Failed } FState = State::NotLoaded;
    std::unique_ptr<TAccessibilityBridge> FBridge;
};
