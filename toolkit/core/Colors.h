#pragma once
// The layer's colours: named system colours and their resolution.
#include "ColorValue.h"

constexpr TColor clSystemColor = 0xFF000000;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;

// A plain colour for any TColor: system colours become the window system's
// current value (the default scheme before there is one).
TColor ColorToRGB(TColor color);

// The layer's own system colour scheme, for window systems without one;
// the one place these values are chosen. Inline, so that a backend module
// has it without linking the layer.
constexpr TColor DefaultSystemColor(unsigned index) {
    switch (index) {
    case 5: return ColorFromRGB(255, 255, 255);   // clWindow
    case 8: return ColorFromRGB(0, 0, 0);         // clWindowText
    case 15: return ColorFromRGB(240, 240, 240);  // clBtnFace
    case 16: return ColorFromRGB(160, 160, 160);  // clBtnShadow
    case 18: return ColorFromRGB(0, 0, 0);        // clBtnText
    case 20: return ColorFromRGB(255, 255, 255);  // clBtnHighlight
    case 21: return ColorFromRGB(105, 105, 105);  // cl3DDkShadow
    case 22: return ColorFromRGB(227, 227, 227);  // cl3DLight
    default: return ColorFromRGB(0, 0, 0);
    }
}

// The colour named in a window description (clRed, clBtnFace, ...); throws Exception if unknown.
TColor StringToColor(const char* name);
