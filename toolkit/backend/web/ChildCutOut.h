#pragma once
// Child windows clip their parent's drawing. A canvas clip that is not a
// rectangle makes every draw on it slow, so the backend cuts the child
// windows' rectangles out of each rectangle it draws instead: the parts
// that remain, at most four per child, are drawn as they are.
#include "Types.h"

#include <cstddef>

// Calls part(rect) for each piece of rect that no hole covers; the pieces
// do not overlap. Allocates nothing.
template <class Part>
void ForEachUncoveredPart(const TRect& rect, const TRect* holes, std::size_t holeCount, Part&& part) {
    if (rect.IsEmpty()) return;
    if (holeCount == 0) return part(rect);
    const TRect hole = rect.Intersect(holes[0]);
    if (hole.IsEmpty()) return ForEachUncoveredPart(rect, holes + 1, holeCount - 1, part);
    // Above and below the hole across the whole width, then left and right of it.
    const TRect pieces[] = {{rect.Left, rect.Top, rect.Right, hole.Top},
                            {rect.Left, hole.Bottom, rect.Right, rect.Bottom},
                            {rect.Left, hole.Top, hole.Left, hole.Bottom},
                            {hole.Right, hole.Top, rect.Right, hole.Bottom}};
    for (const TRect& piece : pieces) ForEachUncoveredPart(piece, holes + 1, holeCount - 1, part);
}
