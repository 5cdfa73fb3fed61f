#pragma once
// The layer's accessible tree on the AT-SPI bus: ATK objects for the nodes,
// ATK's bridge to the bus, and GLib's main context served by the loop of
// the window system (through its TAccessibilityHost). The module's one
// class; the program reaches it through TAccessibilityBridge.
#include "AccessibilityBridge.h"
#include "AtkAccessibleObject.h"

#include <glib.h>

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

class AtkBridge final : public TAccessibilityBridge, private AtkObjectHost {
public:
    AtkBridge(TAccessibilityHost& host, const char* toolkitVersion);
    ~AtkBridge() override;
    AtkBridge(const AtkBridge&) = delete;
    AtkBridge& operator=(const AtkBridge&) = delete;

    void SetRoot(TAccessibleNode& application) override { FRoot = &application; }
    void ChildAdded(TAccessibleNode& parent, TAccessibleNode& child, int index) override;
    void ChildRemoved(TAccessibleNode& parent, TAccessibleNode& child, int index) override;
    void NodeDestroyed(TAccessibleNode& node) override;

    bool Start() override;
    void WaitServingBus() override;
    bool HasAction() const override { return !FActions.empty(); }
    TAccessibleNode* TakeAction() override;
    void FocusWindow(TNativeWindow topLevel) override { FFocusWindow = topLevel; }
    bool KeyConsumed(const TAccessibleKeyEvent& key) override;
    void ReportChanges() override;

private:
    // What the bus was last told about a node.
    struct Reported {
        AtkObject* Object = nullptr;  // one reference, ours
        std::string Name;
        bool Focused = false;
        bool Active = false;
    };
    // A focus change goes out in this order: what loses the focus, the
    // window that is left, the window that is entered, what gains it.
    enum class Phase { FocusLost, WindowLeft, WindowEntered, FocusGained };

    AtkObject* ObjectFor(TAccessibleNode* node) override;
    std::optional<TRect> Extents(TAccessibleNode& node, AtkCoordType coords) override;
    bool WindowActive(TAccessibleNode& node) override;
    void QueueAction(TAccessibleNode& node) override { FActions.push_back(&node); }

    std::optional<TRect> InTopLevel(TAccessibleNode& node, TAccessibleNode& topLevel);
    void Report(TAccessibleNode& node, Reported& reported, Phase phase);

    TAccessibilityHost& FHost;
    const char* FToolkitVersion;
    TAccessibleNode* FRoot = nullptr;
    bool FRunning = false;
    std::unordered_map<TAccessibleNode*, Reported> FObjects;
    std::deque<TAccessibleNode*> FActions;
    TNativeWindow FFocusWindow = 0;  // the top-level window with the keyboard focus
    std::vector<GPollFD> FPollFds;
    std::vector<TAccessibleNode*> FScratch;
};
