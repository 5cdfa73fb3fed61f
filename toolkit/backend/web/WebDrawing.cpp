// Drawing on the page's canvases. The browser shows nothing of a canvas
// until the program returns to it, so a paint drawn straight on the window
// reaches the screen in one piece: buffered painting needs no buffer, only
// a clip to the area being painted. Rectangles and image copies are queued
// (WebDrawQueue.h); everything else draws what is queued first.
#include "ChildCutOut.h"
#include "LinePixels.h"
#include "WebPage.h"
#include "WebWindowSystem.h"

#include <string>

template <class Draw>
void WebWindowSystem::DrawUncovered(TNativeSurface surface, const TRect& rect, Draw&& draw) {
    auto it = FWindows.find(surface);
    if (it == FWindows.end()) return;
    const WindowState& state = it->second;
    const TRect visible = rect.Intersect(Bounds(0, 0, state.Client.Width, state.Client.Height));
    ForEachUncoveredPart(visible, state.ChildHoles.data(), state.ChildHoles.size(), draw);
}

void WebWindowSystem::FillRect(TNativeSurface surface, const TRect& rect, TColor color) {
    DrawUncovered(surface, rect, [&](const TRect& part) { QueueFill(surface, part, color); });
    QueueFlushOutsideEvents();
}

void WebWindowSystem::QueueFill(TNativeSurface surface, const TRect& part, TColor color) {
    FDrawing.FillRect(int(surface), part.Left, part.Top, part.Width(), part.Height(), color);
}

void WebWindowSystem::DrawImage(TNativeSurface surface, TNativeImage image, const TRect& source, int x, int y) {
    DrawUncovered(surface, Bounds(x, y, source.Width(), source.Height()), [&](const TRect& part) {
        FDrawing.DrawImage(int(surface), int(image), source.Left + part.Left - x, source.Top + part.Top - y,
                           part.Width(), part.Height(), part.Left, part.Top);
    });
    QueueFlushOutsideEvents();
}

void WebWindowSystem::DrawLine(TNativeSurface surface, TPoint from, TPoint to, TColor color) {
    auto it = FWindows.find(surface);
    if (it == FWindows.end()) return;
    const WindowState& state = it->second;
    const TRect clip = Bounds(0, 0, state.Client.Width, state.Client.Height);
    // A canvas strokes lines anti-aliased: whole pixels are drawn as runs,
    // already inside the client area, with the child windows cut out.
    ForEachLineRun(from, to, clip, [&](int left, int top, int width, int height) {
        ForEachUncoveredPart(Bounds(left, top, width, height), state.ChildHoles.data(), state.ChildHoles.size(),
                             [&](const TRect& part) { QueueFill(surface, part, color); });
    });
    QueueFlushOutsideEvents();
}

void WebWindowSystem::DrawString(TNativeSurface surface, TNativeFont font, int x, int y, std::string_view text,
                                 TColor color) {
    FDrawing.Flush();
    qs_page_draw_string(int(surface), FontFor(font).c_str(), x, y, std::string(text).c_str(), color);
}

TColor WebWindowSystem::ReadPixel(TNativeWindow window, int x, int y) {
    auto it = FWindows.find(window);
    if (it == FWindows.end()) return clInvalidPixel;
    // What a child window shows is the browser's, out of the canvas' reach.
    for (const TRect& hole : it->second.ChildHoles)
        if (hole.Contains({x, y})) return clInvalidPixel;
    FDrawing.Flush();
    return qs_page_read_pixel(int(window), x, y);
}

TNativeSurface WebWindowSystem::BeginBufferedPaint(TNativeWindow window, const TRect& area) {
    FDrawing.Flush();
    qs_page_begin_paint(int(window), area.Left, area.Top, area.Width(), area.Height());
    return window;
}

void WebWindowSystem::EndBufferedPaint(TNativeWindow window, const TRect&) {
    FDrawing.Flush();
    qs_page_end_paint(int(window));
}
