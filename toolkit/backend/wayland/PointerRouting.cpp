/*
 * Picks the window for each pointer event, the grab window before the one hit, and keeps the grab
 * and held buttons up to date.
 */
#include "PointerRouting.h"

PointerRouting::Routed PointerRouting::Route(TPoint point) {
    if (FGrab) {
        TPoint origin = FOriginOf(FGrab);
        return {FGrab, {point.X - origin.X, point.Y - origin.Y}};
    }
    TPoint origin;
    Window hit = FHitTest(point, origin);
    if (!hit) return {};
    return {hit, {point.X - origin.X, point.Y - origin.Y}};
}

PointerRouting::Routed PointerRouting::Press(TPoint point, unsigned button) {
    Routed routed = Route(point);
    FHeld |= button;
    if (button == kLeft) {
        if (!FGrab) FGrab = routed.Target;
    } else if (!(FHeld & kLeft)) {
        FGrab = 0;
    }
    return routed;
}

PointerRouting::Routed PointerRouting::Release(TPoint point, unsigned button) {
    // Routed before the grab is dropped, so the last release still reaches the window that held
    // it.
    Routed routed = Route(point);
    FHeld &= ~button;
    if (!FHeld) FGrab = 0;
    return routed;
}
