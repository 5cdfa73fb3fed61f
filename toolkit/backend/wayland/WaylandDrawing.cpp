// Drawing into the windows' pictures: each operation is clipped to the
// window and its ancestors, outside its mapped children, and notes what
// it changed for the event's commit.
#include "WaylandWindowSystem.h"

TNativeImage WaylandWindowSystem::CreateImage(const DecodedImage& decoded) {
    auto image = std::make_unique<Image>();
    image->Width = decoded.Width;
    image->Height = decoded.Height;
    image->Pixels.resize(decoded.Pixels.size());
    // Drops the top byte, so the words match the canvas's 0x00RRGGBB and are copied later as they
    // stand, without blending.
    for (std::size_t i = 0; i < decoded.Pixels.size(); ++i) image->Pixels[i] = decoded.Pixels[i] & 0xFFFFFF;
    TNativeImage id = FNextImage++;
    FImages.emplace(id, std::move(image));
    return id;
}

void WaylandWindowSystem::DestroyImage(TNativeImage image) { FImages.erase(image); }

void WaylandWindowSystem::FillRect(TNativeSurface surface, const TRect& rect, TColor color) {
    Window* window = Find(surface);
    if (!window || rect.IsEmpty()) return;
    // From the window's own coordinates to those of the top-level's picture, which all the windows
    // in it share.
    const TRect target = rect.Offset(window->Bounds.Left, window->Bounds.Top);
    WindowPicture& canvas = window->Top->TopParts->Canvas;
    ForEachDrawablePart(*window, [&](const TRect& part) { canvas.Fill(target, PixelOf(color), part); });
    // One rectangle bounds the change: it may take in parts that a child or an ancestor's edge
    // kept from being drawn, which costs a larger copy but loses nothing.
    Changed(*window, target.Intersect(window->Bounds));
}

void WaylandWindowSystem::DrawImage(TNativeSurface surface, TNativeImage imageId, const TRect& source, int x, int y) {
    Window* window = Find(surface);
    auto found = FImages.find(imageId);
    if (!window || found == FImages.end()) return;
    const Image& image = *found->second;
    const TRect part = source.Intersect({0, 0, image.Width, image.Height});
    if (part.IsEmpty()) return;
    // A source reaching past the image draws only the image's part, where it lies.
    const int left = window->Bounds.Left + x + part.Left - source.Left;
    // With source.Top -5 and y 10, part.Top is 0 and the image's first row lands 15 rows below the
    // window's top.
    const int top = window->Bounds.Top + y + part.Top - source.Top;
    WindowPicture& canvas = window->Top->TopParts->Canvas;
    ForEachDrawablePart(*window,
                        [&](const TRect& clip) { canvas.Copy(image.Pixels.data(), image.Width, part, left, top, clip); });
    Changed(*window, Bounds(left, top, part.Width(), part.Height()).Intersect(window->Bounds));
}

void WaylandWindowSystem::DrawLine(TNativeSurface surface, TPoint from, TPoint to, TColor color) {
    Window* window = Find(surface);
    if (!window) return;
    const int dx = window->Bounds.Left, dy = window->Bounds.Top;
    const TPoint a{from.X + dx, from.Y + dy}, b{to.X + dx, to.Y + dy};
    WindowPicture& canvas = window->Top->TopParts->Canvas;
    ForEachDrawablePart(*window, [&](const TRect& clip) { canvas.Line(a, b, PixelOf(color), clip); });
    // Right and bottom are exclusive, so the 1 keeps the far end inside; without it a level line,
    // where both Y are equal, would give an empty rectangle.
    const TRect reach{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X) + 1, std::max(a.Y, b.Y) + 1};
    Changed(*window, reach.Intersect(window->Bounds));
}

void WaylandWindowSystem::DrawString(TNativeSurface surface, TNativeFont font, int x, int y, std::string_view text,
                                     TColor color) {
    Window* window = Find(surface);
    if (!window) return;
    WindowPicture& canvas = window->Top->TopParts->Canvas;
    const int left = window->Bounds.Left + x, top = window->Bounds.Top + y;
    ForEachDrawablePart(*window, [&](const TRect& clip) {
        FFonts.Draw(canvas.ClientCanvas(), font, left, top, text, PixelOf(color), clip);
        // Text is drawn afresh at the device's scale instead of enlarging the client picture. Draw
        // multiplies left and top by the scale itself, but the clip must already be in device
        // pixels.
        if (canvas.Scale() > 1)
            FFonts.Draw(canvas.Device(), font, left, top, text, PixelOf(color), canvas.ToDevice(clip), canvas.Scale());
    });
    // Glyphs may reach a little left of their cell and below it.
    const TSize extent = FFonts.Extent(font, text);
    // A whole line height on each side is a generous allowance: the true ink is not measured, and
    // a reach too small would leave stale pixels on the screen.
    const int slack = extent.Height;
    Changed(*window, TRect{left - slack, top - slack, left + extent.Width + slack, top + extent.Height + slack}.Intersect(
                         window->Bounds));
}

// Takes the window's own coordinates. Children are not cut out, so a point under a mapped child
// gives the child's colour as the picture holds it.
TColor WaylandWindowSystem::ReadPixel(TNativeWindow id, int x, int y) {
    Window* window = Find(id);
    if (!window || x < 0 || y < 0 || x >= window->Bounds.Width() || y >= window->Bounds.Height()) return clInvalidPixel;
    const PixelCanvas& canvas = window->Top->TopParts->Canvas.Client();
    const int cx = window->Bounds.Left + x, cy = window->Bounds.Top + y;
    if (cx >= canvas.Width() || cy >= canvas.Height()) return clInvalidPixel;
    return ColorOf(canvas.At(cx, cy));
}
