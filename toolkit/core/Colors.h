#pragma once
// TColor: 0x00BBGGRR for plain colours (red in the low byte); values with the
// high byte 0xFF name a system colour, resolved by ColorToRGB when used.
#include <cstdint>

using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clNone = 0x1FFFFFFF;
// What a pixel read returns where nothing can be read; matches no colour.
constexpr TColor clInvalidPixel = 0xFFFFFFFF;

constexpr TColor clSystemColor = 0xFF000000;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;

// Named so as not to meet the Windows headers' macros (RGB, GetRValue, ...).
constexpr TColor ColorFromRGB(int r, int g, int b) {
    return static_cast<TColor>((r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16);
}
constexpr int RedOf(TColor c) { return c & 0xFF; }
constexpr int GreenOf(TColor c) { return (c >> 8) & 0xFF; }
constexpr int BlueOf(TColor c) { return (c >> 16) & 0xFF; }

// A plain colour for any TColor: system colours become the window system's
// current value (the default scheme before there is one).
TColor ColorToRGB(TColor color);

// The layer's own system colour scheme, for window systems without one.
TColor DefaultSystemColor(unsigned index);

// The colour named in a window description (clRed, clBtnFace, ...); throws Exception if unknown.
TColor StringToColor(const char* name);
