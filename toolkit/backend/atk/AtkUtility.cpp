#include "AtkUtility.h"

#include <vector>

namespace {

// ATK asks through class functions without an argument: the one bridge of
// the process answers them.
AtkObject* root = nullptr;
const char* version = "";

struct KeyListener {
    guint Id;
    AtkKeySnoopFunc Listener;
    gpointer Data;
};
std::vector<KeyListener> keyListeners;
guint lastListenerId = 0;

guint AddKeyEventListener(AtkKeySnoopFunc listener, gpointer data) {
    if (!listener) return 0;
    keyListeners.push_back({++lastListenerId, listener, data});
    return lastListenerId;
}

void RemoveKeyEventListener(guint id) {
    for (auto it = keyListeners.begin(); it != keyListeners.end(); ++it)
        if (it->Id == id) {
            keyListeners.erase(it);
            return;
        }
}

}  // namespace

void InstallAtkUtility(AtkObject* newRoot, const char* toolkitVersion) {
    root = newRoot;
    version = toolkitVersion;
    auto* util = ATK_UTIL_CLASS(g_type_class_ref(ATK_TYPE_UTIL));
    util->get_root = [] { return root; };
    util->get_toolkit_name = [] { return "Quenstrel"; };
    util->get_toolkit_version = [] { return version; };
    util->add_key_event_listener = AddKeyEventListener;
    util->remove_key_event_listener = RemoveKeyEventListener;
}

// Every listener hears the key, as GTK does it, even after one consumed it.
bool NotifyKeyListeners(const TAccessibleKeyEvent& key) {
    if (keyListeners.empty()) return false;
    AtkKeyEventStruct event{};
    event.type = key.Press ? ATK_KEY_EVENT_PRESS : ATK_KEY_EVENT_RELEASE;
    event.state = key.State;
    event.keyval = key.KeySym;
    event.length = key.Length;
    event.string = const_cast<gchar*>(key.String);
    event.keycode = static_cast<guint16>(key.KeyCode);
    event.timestamp = key.Time;
    // A listener may remove itself while it is called.
    std::vector<KeyListener> listeners = keyListeners;
    bool consumed = false;
    for (const KeyListener& listener : listeners) consumed = listener.Listener(&event, listener.Data) || consumed;
    return consumed;
}
