/*
 * Answers the accessibility bridge's window-system questions and turns xkbcommon key state into
 * the bridge's key event. Places come from the origin callback; AccessibleKey only reads the state
 * it is given and fills in modifiers, keycode, keysym and text.
 */
#include "WaylandAccessibilityHost.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cctype>
#include <cstring>

void WaylandAccessibilityHost::Flush() { wl_display_flush(FDisplay); }

TPoint WaylandAccessibilityHost::OriginInTopLevel(TNativeWindow window, TNativeWindow topLevel) {
    TPoint inner = FOrigin(window), outer = FOrigin(topLevel);
    return {inner.X - outer.X, inner.Y - outer.Y};
}

namespace {

// X's modifier masks, as GTK reports a key's state.
unsigned XState(xkb_state* state) {
    struct {
        const char* name;
        unsigned mask;
    } const modifiers[] = {{XKB_MOD_NAME_SHIFT, 1}, {XKB_MOD_NAME_CAPS, 2}, {XKB_MOD_NAME_CTRL, 4},
                           {XKB_MOD_NAME_ALT, 8},   {XKB_MOD_NAME_NUM, 16}, {XKB_MOD_NAME_LOGO, 64}};
    unsigned mask = 0;
    // The call returns -1 for a modifier the keymap does not have, hence the test for more than
    // zero.
    for (const auto& modifier : modifiers)
        if (xkb_state_mod_name_is_active(state, modifier.name, XKB_STATE_MODS_EFFECTIVE) > 0) mask |= modifier.mask;
    return mask;
}

}  // namespace

TAccessibleKeyEvent AccessibleKey(xkb_state* state, std::uint32_t key, bool pressed, std::uint32_t time) {
    TAccessibleKeyEvent event;
    event.Press = pressed;
    event.State = XState(state);
    event.KeyCode = key + 8;
    event.Time = time;
    const xkb_keysym_t keysym = xkb_state_key_get_one_sym(state, key + 8);
    event.KeySym = keysym;
    char text[sizeof event.String] = {};
    const int length = xkb_state_key_get_utf8(state, key + 8, text, sizeof text);
    // The returned length can exceed the buffer, as it counts what the text needed; such text is
    // dropped rather than cut short.
    event.Length = length > 0 && length < int(sizeof text) ? length : 0;
    text[event.Length] = '\0';
    // As X11's side does: one ASCII character passes as it is (printable,
    // or with Control held); everything else goes by the keysym's name.
    bool ascii = event.Length == 1 && static_cast<unsigned char>(text[0]) < 0x80;
    // Control+A yields the byte 1 and passes as text; a plain space is not a graph character and
    // goes as "space".
    if (ascii && (std::isgraph(static_cast<unsigned char>(text[0])) || (event.State & 4))) {
        std::memcpy(event.String, text, static_cast<std::size_t>(event.Length) + 1);
    } else {
        xkb_keysym_get_name(keysym, event.String, sizeof event.String);
    }
    return event;
}
