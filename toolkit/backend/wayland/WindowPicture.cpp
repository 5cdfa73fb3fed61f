/*
 * Draws each operation on the client picture and, above scale 1, again on the device picture as
 * enlarged client pixels. Fills scale their rectangle, copies widen pixels and repeat rows, and
 * lines are replayed run by run. At scale 1 the second step is skipped.
 */
#include "WindowPicture.h"

#include "LinePixels.h"

#include <algorithm>

WindowPicture::WindowPicture(int width, int height, std::uint32_t fill, int scale)
    : FScale(std::max(scale, 1)), FClient(width, height, fill) {
    if (FScale > 1) FDevice = PixelCanvas(width * FScale, height * FScale, fill);
}

void WindowPicture::Fill(const TRect& rect, std::uint32_t pixel, const TRect& clip) {
    FClient.Fill(rect, pixel, clip);
    if (FScale > 1) FDevice.Fill(ToDevice(rect), pixel, ToDevice(clip));
}

void WindowPicture::Copy(const std::uint32_t* source, int sourceWidth, const TRect& part, int x, int y,
                         const TRect& clip) {
    FClient.Copy(source, sourceWidth, part, x, y, clip);
    if (FScale == 1) return;
    // Each source pixel a block: one device row made, then repeated.
    const TRect target = Bounds(x, y, part.Width(), part.Height()).Intersect(clip).Intersect(FClient.Bounds());
    const int s = FScale;
    for (int ty = target.Top; ty < target.Bottom; ++ty) {
        // Clipping shrinks target but not part, so rows count from y: with y = -2, ty = 0 reads
        // row part.Top + 2.
        const std::uint32_t* from = source + std::size_t(part.Top + ty - y) * sourceWidth;
        std::uint32_t* row = FDevice.Row(ty * s);
        for (int tx = target.Left; tx < target.Right; ++tx)
            std::fill(row + tx * s, row + tx * s + s, from[part.Left + tx - x]);
        for (int repeat = 1; repeat < s; ++repeat)
            std::copy(row + target.Left * s, row + target.Right * s, FDevice.Row(ty * s + repeat) + target.Left * s);
    }
}

void WindowPicture::Line(TPoint from, TPoint to, std::uint32_t pixel, const TRect& clip) {
    FClient.Line(from, to, pixel, clip);
    if (FScale == 1) return;
    // Scaled end points would give a line one device pixel thick; at scale 2 the run (3, 5, 4, 1)
    // fills columns 6 to 13 of rows 10 and 11.
    ForEachLineRun(from, to, clip.Intersect(FClient.Bounds()), [&](int left, int top, int width, int height) {
        FDevice.Fill(ToDevice(Bounds(left, top, width, height)), pixel, FDevice.Bounds());
    });
}
