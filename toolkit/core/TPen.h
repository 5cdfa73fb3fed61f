#pragma once
// The canvas's pen: one pixel wide, solid, copy mode; only its colour varies.
#include "Colors.h"
#include "TObject.h"

class TPen : public TObject {
public:
    const char* ClassName() const override { return "TPen"; }
    TColor Color = clBlack;
};
