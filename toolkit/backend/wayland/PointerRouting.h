#pragma once
// Which window gets a pointer event, and whether the program sees it at
// all. A Wayland compositor grabs the pointer for the surface under it on
// every button press and goes on sending motion and the release outside.
// The program's rule is X's with the layer's capture: a left press grabs
// the pointer for the window under it; another button's press ends a grab
// unless the left button holds it, as the layer's ReleaseCapture does once
// it handles that press (decided as the press is read, so that motion read
// with it does not go outside under a grab the layer is ending). Without a grab,
// events outside the top-level client area go elsewhere: they are
// dropped. With one, the grab window gets everything, in its own
// coordinates (outside it too), until no button is held.
#include "Types.h"

#include <cstdint>
#include <functional>

class PointerRouting {
public:
    using Window = std::uintptr_t;  // 0: none
    // The held-buttons mask's bits.
    static constexpr unsigned kLeft = 1, kMiddle = 2, kRight = 4;
    struct Routed {
        Window Target = 0;  // 0: the program does not see the event
        TPoint Point;       // in Target's client coordinates
    };
    // The window under a point of the top-level client area (the deepest
    // child, else the top-level itself) and its origin there; 0 outside.
    using HitTest = std::function<Window(TPoint topLevelPoint, TPoint& origin)>;
    using OriginOf = std::function<TPoint(Window)>;  // a window's origin in the top-level

    PointerRouting(HitTest hitTest, OriginOf originOf) : FHitTest(std::move(hitTest)), FOriginOf(std::move(originOf)) {}

    Routed Motion(TPoint topLevelPoint) { return Route(topLevelPoint); }
    // button: a bit of the held-buttons mask.
    Routed Press(TPoint topLevelPoint, unsigned button);
    Routed Release(TPoint topLevelPoint, unsigned button);
    // The layer's calls.
    void SetCapture(Window window) { FGrab = window; }
    void ReleaseCapture() { FGrab = 0; }
    // The window went away (with a grab it held).
    void Forget(Window window) {
        if (FGrab == window) FGrab = 0;
    }
    Window Grab() const { return FGrab; }
    unsigned HeldButtons() const { return FHeld; }

private:
    Routed Route(TPoint topLevelPoint);

    HitTest FHitTest;
    OriginOf FOriginOf;
    Window FGrab = 0;
    unsigned FHeld = 0;
};
