#pragma once
// A decoded raster: top-down rows, one 0xAARRGGBB value per pixel.
#include <cstdint>
#include <vector>

struct DecodedImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;  // Width * Height, row 0 is the top row

    std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};
