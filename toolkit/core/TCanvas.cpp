/*
 * Translates drawing calls from the canvas's own coordinates to those of the surface and passes
 * them to the window system. The origin is added on the way, and fills and images are also cut to
 * the clip rectangle if there is one. Pen, brush and font supply the colours at the moment of each
 * call.
 */
#include "TCanvas.h"

#include "Exception.h"
#include "TApplication.h"
#include "TGraphic.h"

TColor TCanvasPixels::Column::operator[](int y) const { return FCanvas->GetPixel(FX, y); }

TCanvas::TCanvas() = default;

TNativeSurface TCanvas::Target() {
    TNativeSurface surface = Surface();
    // A canvas without a surface refuses to draw instead of passing 0 on.
    if (!surface) throw Exception("Canvas does not allow drawing");
    return surface;
}

TCanvas::TCanvas(TNativeSurface surface, TPoint origin, const TRect& clip)
    : FSurface(surface), FOrigin(origin), FClip(clip), FClipped(true) {}

void TCanvas::Draw(int x, int y, TGraphic* graphic) {
    if (graphic) graphic->Draw(*this, x, y);
}

void TCanvas::DrawNativeImage(TNativeImage image, int width, int height, int x, int y) {
    TRect target = Bounds(x + FOrigin.X, y + FOrigin.Y, width, height);
    if (FClipped) target = target.Intersect(FClip);
    if (target.IsEmpty()) return;
    // Maps the visible part back to image coordinates. An image at x 10 with origin 5 starts at
    // 15; if the clip begins at 20, copying starts at image column 5.
    TRect source = target.Offset(-(x + FOrigin.X), -(y + FOrigin.Y));
    WindowSystem().DrawImage(Target(), image, source, target.Left, target.Top);
}

void TCanvas::MoveTo(int x, int y) { PenPos = {x, y}; }

void TCanvas::LineTo(int x, int y) {
    TNativeSurface surface = Target();
    WindowSystem().DrawLine(surface, {PenPos.X + FOrigin.X, PenPos.Y + FOrigin.Y}, {x + FOrigin.X, y + FOrigin.Y},
                            ColorToRGB(Pen->Color));
    // The pen position is kept without the origin, so the next LineTo continues from this end.
    PenPos = {x, y};
}

void TCanvas::FillRect(const TRect& rect) {
    TRect target = rect.Offset(FOrigin.X, FOrigin.Y);
    if (FClipped) target = target.Intersect(FClip);
    if (!target.IsEmpty()) WindowSystem().FillRect(Target(), target, ColorToRGB(Brush->Color));
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
    TNativeSurface surface = Target();
    WindowSystem().DrawString(surface, Font->Handle(), x + FOrigin.X, y + FOrigin.Y, text, ColorToRGB(Font->Color));
}

TSize TCanvas::TextExtent(const std::string& text) { return WindowSystem().TextExtent(Font->Handle(), text); }

TColor TCanvas::GetPixel(int x, int y) {
    // Pixels are read from a window, so a canvas that has only a surface cannot supply them.
    TNativeWindow window = Window();
    if (!window) throw Exception("Canvas does not allow reading pixels");
    return WindowSystem().ReadPixel(window, x + FOrigin.X, y + FOrigin.Y);
}
