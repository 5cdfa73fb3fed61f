#include "AtkBridge.h"

#include "AtkUtility.h"

#include <atk-bridge.h>

#include <algorithm>

namespace {

bool IsTopLevel(const TAccessibleNode& node) {
    TAccessibleRole role = node.AccessibleRole();
    return role == TAccessibleRole::Frame || role == TAccessibleRole::Alert;
}

TAccessibleNode* TopLevelOf(TAccessibleNode& node) {
    TAccessibleNode* top = &node;
    while (top && !IsTopLevel(*top)) top = top->AccessibleParent();
    return top;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) TAccessibilityBridge* QuenstrelNewAtkBridge(
    TAccessibilityHost& host, const char* toolkitVersion) {
    static bool made = false;  // ATK's root and utility are the process's
    if (made) return nullptr;
    made = true;
    return new AtkBridge(host, toolkitVersion);
}

AtkBridge::AtkBridge(TAccessibilityHost& host, const char* toolkitVersion)
    : FHost(host), FToolkitVersion(toolkitVersion) {}

AtkBridge::~AtkBridge() {
    if (FRunning) {
        atk_bridge_adaptor_cleanup();
        g_main_context_release(g_main_context_default());
    }
    for (auto& [node, reported] : FObjects) {
        DetachAccessibleObject(reported.Object);
        g_object_unref(reported.Object);
    }
    // The bridge keeps its reference to the root after its cleanup, and
    // never drops it: the (detached) root stays reachable through ATK.
}

bool AtkBridge::Start() {
    if (!FRoot) return false;
    if (!g_get_prgname()) g_set_prgname(FRoot->AccessibleName().c_str());
    RegisterWindowInterface();
    InstallAtkUtility(ObjectFor(FRoot), FToolkitVersion);
    if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) return false;
    // The loop serves GLib's default context from now on.
    g_main_context_acquire(g_main_context_default());
    FRunning = true;
    return true;
}

void AtkBridge::WaitServingBus() {
    GMainContext* context = g_main_context_default();
    gint priority = 0;
    g_main_context_prepare(context, &priority);
    gint timeout = -1;
    if (FPollFds.size() < 8) FPollFds.resize(8);
    gint count;
    while ((count = g_main_context_query(context, priority, &timeout, FPollFds.data(),
                                         static_cast<gint>(FPollFds.size()) - 1)) >= static_cast<gint>(FPollFds.size()))
        FPollFds.resize(static_cast<std::size_t>(count) + 1);
    // The window system's input last, after GLib's own.
    GPollFD& input = FPollFds[static_cast<std::size_t>(count)];
    input.fd = FHost.InputDescriptor();
    input.events = G_IO_IN;
    input.revents = 0;
    FHost.Flush();
    g_poll(FPollFds.data(), static_cast<guint>(count) + 1, timeout);
    if (g_main_context_check(context, priority, FPollFds.data(), count)) g_main_context_dispatch(context);
    // What a client's call made (objects seen for the first time) is told now.
    ReportChanges();
}

TAccessibleNode* AtkBridge::TakeAction() {
    if (FActions.empty()) return nullptr;
    TAccessibleNode* node = FActions.front();
    FActions.pop_front();
    return node;
}

bool AtkBridge::KeyConsumed(const TAccessibleKeyEvent& key) { return FRunning && NotifyKeyListeners(key); }

// A new object has told the bus nothing yet: its focus and its window's
// activation go out with the next report, in their order.
AtkObject* AtkBridge::ObjectFor(TAccessibleNode* node) {
    if (!node) return nullptr;
    auto it = FObjects.find(node);
    if (it != FObjects.end()) return it->second.Object;
    Reported reported;
    reported.Object = NewAccessibleObject(*node, *this);
    reported.Name = node->AccessibleName();
    return FObjects.emplace(node, std::move(reported)).first->second.Object;
}

void AtkBridge::ChildAdded(TAccessibleNode& parent, TAccessibleNode& child, int index) {
    if (!FRunning) return;
    auto it = FObjects.find(&parent);
    if (it == FObjects.end()) return;  // nobody has seen the parent: nobody needs telling
    AtkObject* parentObject = it->second.Object;
    g_signal_emit_by_name(parentObject, "children-changed::add", index, ObjectFor(&child));
}

// The child stays what it was (it may come back); only its place goes.
void AtkBridge::ChildRemoved(TAccessibleNode& parent, TAccessibleNode& child, int index) {
    if (!FRunning) return;
    auto parentIt = FObjects.find(&parent);
    if (parentIt == FObjects.end()) return;
    auto it = FObjects.find(&child);
    AtkObject* object = it != FObjects.end() ? ATK_OBJECT(g_object_ref(it->second.Object)) : nullptr;
    if (!object) {
        // Never seen: a stand-in that answers as gone.
        object = NewAccessibleObject(child, *this);
        DetachAccessibleObject(object);
    }
    g_signal_emit_by_name(parentIt->second.Object, "children-changed::remove", index, object);
    g_object_unref(object);
}

void AtkBridge::NodeDestroyed(TAccessibleNode& node) {
    FActions.erase(std::remove(FActions.begin(), FActions.end(), &node), FActions.end());
    auto it = FObjects.find(&node);
    if (it == FObjects.end()) return;
    AtkObject* object = it->second.Object;
    FObjects.erase(it);
    DetachAccessibleObject(object);
    if (FRunning) atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
    g_object_unref(object);
}

bool AtkBridge::WindowActive(TAccessibleNode& node) {
    TAccessibleNode* top = FFocusWindow ? TopLevelOf(node) : nullptr;
    return top && top->AccessibleWindow() == FFocusWindow;
}

// Relative to the top-level window's client area: the top-level window
// with the window manager's frame around it, a control where its window
// lies in the top-level one.
std::optional<TRect> AtkBridge::InTopLevel(TAccessibleNode& node, TAccessibleNode& topLevel) {
    TNativeWindow topWindow = topLevel.AccessibleWindow();
    TNativeWindow window = node.AccessibleWindow();
    if (!topWindow || !window) return std::nullopt;
    if (&node == &topLevel) {
        TRect frame = FHost.FrameExtents(topWindow);
        TRect client = node.AccessibleBounds();
        return TRect{-frame.Left, -frame.Top, client.Width() + frame.Right, client.Height() + frame.Bottom};
    }
    TPoint origin = FHost.OriginInTopLevel(window, topWindow);
    return node.AccessibleBounds().Offset(origin.X, origin.Y);
}

// Window coordinates as GTK gives them: from the client area's origin,
// the top-level window itself at 0,0. Screen coordinates add where the
// client area is; parent coordinates take off where the parent is.
std::optional<TRect> AtkBridge::Extents(TAccessibleNode& node, AtkCoordType coords) {
    TAccessibleNode* top = TopLevelOf(node);
    std::optional<TRect> inTop = top ? InTopLevel(node, *top) : std::nullopt;
    if (!inTop) return std::nullopt;
    if (coords == ATK_XY_WINDOW) return &node == top ? inTop->Offset(-inTop->Left, -inTop->Top) : *inTop;
    std::optional<TPoint> client = FHost.ClientOnScreen(top->AccessibleWindow());
    TRect onScreen = client ? inTop->Offset(client->X, client->Y) : *inTop;
    if (coords == ATK_XY_PARENT && &node != top)
        if (TAccessibleNode* parent = node.AccessibleParent())
            if (std::optional<TRect> parentOnScreen = Extents(*parent, ATK_XY_SCREEN))
                return onScreen.Offset(-parentOnScreen->Left, -parentOnScreen->Top);
    return onScreen;
}

void AtkBridge::Report(TAccessibleNode& node, Reported& reported, Phase phase) {
    bool active = WindowActive(node);
    switch (phase) {
    case Phase::FocusLost:
        if (node.AccessibleName() != reported.Name) {
            reported.Name = node.AccessibleName();
            g_object_notify(G_OBJECT(reported.Object), "accessible-name");
        }
        if (reported.Focused && !(active && node.AccessibleStates().FocusedInForm)) {
            reported.Focused = false;
            atk_object_notify_state_change(reported.Object, ATK_STATE_FOCUSED, FALSE);
        }
        break;
    case Phase::WindowLeft:
        if (reported.Active && !active) {
            reported.Active = false;
            atk_object_notify_state_change(reported.Object, ATK_STATE_ACTIVE, FALSE);
            g_signal_emit_by_name(reported.Object, "deactivate");
        }
        break;
    case Phase::WindowEntered:
        if (!reported.Active && active && IsTopLevel(node)) {
            reported.Active = true;
            atk_object_notify_state_change(reported.Object, ATK_STATE_ACTIVE, TRUE);
            g_signal_emit_by_name(reported.Object, "activate");
        }
        break;
    case Phase::FocusGained:
        if (!reported.Focused && active && node.AccessibleStates().FocusedInForm) {
            reported.Focused = true;
            atk_object_notify_state_change(reported.Object, ATK_STATE_FOCUSED, TRUE);
        }
        break;
    }
}

// Telling the bridge may make it ask for objects not seen yet, which adds
// to the table: the nodes are gathered first, and each phase goes over all
// of them before the next.
void AtkBridge::ReportChanges() {
    if (!FRunning) return;
    FScratch.clear();
    for (const auto& [node, reported] : FObjects) FScratch.push_back(node);
    for (Phase phase : {Phase::FocusLost, Phase::WindowLeft, Phase::WindowEntered, Phase::FocusGained})
        for (TAccessibleNode* node : FScratch) {
            auto it = FObjects.find(node);
            if (it != FObjects.end()) Report(*node, it->second, phase);
        }
}
