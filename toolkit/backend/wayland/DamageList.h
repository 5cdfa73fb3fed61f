#pragma once
// The rectangles of a picture that changed since some moment: what a
// commit tells the compositor, and what a buffer still lacks. A fixed
// number of slots, so adding never allocates (a drag step adds three);
// when they are full, the new rectangle is merged into the one it grows
// least. Rectangles inside another are not kept twice.
#include "Types.h"

#include <array>
#include <cstddef>
#include <cstdint>

class DamageList {
public:
    static constexpr std::size_t kCapacity = 16;

    void Add(const TRect& rect) {
        if (rect.IsEmpty()) return;
        for (std::size_t i = 0; i < FCount; ++i)
            if (Contains(FRects[i], rect)) return;
        // Drop the rectangles the new one covers.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < FCount; ++i)
            if (!Contains(rect, FRects[i])) FRects[kept++] = FRects[i];
        FCount = kept;
        if (FCount < kCapacity) {
            FRects[FCount++] = rect;
            return;
        }
        std::size_t best = 0;
        std::int64_t bestGrowth = INT64_MAX;
        for (std::size_t i = 0; i < FCount; ++i) {
            std::int64_t growth = Area(FRects[i].Union(rect)) - Area(FRects[i]);
            if (growth < bestGrowth) {
                bestGrowth = growth;
                best = i;
            }
        }
        TRect merged = FRects[best].Union(rect);
        FRects[best] = FRects[--FCount];
        Add(merged);  // it may now cover others
    }
    void Add(const DamageList& other) {
        for (const TRect& rect : other) Add(rect);
    }
    void Clear() { FCount = 0; }
    bool IsEmpty() const { return FCount == 0; }
    std::size_t Size() const { return FCount; }
    const TRect* begin() const { return FRects.data(); }
    const TRect* end() const { return FRects.data() + FCount; }

private:
    static bool Contains(const TRect& outer, const TRect& inner) {
        return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
               inner.Bottom <= outer.Bottom;
    }
    static std::int64_t Area(const TRect& r) { return std::int64_t(r.Width()) * r.Height(); }

    std::array<TRect, kCapacity> FRects{};
    std::size_t FCount = 0;
};
