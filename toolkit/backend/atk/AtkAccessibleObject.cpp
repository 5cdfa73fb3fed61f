// One GObject type for every node, with a subtype for each set of
// interfaces a node may need: ATK asks the object, the object asks the
// node. A detached object (its node gone) answers as defunct and empty.
#include "AtkAccessibleObject.h"

namespace {

// Turns ATK's virtual calls into questions to one accessible node and to the host that keeps the
// table of objects. NewAccessibleObject picks the GType, creates the instance and then links node
// and host; from there the class and interface tables filled by the init functions route calls to
// the free functions here. No answer is cached, so replies follow the node's present state. What a
// node cannot tell by itself, such as another node's object, its extents or the active window,
// goes through the host. DetachAccessibleObject cuts the link to the node, which is tested before
// node or host is used.
struct QuenstrelAccessible {
    AtkObject parent;
    // Borrowed, and null once detached, since a client's reference can keep the object alive
    // longer than its node.
    TAccessibleNode* node;
    AtkObjectHost* host;
};

struct QuenstrelAccessibleClass {
    AtkObjectClass parent;
};

// Declared ahead because the type macros below name them before their definitions.
void InitComponent(AtkComponentIface* iface);
void InitAction(AtkActionIface* iface);
void InitImage(AtkImageIface* iface);
void InitWindow(AtkWindowIface*) {}  // signals only

G_DEFINE_TYPE_WITH_CODE(QuenstrelAccessible, quenstrel_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, InitComponent))

// The subtypes add an interface each and nothing else.
#define QUENSTREL_SUBTYPE(Name, name, INTERFACE, init)                                                     \
    struct Name {                                                                                           \
        QuenstrelAccessible parent;                                                                         \
    };                                                                                                      \
    struct Name##Class {                                                                                    \
        QuenstrelAccessibleClass parent;                                                                    \
    };                                                                                                      \
    G_DEFINE_TYPE_WITH_CODE(Name, name, quenstrel_accessible_get_type(), G_IMPLEMENT_INTERFACE(INTERFACE, init)) \
    void name##_init(Name*) {}                                                                              \
    void name##_class_init(Name##Class*) {}

QUENSTREL_SUBTYPE(QuenstrelActionable, quenstrel_actionable, ATK_TYPE_ACTION, InitAction)
QUENSTREL_SUBTYPE(QuenstrelPicture, quenstrel_picture, ATK_TYPE_IMAGE, InitImage)
QUENSTREL_SUBTYPE(QuenstrelWindow, quenstrel_window, ATK_TYPE_WINDOW, InitWindow)

QuenstrelAccessible* Self(gpointer object) { return reinterpret_cast<QuenstrelAccessible*>(object); }
TAccessibleNode* NodeOf(gpointer object) { return Self(object)->node; }

AtkRole RoleOf(TAccessibleRole role) {
    switch (role) {
    case TAccessibleRole::Application: return ATK_ROLE_APPLICATION;
    case TAccessibleRole::Frame: return ATK_ROLE_FRAME;
    case TAccessibleRole::Alert: return ATK_ROLE_ALERT;
    case TAccessibleRole::PushButton: return ATK_ROLE_PUSH_BUTTON;
    case TAccessibleRole::Image: return ATK_ROLE_IMAGE;
    case TAccessibleRole::Label: return ATK_ROLE_LABEL;
    case TAccessibleRole::Panel: return ATK_ROLE_PANEL;
    }
    // The switch has no default, so a compiler can warn when a new role is not mapped.
    return ATK_ROLE_UNKNOWN;
}

bool IsTopLevel(TAccessibleRole role) { return role == TAccessibleRole::Frame || role == TAccessibleRole::Alert; }

const gchar* GetName(AtkObject* object) {
    TAccessibleNode* node = NodeOf(object);
    return node ? node->AccessibleName().c_str() : "";
}

AtkObject* GetParent(AtkObject* object) {
    TAccessibleNode* node = NodeOf(object);
    // Borrowed, as get_parent expects, unlike RefChild. A node without a parent yields null,
    // because ObjectFor maps null to null.
    return node ? Self(object)->host->ObjectFor(node->AccessibleParent()) : nullptr;
}

gint GetChildCount(AtkObject* object) {
    TAccessibleNode* node = NodeOf(object);
    return node ? node->AccessibleChildCount() : 0;
}

AtkObject* RefChild(AtkObject* object, gint index) {
    TAccessibleNode* node = NodeOf(object);
    AtkObject* child = node ? Self(object)->host->ObjectFor(node->AccessibleChild(index)) : nullptr;
    // ref_child hands its caller a reference, but ObjectFor only lends one. Without the extra ref,
    // the caller's unref would release the reference the host's table holds.
    return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

gint GetIndexInParent(AtkObject* object) {
    TAccessibleNode* node = NodeOf(object);
    TAccessibleNode* parent = node ? node->AccessibleParent() : nullptr;
    // -1 stands for a detached object or a root, and below also for a node its parent does not
    // list. The third child gets 2.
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
    // A visible node that has no native window yet is VISIBLE but not SHOWING.
    bool shown = states.Visible && node->AccessibleWindow() != 0;
    bool active = Self(object)->host->WindowActive(*node);
    if (states.Enabled) {
        atk_state_set_add_state(set, ATK_STATE_ENABLED);
        atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
    }
    if (states.Visible) atk_state_set_add_state(set, ATK_STATE_VISIBLE);
    if (shown) atk_state_set_add_state(set, ATK_STATE_SHOWING);
    if (states.Focusable) atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
    // A form can keep its focused control while another window is active, so the flag alone is not
    // enough. AtkBridge::Report tests the same two conditions, which keeps this answer in step
    // with the focus signals.
    if (states.FocusedInForm && active) atk_state_set_add_state(set, ATK_STATE_FOCUSED);
    if (states.Resizable) atk_state_set_add_state(set, ATK_STATE_RESIZABLE);
    // active is also true for the controls inside the window, so the role test keeps ACTIVE to the
    // window itself.
    if (IsTopLevel(role) && active) atk_state_set_add_state(set, ATK_STATE_ACTIVE);
    return set;
}

// Writes all four values unconditionally, so no pointer may be null; the image functions pass
// locals for the two they drop. -1 remains in each when the host has no extents.
void GetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType coords) {
    *x = *y = *width = *height = -1;
    TAccessibleNode* node = NodeOf(component);
    std::optional<TRect> extents = node ? Self(component)->host->Extents(*node, coords) : std::nullopt;
    if (!extents) return;
    *x = extents->Left;
    *y = extents->Top;
    *width = extents->Width();
    *height = extents->Height();
}

void InitComponent(AtkComponentIface* iface) { iface->get_extents = GetExtents; }

gint GetActionCount(AtkAction* action) {
    TAccessibleNode* node = NodeOf(action);
    // An empty action name means no action, so the count is 0 or 1 and the sole valid index is 0.
    return node && *node->DefaultActionName() ? 1 : 0;
}

const gchar* GetActionName(AtkAction* action, gint index) {
    TAccessibleNode* node = NodeOf(action);
    return node && index == 0 && *node->DefaultActionName() ? node->DefaultActionName() : nullptr;
}

gboolean DoAction(AtkAction* action, gint index) {
    // A count of 0 also covers a detached object, so NodeOf cannot be null below.
    if (GetActionCount(action) == 0 || index != 0) return FALSE;
    Self(action)->host->QueueAction(*NodeOf(action));
    // TRUE means queued, not done: the action runs after the client's call has returned, when the
    // loop takes it.
    return TRUE;
}

void InitAction(AtkActionIface* iface) {
    iface->get_n_actions = GetActionCount;
    iface->get_name = GetActionName;
    iface->do_action = DoAction;
}

void GetImagePosition(AtkImage* image, gint* x, gint* y, AtkCoordType coords) {
    gint width, height;
    GetExtents(ATK_COMPONENT(image), x, y, &width, &height, coords);
}

void GetImageSize(AtkImage* image, gint* width, gint* height) {
    gint x, y;
    // Any frame of reference would do, as the host only shifts the rectangle between them and
    // leaves its size alone.
    GetExtents(ATK_COMPONENT(image), &x, &y, width, height, ATK_XY_WINDOW);
}

const gchar* GetImageDescription(AtkImage* image) { return GetName(ATK_OBJECT(image)); }

void InitImage(AtkImageIface* iface) {
    iface->get_image_position = GetImagePosition;
    iface->get_image_size = GetImageSize;
    iface->get_image_description = GetImageDescription;
}

// Runs inside g_object_new, so until NewAccessibleObject sets both fields the object answers like
// a detached one.
void quenstrel_accessible_init(QuenstrelAccessible* self) {
    self->node = nullptr;
    self->host = nullptr;
}

// The subtypes leave their class_init empty and inherit these entries, since GObject copies the
// parent's class structure into theirs.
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

// The type a node needs; its role and action never change.
GType TypeFor(TAccessibleNode& node) {
    // An instance keeps its GType for life, so the choice must rest on things that stay the same.
    TAccessibleRole role = node.AccessibleRole();
    if (IsTopLevel(role)) return quenstrel_window_get_type();
    if (role == TAccessibleRole::Image) return quenstrel_picture_get_type();
    if (*node.DefaultActionName()) return quenstrel_actionable_get_type();
    return quenstrel_accessible_get_type();
}

}  // namespace

AtkObject* NewAccessibleObject(TAccessibleNode& node, AtkObjectHost& host) {
    auto* object = static_cast<QuenstrelAccessible*>(g_object_new(TypeFor(node), nullptr));
    object->node = &node;
    object->host = &host;
    return ATK_OBJECT(object);
}

// Drops no reference; that stays with the caller. AtkBridge::NodeDestroyed detaches before it
// signals DEFUNCT, so a client that asks in response no longer reaches the node.
void DetachAccessibleObject(AtkObject* object) { Self(object)->node = nullptr; }

// The bridge finds the interface by name and its signals on it; the
// reference is kept for the life of the process, as GType's are.
void RegisterWindowInterface() { g_type_default_interface_ref(ATK_TYPE_WINDOW); }
