/*
 * Bridges a tree of accessible nodes to ATK and pumps GLib's default context together with the X
 * connection. SetRoot has to come before the first WaitServingBus, which starts the bridge and
 * fails for good without a root. Objects are made lazily through ObjectFor and kept in FObjects
 * beside the name and states last reported. ReportChanges compares the nodes with that record and
 * signals only the differences. Requests travel the other way through FActions, which TakeAction
 * empties in order.
 */
#include "X11Accessibility.h"

#include <X11/Xatom.h>
#include <atk-bridge.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// ATK asks the toolkit for its root through class functions without an
// argument: the one accessibility of the process answers them.
X11Accessibility* current = nullptr;
// Kept outside the class because ATK's get_root hook is a plain function pointer, so its lambda
// can capture nothing.
AtkObject* currentRoot = nullptr;

// A variable that is set but empty counts as unset.
bool EnvironmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

bool RootHasProperty(Display* display, Window root, const char* name) {
    Atom atom = XInternAtom(display, name, True);  // no atom: no window has the property
    if (atom == None) return false;
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    // Zero length is asked for, so this tests existence only: a missing property still returns
    // Success, but with type None. Xlib may allocate data even then, hence the XFree below.
    bool present = XGetWindowProperty(display, root, atom, 0, 0, False, AnyPropertyType, &type, &format, &items,
                                      &after, &data) == Success &&
                   type != None;
    if (data) XFree(data);
    return present;
}

}  // namespace

std::unique_ptr<X11Accessibility> X11Accessibility::OpenIfBusReachable(Display* display, Window root) {
    const char* off = std::getenv("NO_AT_BRIDGE");
    if (off && std::strcmp(off, "1") == 0) return nullptr;
    if (!EnvironmentSet("AT_SPI_BUS_ADDRESS") && !EnvironmentSet("DBUS_SESSION_BUS_ADDRESS") &&
        !RootHasProperty(display, root, "AT_SPI_BUS"))
        return nullptr;
    if (current) return nullptr;  // one per process: ATK's root is global
    return std::make_unique<X11Accessibility>(display, root);
}

X11Accessibility::X11Accessibility(Display* display, Window root) : FDisplay(display), FRootWindow(root) {
    current = this;
}

X11Accessibility::~X11Accessibility() {
    // Only a running bridge has acquired the default context, so only then is there something to
    // clean up and release.
    if (FBridge == Bridge::Running) {
        atk_bridge_adaptor_cleanup();
        g_main_context_release(g_main_context_default());
    }
    // Detached before the unref, because others may hold references that keep an object alive
    // after its node and this host are gone.
    for (auto& [node, reported] : FObjects) {
        DetachAccessibleObject(reported.Object);
        g_object_unref(reported.Object);
    }
    // The bridge keeps its reference to the root after its cleanup, and
    // never drops it: the (detached) root stays reachable through here.
    current = nullptr;
}

// The hooks are installed before atk_bridge_adaptor_init, which needs the root through them. The
// class reference is never given back, so the class holding the hooks stays loaded.
bool X11Accessibility::StartBridge() {
    if (!FRoot) return false;
    if (!g_get_prgname()) g_set_prgname(FRoot->AccessibleName().c_str());
    currentRoot = ObjectFor(FRoot);
    auto* util = ATK_UTIL_CLASS(g_type_class_ref(ATK_TYPE_UTIL));
    util->get_root = [] { return currentRoot; };
    util->get_toolkit_name = [] { return "Quenstrel"; };
    util->get_toolkit_version = [] { return QUENSTREL_TOOLKIT_VERSION; };
    if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) return false;
    // The loop serves GLib's default context from now on.
    g_main_context_acquire(g_main_context_default());
    return true;
}

// One turn of GLib's main loop done by hand: prepare, query, poll, check, dispatch. It returns
// after a single poll, whatever woke it, so the caller can look at X and the action queue again.
bool X11Accessibility::WaitServingBus() {
    if (FBridge == Bridge::NotStarted) FBridge = StartBridge() ? Bridge::Running : Bridge::Failed;
    if (FBridge != Bridge::Running) return false;
    GMainContext* context = g_main_context_default();
    gint priority = 0;
    g_main_context_prepare(context, &priority);
    gint timeout = -1;
    if (FPollFds.size() < 8) FPollFds.resize(8);
    gint count;
    // One slot is held back for X. With 8 slots GLib is offered 7: a count of 7 fits and X takes
    // index 7, while a count of 9 grows the vector to 10 and asks again.
    while ((count = g_main_context_query(context, priority, &timeout, FPollFds.data(),
                                         static_cast<gint>(FPollFds.size()) - 1)) >= static_cast<gint>(FPollFds.size()))
        FPollFds.resize(static_cast<std::size_t>(count) + 1);
    // The X connection last, after GLib's own.
    GPollFD& x = FPollFds[static_cast<std::size_t>(count)];
    x.fd = ConnectionNumber(FDisplay);
    x.events = G_IO_IN;
    x.revents = 0;
    // g_poll knows nothing of Xlib's output buffer: requests left there would not reach the server
    // while the loop sleeps.
    XFlush(FDisplay);
    g_poll(FPollFds.data(), static_cast<guint>(count) + 1, timeout);
    // Passing count without the extra slot keeps the X descriptor out of GLib's check.
    if (g_main_context_check(context, priority, FPollFds.data(), count)) g_main_context_dispatch(context);
    return true;
}

TAccessibleNode* X11Accessibility::TakeAction() {
    if (FActions.empty()) return nullptr;
    TAccessibleNode* node = FActions.front();
    FActions.pop_front();
    return node;
}

// The present name and states are recorded as already reported, so ReportChanges signals only what
// changes after the object was made.
AtkObject* X11Accessibility::ObjectFor(TAccessibleNode* node) {
    if (!node) return nullptr;
    auto it = FObjects.find(node);
    if (it != FObjects.end()) return it->second.Object;
    Reported reported;
    reported.Object = NewAccessibleObject(*node, *this);
    reported.Name = node->AccessibleName();
    reported.Focused = node->AccessibleStates().FocusedInForm && WindowActive(*node);
    reported.Active = node->AccessibleRole() == TAccessibleRole::Frame && WindowActive(*node);
    return FObjects.emplace(node, std::move(reported)).first->second.Object;
}

void X11Accessibility::ChildAdded(TAccessibleNode& parent, TAccessibleNode& child, int index) {
    if (FBridge != Bridge::Running) return;
    auto it = FObjects.find(&parent);
    if (it == FObjects.end()) return;  // nobody has seen the parent: nobody needs telling
    AtkObject* parentObject = it->second.Object;
    g_signal_emit_by_name(parentObject, "children-changed::add", index, ObjectFor(&child));
}

void X11Accessibility::ChildRemoved(TAccessibleNode& parent, TAccessibleNode& child, int index) {
    // Every queued action of the child goes, duplicates included, or TakeAction would hand out a
    // pointer to a removed node.
    FActions.erase(std::remove(FActions.begin(), FActions.end(), &child), FActions.end());
    auto it = FObjects.find(&child);
    AtkObject* object = nullptr;
    // The entry leaves the table before any signal goes out, so a lookup made by a listener cannot
    // find the old object.
    if (it != FObjects.end()) {
        object = it->second.Object;
        FObjects.erase(it);
        DetachAccessibleObject(object);
    }
    if (FBridge == Bridge::Running) {
        auto parentIt = FObjects.find(&parent);
        if (parentIt != FObjects.end()) {
            // The signal needs an object even if the child was never asked for. This one is made
            // directly, not by ObjectFor, so that the departing node does not enter the table.
            if (!object) object = NewAccessibleObject(child, *this), DetachAccessibleObject(object);
            g_signal_emit_by_name(parentIt->second.Object, "children-changed::remove", index, object);
        }
        if (object) atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
    }
    // Drops either the table's former reference or the one to the object made just above.
    if (object) g_object_unref(object);
}

// Climbs to the nearest Frame, the node itself included; 0 when there is none above.
Window X11Accessibility::TopLevelOf(TAccessibleNode& node) {
    TAccessibleNode* frame = &node;
    while (frame && frame->AccessibleRole() != TAccessibleRole::Frame) frame = frame->AccessibleParent();
    return frame ? frame->AccessibleWindow() : 0;
}

bool X11Accessibility::WindowActive(TAccessibleNode& node) {
    // Without the test for 0, a node outside any frame would match when no window has the focus.
    return FFocusWindow != 0 && TopLevelOf(node) == FFocusWindow;
}

void X11Accessibility::WindowFocus(Window window, bool focused) {
    // Losing the focus counts only for the window recorded as having it: if B's gain is handled
    // before A's loss, B stays active.
    if (focused) FFocusWindow = window;
    else if (FFocusWindow == window) FFocusWindow = 0;
    ReportChanges();
}

TRect X11Accessibility::ScreenBounds(TAccessibleNode& node) {
    Window window = node.AccessibleWindow();
    TRect bounds = node.AccessibleBounds();
    int x = 0, y = 0;
    Window child;
    // Finds where the window's origin lies on the root: with the origin at (100, 80), a left edge
    // of 10 becomes 110.
    XTranslateCoordinates(FDisplay, window, FRootWindow, 0, 0, &x, &y, &child);
    bounds = bounds.Offset(x, y);
    if (node.AccessibleRole() == TAccessibleRole::Frame) {
        // The frame as the user sees it: with a window manager's decorations.
        Atom extentsAtom = XInternAtom(FDisplay, "_NET_FRAME_EXTENTS", True);
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        if (extentsAtom != None &&
            XGetWindowProperty(FDisplay, window, extentsAtom, 0, 4, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) == Success &&
            data && format == 32 && items == 4) {
            // Xlib delivers format 32 items as longs, even where a long has 64 bits. Extents 1, 1,
            // 24, 1 turn the bounds (100, 80, 500, 380) into (99, 56, 501, 381).
            const long* e = reinterpret_cast<const long*>(data);  // left, right, top, bottom
            bounds = {bounds.Left - static_cast<int>(e[0]), bounds.Top - static_cast<int>(e[2]),
                      bounds.Right + static_cast<int>(e[1]), bounds.Bottom + static_cast<int>(e[3])};
        }
        if (data) XFree(data);
    }
    return bounds;
}

void X11Accessibility::ReportState(Reported& reported, AtkStateType state, bool now, bool& was) {
    if (now == was) return;
    // Stored before the notification, so a nested report of the same state finds nothing left to
    // say.
    was = now;
    atk_object_notify_state_change(reported.Object, state, now);
}

// Telling the bridge may make it ask for objects not seen yet, which adds
// to the table: the nodes are gathered first.
void X11Accessibility::ReportChanges() {
    if (FBridge != Bridge::Running) return;
    FScratch.clear();
    for (const auto& [node, reported] : FObjects) FScratch.push_back(node);
    for (TAccessibleNode* node : FScratch) {
        auto it = FObjects.find(node);
        // An earlier notification may have led to this node's removal, so the pointer is looked up
        // before it is used.
        if (it == FObjects.end()) continue;
        // This reference survives objects being added meanwhile: an unordered_map keeps its
        // elements in place when it rehashes.
        Reported& reported = it->second;
        bool active = WindowActive(*node);
        if (node->AccessibleRole() == TAccessibleRole::Frame) ReportState(reported, ATK_STATE_ACTIVE, active, reported.Active);
        // A control focused within its form counts as focused only while its top-level window is
        // active.
        ReportState(reported, ATK_STATE_FOCUSED, node->AccessibleStates().FocusedInForm && active, reported.Focused);
        if (node->AccessibleName() != reported.Name) {
            reported.Name = node->AccessibleName();
            g_object_notify(G_OBJECT(reported.Object), "accessible-name");
        }
    }
}
