#pragma once
// A picture in memory, one 0x00RRGGBB word a pixel (wl_shm's XRGB8888):
// the truth of what a window shows. Every operation takes a clip and
// allocates nothing.
#include "ColorValue.h"
#include "Types.h"

#include <cstdint>
#include <vector>

inline std::uint32_t PixelOf(TColor color) {
    return std::uint32_t(RedOf(color)) << 16 | std::uint32_t(GreenOf(color)) << 8 | std::uint32_t(BlueOf(color));
}
inline TColor ColorOf(std::uint32_t pixel) {
    return ColorFromRGB(int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF));
}

// A coverage mask (glyphs): Width x Height pixels, Pitch bytes a row, each
// pixel one byte for all three colours or (Channels 3) one each for red,
// green and blue, as subpixel text has them; 0 transparent, 255 opaque.
struct CoverageMask {
    int Width = 0, Height = 0, Pitch = 0;
    const std::uint8_t* Bytes = nullptr;
    int Channels = 1;
};

class PixelCanvas {
public:
    PixelCanvas() = default;
    PixelCanvas(int width, int height, std::uint32_t fill = 0);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    TRect Bounds() const { return {0, 0, FWidth, FHeight}; }
    std::uint32_t At(int x, int y) const { return FPixels[std::size_t(y) * FWidth + x]; }
    const std::uint32_t* Row(int y) const { return FPixels.data() + std::size_t(y) * FWidth; }
    std::uint32_t* Row(int y) { return FPixels.data() + std::size_t(y) * FWidth; }

    void Fill(const TRect& rect, std::uint32_t pixel, const TRect& clip);
    // Copies source's part with its top-left corner at (x, y).
    void Copy(const std::uint32_t* source, int sourceWidth, const TRect& part, int x, int y, const TRect& clip);
    // The layer's one-pixel line: from 'from' up to, not including, 'to'.
    void Line(TPoint from, TPoint to, std::uint32_t pixel, const TRect& clip);
    // Blends the colour through the mask, its top-left corner at (x, y),
    // as X's Render extension does (pixman's rounding; a mask of three
    // channels as its component alpha).
    void Blend(const CoverageMask& mask, int x, int y, std::uint32_t pixel, const TRect& clip);

private:
    int FWidth = 0, FHeight = 0;
    std::vector<std::uint32_t> FPixels;
};

// Copies the rectangle of the canvas into a buffer of the same size and
// stride (a wl_shm buffer's memory).
void CopyToBuffer(const PixelCanvas& canvas, const TRect& rect, std::uint32_t* buffer);
