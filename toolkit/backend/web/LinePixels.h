#pragma once
// The pixels of a one-pixel line as runs of whole pixels, for surfaces
// that only draw anti-aliased strokes: the layer's rule (every pixel from
// the start point up to, not including, the end point) on every slope.
// Pixel i along the longer axis lies at i * minor / major from the start
// on the shorter axis, rounded half away from the start.
#include "Types.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

// Calls run(left, top, width, height) for each horizontal or vertical run of
// the line's pixels that lies inside clip; pixels outside clip cost nothing.
template <class Run>
void ForEachLineRun(TPoint from, TPoint to, const TRect& clip, Run&& run) {
    const std::int64_t dx = std::int64_t(to.X) - from.X, dy = std::int64_t(to.Y) - from.Y;
    if (dx == 0 && dy == 0) return;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    const std::int64_t length = std::llabs(major), majorStep = major < 0 ? -1 : 1;
    const std::int64_t majorStart = xMajor ? from.X : from.Y, minorStart = xMajor ? from.Y : from.X;
    const std::int64_t clipMajorLow = xMajor ? clip.Left : clip.Top, clipMajorHigh = xMajor ? clip.Right : clip.Bottom;
    const std::int64_t clipMinorLow = xMajor ? clip.Top : clip.Left, clipMinorHigh = xMajor ? clip.Bottom : clip.Right;

    // Only the steps whose major coordinate lies inside the clip.
    std::int64_t first = majorStep > 0 ? clipMajorLow - majorStart : majorStart - (clipMajorHigh - 1);
    std::int64_t last = majorStep > 0 ? clipMajorHigh - 1 - majorStart : majorStart - clipMajorLow;
    first = std::max<std::int64_t>(first, 0);
    last = std::min<std::int64_t>(last, length - 1);

    auto minorAt = [&](std::int64_t i) {
        // 128 bits: a line from one end of the int range to the other overflows 64.
        const __int128 scaled = __int128(2) * i * std::llabs(minor) + length;  // rounds half away from the start
        const std::int64_t offset = std::int64_t(scaled / (__int128(2) * length));
        return minorStart + (minor < 0 ? -offset : offset);
    };
    auto emit = [&](std::int64_t runFirst, std::int64_t runLast, std::int64_t minorAtRun) {
        if (minorAtRun < clipMinorLow || minorAtRun >= clipMinorHigh) return;
        const std::int64_t a = majorStart + majorStep * runFirst, b = majorStart + majorStep * runLast;
        const int low = int(std::min(a, b)), extent = int(std::llabs(b - a) + 1);
        if (xMajor) run(low, int(minorAtRun), extent, 1);
        else run(int(minorAtRun), low, 1, extent);
    };

    if (first > last) return;
    if (minor == 0) return emit(first, last, minorStart);  // straight: one run
    std::int64_t runStart = first;
    for (std::int64_t i = first; i <= last; ++i) {
        if (i == last || minorAt(i + 1) != minorAt(i)) {
            emit(runStart, i, minorAt(i));
            runStart = i + 1;
        }
    }
}
