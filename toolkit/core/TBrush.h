#pragma once
// The canvas's brush: the colour FillRect paints with.
#include "Colors.h"
#include "TObject.h"

class TBrush : public TObject {
public:
    const char* ClassName() const override { return "TBrush"; }
    TColor Color = clWhite;
};
