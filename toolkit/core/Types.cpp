/*
 * Intersects and joins rectangles, treating empty ones specially.
 */
#include "Types.h"

#include <algorithm>

TRect TRect::Intersect(const TRect& o) const {
    TRect r{std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right), std::min(Bottom, o.Bottom)};
    // Disjoint rectangles give one plain empty result, not inverted edges.
    return r.IsEmpty() ? TRect{} : r;
}

TRect TRect::Union(const TRect& o) const {
    // Otherwise {0, 0, 0, 0} would stretch the union to the origin.
    if (IsEmpty()) return o;
    if (o.IsEmpty()) return *this;
    return {std::min(Left, o.Left), std::min(Top, o.Top), std::max(Right, o.Right), std::max(Bottom, o.Bottom)};
}
