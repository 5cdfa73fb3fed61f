#pragma once
// Decodes Windows bitmaps: uncompressed 1, 4, 8 (palettised), 24 and 32 bits
// per pixel, bottom-up or top-down, with a 40-byte or larger info header.
// Malformed or unsupported input throws Exception.
#include "DecodedImage.h"

#include <cstddef>
#include <cstdint>

// A .bmp file (file header, info header, colour table, pixels). Every pixel
// comes back opaque: the fourth byte of 32-bit pixels is not alpha in a bitmap.
DecodedImage DecodeBmp(const std::uint8_t* data, std::size_t size);

// What the info header's height counts: a bitmap's own rows, or (in an icon)
// the colour rows followed by as many rows of the 1-bit AND mask.
enum class DibRows { ImageOnly, ImageAndMask };

struct DecodedDib {
    DecodedImage Image;         // the colour rows; alpha 0xFF, or the stored alpha at 32 bits per pixel
    int BitsPerPixel = 0;
    bool BottomUp = true;       // the order rows are stored in (an icon's mask follows it too)
    std::size_t PixelsEnd = 0;  // offset just past the colour rows: where an icon's AND mask starts
};

// A device-independent bitmap as an icon stores it: info header, colour
// table and pixel rows back to back.
DecodedDib DecodeDib(const std::uint8_t* data, std::size_t size, DibRows rows);
