// One GObject type for every node: ATK asks it, it asks the node. A
// detached object (its node gone) answers as defunct and empty.
#include "X11AccessibleObject.h"

namespace {

// The parent instance comes first, as GObject requires, so Self can cast an AtkObject,
// AtkComponent or AtkAction pointer straight to this struct. Both pointers are borrowed. Detaching
// clears node but leaves host set, so node is the one to test before use.
struct QuenstrelAccessible {
    AtkObject parent;
    TAccessibleNode* node;
    X11AccessibleHost* host;
};

struct QuenstrelAccessibleClass {
    AtkObjectClass parent;
};

void InitComponent(AtkComponentIface* iface);
void InitAction(AtkActionIface* iface);

// Generates quenstrel_accessible_get_type and ties in the quenstrel_accessible_init and
// quenstrel_accessible_class_init functions defined below, so those names must keep this prefix.
G_DEFINE_TYPE_WITH_CODE(QuenstrelAccessible, quenstrel_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, InitComponent)
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, InitAction))

QuenstrelAccessible* Self(gpointer object) { return reinterpret_cast<QuenstrelAccessible*>(object); }
TAccessibleNode* NodeOf(gpointer object) { return Self(object)->node; }

AtkRole RoleOf(TAccessibleRole role) {
    switch (role) {
    case TAccessibleRole::Application: return ATK_ROLE_APPLICATION;
    case TAccessibleRole::Frame: return ATK_ROLE_FRAME;
    case TAccessibleRole::PushButton: return ATK_ROLE_PUSH_BUTTON;
    case TAccessibleRole::Image: return ATK_ROLE_IMAGE;
    case TAccessibleRole::Panel: return ATK_ROLE_PANEL;
    }
    return ATK_ROLE_UNKNOWN;
}

const gchar* GetName(AtkObject* object) {
    TAccessibleNode* node = NodeOf(object);
    return node ? node->AccessibleName().c_str() : "";
}

// The result is borrowed, as ATK expects of get_parent, so no reference is added here, unlike in
// RefChild.
AtkObject* GetParent(AtkObject* object) {
    TAccessibleNode* node = NodeOf(object);
    return node ? Self(object)->host->ObjectFor(node->AccessibleParent()) : nullptr;
}

gint GetChildCount(AtkObject* object) {
    TAccessibleNode* node = NodeOf(object);
    return node ? node->AccessibleChildCount() : 0;
}

// ATK's caller owns the reference it receives, while ObjectFor only lends its object, hence the
// extra g_object_ref.
AtkObject* RefChild(AtkObject* object, gint index) {
    TAccessibleNode* node = NodeOf(object);
    AtkObject* child = node ? Self(object)->host->ObjectFor(node->AccessibleChild(index)) : nullptr;
    return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

// Searches the parent's children for this node, so the result is the index RefChild takes. A
// detached, parentless or unlisted node gives -1.
gint GetIndexInParent(AtkObject* object) {
    TAccessibleNode* node = NodeOf(object);
    TAccessibleNode* parent = node ? node->AccessibleParent() : nullptr;
    if (!parent) return -1;
    for (int i = 0; i < parent->AccessibleChildCount(); ++i)
        if (parent->AccessibleChild(i) == node) return i;
    return -1;
}

AtkRole GetRole(AtkObject* object) {
    TAccessibleNode* node = NodeOf(object);
    return node ? RoleOf(node->AccessibleRole()) : ATK_ROLE_INVALID;
}

AtkStateSet* RefStateSet(AtkObject* object) {
    AtkStateSet* set = atk_state_set_new();
    TAccessibleNode* node = NodeOf(object);
    if (!node) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    TAccessibleStates states = node->AccessibleStates();
    TAccessibleRole role = node->AccessibleRole();
    if (role == TAccessibleRole::Application) return set;
    // Visible is the node's own flag; showing also needs a native window. A visible node whose
    // window does not exist yet gets VISIBLE without SHOWING.
    bool shown = states.Visible && node->AccessibleWindow() != 0;
    bool active = Self(object)->host->WindowActive(*node);
    if (states.Enabled) {
        atk_state_set_add_state(set, ATK_STATE_ENABLED);
        atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
    }
    if (states.Visible) atk_state_set_add_state(set, ATK_STATE_VISIBLE);
    if (shown) atk_state_set_add_state(set, ATK_STATE_SHOWING);
    if (states.Focusable) atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
    // Two forms can each have a focused control; requiring the active window keeps FOCUSED off the
    // one in the inactive form.
    if (states.FocusedInForm && active) atk_state_set_add_state(set, ATK_STATE_FOCUSED);
    if (role == TAccessibleRole::Frame && active) atk_state_set_add_state(set, ATK_STATE_ACTIVE);
    return set;
}

void GetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType coords) {
    *x = *y = *width = *height = -1;
    TAccessibleNode* node = NodeOf(component);
    if (!node || !node->AccessibleWindow()) return;
    TRect bounds = Self(component)->host->ScreenBounds(*node);
    TRect origin;  // screen coordinates unless another frame of reference is asked for
    // The reference is the direct parent, or for ATK_XY_WINDOW the nearest Frame above the node.
    // Without one that has a window, origin stays at 0,0 and the answer is in screen coordinates.
    // With bounds at 130,90 and a reference at 100,50 the result is 30,40.
    if (coords == ATK_XY_WINDOW || coords == ATK_XY_PARENT) {
        TAccessibleNode* reference = node->AccessibleParent();
        if (coords == ATK_XY_WINDOW)
            while (reference && reference->AccessibleRole() != TAccessibleRole::Frame)
                reference = reference->AccessibleParent();
        if (reference && reference->AccessibleWindow()) origin = Self(component)->host->ScreenBounds(*reference);
    }
    *x = bounds.Left - origin.Left;
    *y = bounds.Top - origin.Top;
    *width = bounds.Width();
    *height = bounds.Height();
}

void InitComponent(AtkComponentIface* iface) { iface->get_extents = GetExtents; }

// A node offers one action or none: an empty DefaultActionName means none.
gint GetActionCount(AtkAction* action) {
    TAccessibleNode* node = NodeOf(action);
    return node && *node->DefaultActionName() ? 1 : 0;
}

const gchar* GetActionName(AtkAction* action, gint index) {
    TAccessibleNode* node = NodeOf(action);
    return node && index == 0 && *node->DefaultActionName() ? node->DefaultActionName() : nullptr;
}

gboolean DoAction(AtkAction* action, gint index) {
    if (GetActionCount(action) == 0 || index != 0) return FALSE;
    // Only queued, so TRUE means accepted, not done. GetActionCount has already ruled out a null
    // node, which makes this dereference valid.
    Self(action)->host->QueueAction(*NodeOf(action));
    return TRUE;
}

void InitAction(AtkActionIface* iface) {
    iface->get_n_actions = GetActionCount;
    iface->get_name = GetActionName;
    iface->do_action = DoAction;
}

// Runs inside g_object_new, before NewAccessibleObject fills in the fields; until then the object
// answers as a detached one.
void quenstrel_accessible_init(QuenstrelAccessible* self) {
    self->node = nullptr;
    self->host = nullptr;
}

void quenstrel_accessible_class_init(QuenstrelAccessibleClass* klass) {
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = GetName;
    atk->get_parent = GetParent;
    atk->get_n_children = GetChildCount;
    atk->ref_child = RefChild;
    atk->get_index_in_parent = GetIndexInParent;
    atk->get_role = GetRole;
    atk->ref_state_set = RefStateSet;
}

}  // namespace

// Keeps plain pointers to both arguments: call DetachAccessibleObject before the node is
// destroyed, and keep the host alive while an attached object can still be asked.
AtkObject* NewAccessibleObject(TAccessibleNode& node, X11AccessibleHost& host) {
    auto* object = static_cast<QuenstrelAccessible*>(g_object_new(quenstrel_accessible_get_type(), nullptr));
    object->node = &node;
    object->host = &host;
    return ATK_OBJECT(object);
}

// Drops no reference: others may still hold the object, and it lives until the last of them lets
// go.
void DetachAccessibleObject(AtkObject* object) { Self(object)->node = nullptr; }
