/*
 * Draws into and out of a picture held as one vector of pixel words, row after row with no
 * padding. Fill, Copy and Blend each cut their target to the clip and to the canvas before
 * touching memory, so callers may pass rectangles that reach outside. Line breaks into runs that
 * go through Fill, and CopyToBuffer takes the finished picture to another buffer.
 */
#include "PixelCanvas.h"

#include "LinePixels.h"

#include <algorithm>
#include <cstring>

PixelCanvas::PixelCanvas(int width, int height, std::uint32_t fill)
    : FWidth(std::max(width, 0)), FHeight(std::max(height, 0)), FPixels(std::size_t(FWidth) * FHeight, fill) {}

void PixelCanvas::Fill(const TRect& rect, std::uint32_t pixel, const TRect& clip) {
    TRect r = rect.Intersect(clip).Intersect(Bounds());
    for (int y = r.Top; y < r.Bottom; ++y) {
        std::uint32_t* row = FPixels.data() + std::size_t(y) * FWidth;
        std::fill(row + r.Left, row + r.Right, pixel);
    }
}

void PixelCanvas::Copy(const std::uint32_t* source, int sourceWidth, const TRect& part, int x, int y,
                       const TRect& clip) {
    TRect target = ::Bounds(x, y, part.Width(), part.Height()).Intersect(clip).Intersect(Bounds());
    for (int ty = target.Top; ty < target.Bottom; ++ty) {
        // Whatever the clip cut off on the left or top is skipped in the source too: with
        // part.Left 2, x 10 and target.Left 12, reading starts at source column 4. The part must
        // lie inside the source, which is not checked here.
        const std::uint32_t* from = source + std::size_t(part.Top + ty - y) * sourceWidth + part.Left + target.Left - x;
        std::memcpy(FPixels.data() + std::size_t(ty) * FWidth + target.Left, from,
                    std::size_t(target.Width()) * sizeof(std::uint32_t));
    }
}

void PixelCanvas::Line(TPoint from, TPoint to, std::uint32_t pixel, const TRect& clip) {
    ForEachLineRun(from, to, clip.Intersect(Bounds()),
                   [&](int left, int top, int width, int height) {
                       Fill(::Bounds(left, top, width, height), pixel, Bounds());
                   });
}

namespace {

// pixman's a * b / 255, rounded.
inline std::uint32_t Multiply(std::uint32_t a, std::uint32_t b) {
    // For 255 and 128, t is 32768, and (32768 + 128) >> 8 gives 128, with no division.
    std::uint32_t t = a * b + 0x80;
    return (t + (t >> 8)) >> 8;
}

}  // namespace

void PixelCanvas::Blend(const CoverageMask& mask, int x, int y, std::uint32_t pixel, const TRect& clip) {
    TRect target = ::Bounds(x, y, mask.Width, mask.Height).Intersect(clip).Intersect(Bounds());
    const std::uint32_t r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
    const int step = mask.Channels == 3 ? 3 : 1, green = step == 3 ? 1 : 0, blue = step == 3 ? 2 : 0;
    for (int ty = target.Top; ty < target.Bottom; ++ty) {
        const std::uint8_t* coverage = mask.Bytes + std::size_t(ty - y) * mask.Pitch;
        std::uint32_t* row = FPixels.data() + std::size_t(ty) * FWidth;
        for (int tx = target.Left; tx < target.Right; ++tx) {
            const std::uint8_t* m = coverage + std::size_t(tx - x) * step;
            if ((m[0] | m[green] | m[blue]) == 0) continue;
            const std::uint32_t d = row[tx];
            // The two weights add up to 255, so each sum stays within 255 and never carries into
            // the neighbouring colour: 255 over 255 at coverage 100 is 100 + 155.
            const std::uint32_t nr = Multiply(r, m[0]) + Multiply(d >> 16 & 0xFF, 255u - m[0]);
            const std::uint32_t ng = Multiply(g, m[green]) + Multiply(d >> 8 & 0xFF, 255u - m[green]);
            const std::uint32_t nb = Multiply(b, m[blue]) + Multiply(d & 0xFF, 255u - m[blue]);
            row[tx] = nr << 16 | ng << 8 | nb;
        }
    }
}

void CopyToBuffer(const PixelCanvas& canvas, const TRect& rect, std::uint32_t* buffer) {
    TRect r = rect.Intersect(canvas.Bounds());
    for (int y = r.Top; y < r.Bottom; ++y)
        std::memcpy(buffer + std::size_t(y) * canvas.Width() + r.Left, canvas.Row(y) + r.Left,
                    std::size_t(r.Width()) * sizeof(std::uint32_t));
}
