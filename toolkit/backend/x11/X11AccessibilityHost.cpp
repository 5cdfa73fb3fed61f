/*
 * Answers the accessibility bridge's questions about window positions and frames, and restates X
 * key events in its form. Both position queries go through Translate, which waits for the server's
 * reply, as the property reads do; nothing is cached, so a window that moved is reported where it
 * is now.
 */
#include "X11AccessibilityHost.h"

#include "X11Properties.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstring>
#include <cctype>

// at-spi-bus-launcher names the bus it started on the root window; it wins
// over the session bus in the bridge too.
bool X11AccessibilityHost::AnnouncesAccessibilityBus() { return HasProperty(FDisplay, FRoot, "AT_SPI_BUS"); }

// The origin of from in the coordinates of to: a window placed at 10, 20 inside to gives {10, 20}.
TPoint X11AccessibilityHost::Translate(Window from, Window to) {
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(FDisplay, from, to, 0, 0, &x, &y, &child);
    return {x, y};
}

TPoint X11AccessibilityHost::OriginInTopLevel(TNativeWindow window, TNativeWindow topLevel) {
    return Translate(static_cast<Window>(window), static_cast<Window>(topLevel));
}

std::optional<TPoint> X11AccessibilityHost::ClientOnScreen(TNativeWindow topLevel) {
    return Translate(static_cast<Window>(topLevel), FRoot);
}

TRect X11AccessibilityHost::FrameExtents(TNativeWindow topLevel) {
    std::vector<long> e = ReadLongProperty(FDisplay, static_cast<Window>(topLevel), FFrameExtents, XA_CARDINAL, 4);
    // A missing or short property gives a default rectangle; 4, 5, 24, 6 becomes {4, 24, 5, 6},
    // border widths rather than corners.
    if (e.size() != 4) return {};
    // _NET_FRAME_EXTENTS: left, right, top, bottom.
    return {static_cast<int>(e[0]), static_cast<int>(e[2]), static_cast<int>(e[1]), static_cast<int>(e[3])};
}

TAccessibleKeyEvent AccessibleKey(const XKeyEvent& key) {
    TAccessibleKeyEvent event;
    event.Press = key.type == KeyPress;
    event.State = key.state;
    event.KeyCode = key.keycode;
    event.Time = static_cast<std::uint32_t>(key.time);
    KeySym keysym = NoSymbol;
    char text[sizeof event.String] = {};
    // Xlib writes no terminator, so one byte is held back for it.
    int length = XLookupString(const_cast<XKeyEvent*>(&key), text, sizeof text - 1, &keysym, nullptr);
    event.KeySym = static_cast<unsigned>(keysym);
    event.Length = length > 0 ? length : 0;
    text[event.Length] = '\0';
    // XLookupString's text is Latin-1: only ASCII passes as it is.
    bool ascii = event.Length == 1 && static_cast<unsigned char>(text[0]) < 0x80;
    // A space is not graphic, so it goes by its keysym's name; with Control held, codes such as
    // 0x01 for Ctrl+A pass as text.
    if (ascii && (std::isgraph(static_cast<unsigned char>(text[0])) || (key.state & ControlMask))) {
        std::memcpy(event.String, text, static_cast<std::size_t>(event.Length) + 1);
    } else if (const char* name = XKeysymToString(keysym)) {
        std::strncpy(event.String, name, sizeof event.String - 1);
    }
    return event;
}
