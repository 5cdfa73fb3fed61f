#pragma once
// A drawing surface. Drawing goes straight to the window system; nothing is
// retained. A canvas made for painting a control carries the control's origin
// and the area being painted as its clip.
#include "Colors.h"
#include "TBrush.h"
#include "TFont.h"
#include "TObject.h"
#include "TPen.h"
#include "Types.h"
#include "WindowSystem.h"

#include <string>

class TGraphic;
class TCanvas;

// Canvas->Pixels[x][y]: the colour shown at that point, read back now.
class TCanvasPixels {
public:
    class Column {
    public:
        Column(TCanvas* canvas, int x) : FCanvas(canvas), FX(x) {}
        TColor operator[](int y) const;

    private:
        TCanvas* FCanvas;
        int FX;
    };
    explicit TCanvasPixels(TCanvas* canvas) : FCanvas(canvas) {}
    Column operator[](int x) const { return Column(FCanvas, x); }

private:
    TCanvas* FCanvas;
};

class TCanvas : public TObject {
public:
    TCanvas();
    // A canvas on a fixed surface, offset by origin and clipped to clip (surface coordinates).
    TCanvas(TNativeSurface surface, TPoint origin, const TRect& clip);
    ~TCanvas() override = default;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;
    const char* ClassName() const override { return "TCanvas"; }

    TPen* const Pen = &FPen;
    TBrush* const Brush = &FBrush;
    TFont* const Font = &FFont;
    TCanvasPixels Pixels{this};
    TPoint PenPos;

    void Draw(int x, int y, TGraphic* graphic);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void FillRect(const TRect& rect);
    void TextOut(int x, int y, const std::string& text);
    TSize TextExtent(const std::string& text);
    TColor GetPixel(int x, int y);

    // For graphics drawing themselves: part of a native image at its own size.
    void DrawNativeImage(TNativeImage image, int width, int height, int x, int y);

protected:
    // The surface to draw on and the window to read from, made on demand.
    virtual TNativeSurface Surface() { return FSurface; }
    virtual TNativeWindow Window() { return 0; }

private:
    TNativeSurface Target();

    TPen FPen;
    TBrush FBrush;
    TFont FFont;
    TNativeSurface FSurface = 0;
    TPoint FOrigin;
    TRect FClip;
    bool FClipped = false;
};
