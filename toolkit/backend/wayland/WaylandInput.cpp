// The seat: the pointer, routed by the capture rule (PointerRouting.h), and
// the keyboard through xkbcommon. A held key repeats its press as on X11
// (KeyRepeat.h): Wayland leaves repeating to the client.
#include "WaylandWindowSystem.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <wayland-client.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

#include <cmath>

namespace {

constexpr unsigned kLeft = PointerRouting::kLeft, kMiddle = PointerRouting::kMiddle, kRight = PointerRouting::kRight;

// Zero means a button with no bit of its own, such as a side button; PointerButton drops it before
// the routing hears of it.
unsigned ButtonBit(std::uint32_t button) {
    switch (button) {
    case BTN_LEFT: return kLeft;
    case BTN_MIDDLE: return kMiddle;
    case BTN_RIGHT: return kRight;
    default: return 0;
    }
}

// Shift+Tab usually arrives as ISO_Left_Tab, so both symbols give keyTab and the event's Shift
// tells them apart.
TKey KeyOf(xkb_keysym_t sym) {
    switch (sym) {
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter: return keyEnter;
    case XKB_KEY_space: return keySpace;
    case XKB_KEY_Escape: return keyEscape;
    case XKB_KEY_Tab:
    case XKB_KEY_ISO_Left_Tab: return keyTab;
    default: return keyOther;
    }
}

// Rounds down, not towards zero: a drag held past the left edge at -0.5 gives -1, where a plain
// cast would give 0, a pixel inside the window.
TPoint PixelAt(double x, double y) { return {int(std::floor(x)), int(std::floor(y))}; }

}  // namespace

// Modifiers come from the xkb state and buttons from the routing, so before the first keymap only
// buttons are reported. The tests are for > 0 because xkbcommon answers -1 for a modifier the
// keymap lacks.
TShiftState WaylandWindowSystem::Shift() const {
    TShiftState shift;
    if (FKeyState) {
        if (xkb_state_mod_name_is_active(FKeyState, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0) shift << ssShift;
        if (xkb_state_mod_name_is_active(FKeyState, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0) shift << ssCtrl;
        if (xkb_state_mod_name_is_active(FKeyState, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0) shift << ssAlt;
    }
    unsigned held = FRouting.HeldButtons();
    if (held & kLeft) shift << ssLeft;
    if (held & kMiddle) shift << ssMiddle;
    if (held & kRight) shift << ssRight;
    return shift;
}

// Descends from the window under the pointer to the deepest mapped child holding the point. The
// same untranslated point is tested at each level, so all Bounds must share the top window's
// coordinates. With no hit it returns 0 and leaves origin as it was.
PointerRouting::Window WaylandWindowSystem::HitTest(TPoint point, TPoint& origin) {
    if (!FPointerTop || !FPointerTop->Bounds.Contains(point)) return 0;
    Window* hit = FPointerTop;
    for (bool deeper = true; deeper;) {
        deeper = false;
        // Last child first: where siblings overlap, the later one in the list wins. An unmapped
        // child hides its whole subtree from the search.
        for (auto it = hit->Children.rbegin(); it != hit->Children.rend(); ++it)
            if ((*it)->Mapped && (*it)->Bounds.Contains(point)) {
                hit = *it;
                deeper = true;
                break;
            }
    }
    origin = {hit->Bounds.Left, hit->Bounds.Top};
    return hit->Id;
}

// A pointer coming in moves over the window: X reports that motion; a
// Wayland compositor tells only the entry's place.
void WaylandWindowSystem::PointerEnter(std::uint32_t serial, wl_surface* surface, double x, double y) {
    FPointerTop = FindTop(surface);
    if (!FPointerTop) return;
    // Wayland leaves the cursor undefined on entry, so it is set each time, with this entry's
    // serial.
    ShowArrow(serial);
    // The enter event carries no time, so the last pointer event's time stands in.
    PointerMotion(FLastPointerTime, x, y);
}

void WaylandWindowSystem::ShowArrow(std::uint32_t serial) {
    if (!FArrowTried) {
        // Set before the attempt, so a theme that fails to load is not tried again at every entry.
        FArrowTried = true;
        const char* size = std::getenv("XCURSOR_SIZE");
        // atoi gives 0 for text that is no number, so an unset, "abc" or "-5" size becomes 24,
        // while "32" gives 32.
        const int pixels = size && std::atoi(size) > 0 ? std::atoi(size) : 24;
        FCursorTheme = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), pixels, FShm);
        wl_cursor* arrow = nullptr;
        for (const char* name : {"default", "left_ptr"})
            if (FCursorTheme && !arrow) arrow = wl_cursor_theme_get_cursor(FCursorTheme, name);
        if (arrow && arrow->image_count > 0) {
            // The first image only: an animated cursor stands still.
            FArrow = arrow->images[0];
            FArrowSurface = wl_compositor_create_surface(FCompositor);
            wl_surface_attach(FArrowSurface, wl_cursor_image_get_buffer(FArrow), 0, 0);
            wl_surface_damage_buffer(FArrowSurface, 0, 0, int(FArrow->width), int(FArrow->height));
            wl_surface_commit(FArrowSurface);
        }
    }
    if (FArrow && FPointer)
        wl_pointer_set_cursor(FPointer, serial, FArrowSurface, int(FArrow->hotspot_x), int(FArrow->hotspot_y));
}

void WaylandWindowSystem::PointerLeave(wl_surface* surface) {
    // A leave for some other surface must not clear the window the pointer is on now.
    if (FPointerTop && FPointerTop == FindTop(surface)) FPointerTop = nullptr;
}

void WaylandWindowSystem::PointerMotion(std::uint32_t time, double x, double y) {
    FLastPointerTime = time;
    if (!FPointerTop) return;
    // Kept for PointerButton, since Wayland's button events carry no position.
    FPointerAt = PixelAt(x, y);
    PointerRouting::Routed routed = FRouting.Motion(FPointerAt);
    if (!routed.Target) return;
    TWindowEvent event;
    event.Kind = TEventKind::MouseMove;
    event.Window = routed.Target;
    event.X = routed.Point.X;
    event.Y = routed.Point.Y;
    event.Shift = Shift();
    event.Time = time;
    Push(event);
}

void WaylandWindowSystem::PointerButton(std::uint32_t time, std::uint32_t button, bool pressed) {
    FLastPointerTime = time;
    unsigned bit = ButtonBit(button);
    if (!bit || !FPointerTop) return;
    // The routing takes the button before Shift() is read below, because Shift() asks it which
    // buttons are held.
    PointerRouting::Routed routed = pressed ? FRouting.Press(FPointerAt, bit) : FRouting.Release(FPointerAt, bit);
    if (!routed.Target) return;
    TWindowEvent event;
    event.Kind = pressed ? TEventKind::MouseDown : TEventKind::MouseUp;
    event.Window = routed.Target;
    event.Button = bit == kLeft ? mbLeft : bit == kMiddle ? mbMiddle : mbRight;
    event.X = routed.Point.X;
    event.Y = routed.Point.Y;
    event.Shift = Shift();  // after the event, as the layer reports it
    event.Time = time;
    Push(event);
}

// Compiles the keymap text the compositor shares through fd; the caller closes fd. On any failure
// the previous keymap and state stay in use.
void WaylandWindowSystem::KeyboardKeymap(int fd, std::uint32_t size) {
    if (size == 0) return;
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (text == MAP_FAILED) return;
    if (!FXkb) FXkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // The size counts the text's closing NUL, which xkbcommon is not given; the check for 0 above
    // keeps size - 1 from wrapping.
    xkb_keymap* keymap = FXkb ? xkb_keymap_new_from_buffer(FXkb, static_cast<const char*>(text), size - 1,
                                                           XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS)
                              : nullptr;
    munmap(text, size);
    if (!keymap) return;
    FRepeat.Stop();  // the held key's code may mean another key now
    if (FKeyState) xkb_state_unref(FKeyState);
    if (FKeymap) xkb_keymap_unref(FKeymap);
    FKeymap = keymap;
    // A fresh state has no modifier down until KeyboardModifiers next fills it in.
    FKeyState = xkb_state_new(keymap);
}

// Gaining the focus queues no event for the program; only accessibility is told. Losing it, in
// KeyboardLeave, does both.
void WaylandWindowSystem::KeyboardEnter(wl_surface* surface) {
    FKeyboardTop = FindTop(surface);
    if (FKeyboardTop && FAccessibility) FAccessibility->WindowFocus(FKeyboardTop->Id, true);
}

void WaylandWindowSystem::KeyboardLeave(wl_surface* surface) {
    // Before the lookup, so the repeat ends even when the surface no longer belongs to a known
    // window.
    FRepeat.Stop();
    Window* top = FindTop(surface);
    if (!top) return;
    if (FKeyboardTop == top) FKeyboardTop = nullptr;
    if (FAccessibility) FAccessibility->WindowFocus(top->Id, false);
    TWindowEvent event;
    event.Kind = TEventKind::FocusLost;
    event.Window = top->Id;
    Push(event);
}

void WaylandWindowSystem::KeyboardKey(std::uint32_t time, std::uint32_t key, bool pressed) {
    // Without a keymap a key has no meaning. FKeymap is set together with the state, so this check
    // covers its use below as well.
    if (!FKeyState) return;
    // Wayland's key codes are evdev's; xkb's are 8 more, as X's are.
    if (pressed) FRepeat.Press(key, xkb_keymap_key_repeats(FKeymap, key + 8), time, RepeatTimer::Now());
    else FRepeat.Release(key);
    DeliverKey(time, key, pressed);
}

// Delivers at most one due press a call, then sets the timer for the next, or stops it when no key
// is held. Repeats go through DeliverKey like real presses, with no KeyUp between them.
void WaylandWindowSystem::RepeatHeldKey() {
    KeyRepeat::Repeated press;
    if (FRepeat.Active() && FRepeat.TakeDue(RepeatTimer::Now(), press)) DeliverKey(press.Time, press.Key, true);
    FRepeatTimer.Follow(FRepeat.Active(), FRepeat.Due());
}

void WaylandWindowSystem::DeliverKey(std::uint32_t time, std::uint32_t key, bool pressed) {
    // A screen reader sees the key first, and may keep it. It hears every
    // key the compositor sends, also one sent to a window the program has
    // destroyed since (the release of the Return that closed the error
    // box): it heard the press. The modifiers are those of now, for a
    // repeated press too.
    if (FAccessibility && FAccessibility->KeyConsumed(AccessibleKey(FKeyState, key, pressed, time))) return;
    if (!FKeyboardTop) return;
    TWindowEvent event;
    event.Kind = pressed ? TEventKind::KeyDown : TEventKind::KeyUp;
    event.Window = FKeyboardTop->Id;
    // The symbol depends on the modifiers in force. Return is evdev code 28, so xkb is asked for
    // 36, which yields keyEnter. A key giving no symbol, or several, becomes keyOther.
    event.Key = KeyOf(xkb_state_key_get_one_sym(FKeyState, key + 8));
    event.Shift = Shift();
    event.Time = time;
    Push(event);
}

void WaylandWindowSystem::KeyboardModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                                            std::uint32_t group) {
    // The one place modifiers change: key events do not touch the state. The compositor sends a
    // single effective layout, passed as the locked one with 0 for the depressed and latched
    // layouts.
    if (FKeyState) xkb_state_update_mask(FKeyState, depressed, latched, locked, 0, 0, group);
}
