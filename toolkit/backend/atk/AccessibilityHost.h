#pragma once
// What the accessibility bridge (ATK and its AT-SPI bridge, this folder)
// needs from the window system it runs on. A backend implements it and
// tells the bridge about focus and keys (OnDemandAccessibility); nothing
// here names a window system, so X11 and Wayland share the bridge.
#include "Accessibility.h"

#include <cstdint>
#include <optional>

class TAccessibilityHost {
public:
    // Whether the window system itself names an accessibility bus (X11:
    // the root window's AT_SPI_BUS property, which at-spi-bus-launcher
    // sets). Asked once, before the bridge loads.
    virtual bool AnnouncesAccessibilityBus() = 0;
    // The descriptor that is readable while the window system has input
    // for the program; the loop waits on it beside the bus's descriptors.
    virtual int InputDescriptor() = 0;
    // Sends what the program has buffered for the window system; called
    // before the loop sleeps.
    virtual void Flush() = 0;
    // Where window's origin lies in the client area of topLevel, the
    // top-level window it is shown in.
    virtual TPoint OriginInTopLevel(TNativeWindow window, TNativeWindow topLevel) = 0;
    // Where a top-level window's client area lies on the screen; none where
    // the window system has no screen coordinates (Wayland).
    virtual std::optional<TPoint> ClientOnScreen(TNativeWindow topLevel) = 0;
    // How far the window manager's frame reaches out around a top-level
    // window's client area on each side (Left, Top, Right, Bottom, all >= 0).
    virtual TRect FrameExtents(TNativeWindow topLevel) = 0;

protected:
    ~TAccessibilityHost() = default;
};

// A key as the window system delivered it, for the screen reader to see
// before the program does, in the terms GTK gives it: the keysym (X's;
// Wayland's XKB has the same), the modifier state as X has it, the
// hardware keycode, the server's time, the length of the text the key
// types, and its string: that text where it is printable or Control is
// held, else the keysym's name ("KP_Enter").
struct TAccessibleKeyEvent {
    bool Press = true;
    unsigned State = 0;
    unsigned KeySym = 0;
    unsigned KeyCode = 0;
    std::uint32_t Time = 0;
    int Length = 0;
    char String[32] = {};
};
