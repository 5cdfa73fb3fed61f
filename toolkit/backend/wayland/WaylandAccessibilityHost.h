#pragma once
// The window-system side of the accessibility bridge on Wayland
// (TAccessibilityHost). A Wayland client knows no screen coordinates: the
// bridge answers extents relative to the window. Child windows are places
// in their top-level's picture, so their origin there is their place.
#include "AccessibilityHost.h"

#include <functional>

struct wl_display;
struct xkb_state;

class WaylandAccessibilityHost final : public TAccessibilityHost {
public:
    // inputDescriptor: readable while the display's is, or the held key's
    // timer; origin(window): the window's origin in its top-level's client area.
    WaylandAccessibilityHost(wl_display* display, int inputDescriptor, std::function<TPoint(TNativeWindow)> origin)
        : FDisplay(display), FInputDescriptor(inputDescriptor), FOrigin(std::move(origin)) {}

    // Wayland has no property that names a bus: the environment does.
    bool AnnouncesAccessibilityBus() override { return false; }
    int InputDescriptor() override { return FInputDescriptor; }
    void Flush() override;
    TPoint OriginInTopLevel(TNativeWindow window, TNativeWindow topLevel) override;
    std::optional<TPoint> ClientOnScreen(TNativeWindow) override { return std::nullopt; }
    // The compositor draws the frame and tells its size to nobody.
    TRect FrameExtents(TNativeWindow) override { return {}; }

private:
    wl_display* FDisplay;
    int FInputDescriptor;
    std::function<TPoint(TNativeWindow)> FOrigin;
};

// The key as GTK would hand it to the bridge: X's keysym, modifier masks
// and keycode (evdev's + 8), from xkbcommon's state before the key.
TAccessibleKeyEvent AccessibleKey(xkb_state* state, std::uint32_t key, bool pressed, std::uint32_t time);
