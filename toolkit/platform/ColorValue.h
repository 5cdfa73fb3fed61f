#pragma once
// TColor: 0x00BBGGRR for plain colours (red in the low byte). Values with the
// high byte 0xFF name a system colour; the layer resolves those before a
// colour crosses the window-system boundary.
#include <cstdint>

using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clNone = 0x1FFFFFFF;
// What a pixel read returns where nothing can be read; matches no colour.
constexpr TColor clInvalidPixel = 0xFFFFFFFF;

// Named so as not to meet the Windows headers' macros (RGB, GetRValue, ...).
constexpr TColor ColorFromRGB(int r, int g, int b) {
    return static_cast<TColor>((r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16);
}
constexpr int RedOf(TColor c) { return c & 0xFF; }
constexpr int GreenOf(TColor c) { return (c >> 8) & 0xFF; }
constexpr int BlueOf(TColor c) { return (c >> 16) & 0xFF; }
