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

// The layer's own system colour scheme, for window systems without one.
TColor DefaultSystemColor(unsigned index);

// The colour named in a window description (clRed, clBtnFace, ...); throws Exception if unknown.
TColor StringToColor(const char* name);
