#pragma once
// A control without a window of its own: its parent paints it and routes
// the pointer events over its rectangle to it.
#include "TCanvas.h"
#include "TControl.h"

class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}
    const char* ClassName() const override { return "TGraphicControl"; }

    // Paints the control on a canvas whose origin is the control's top-left corner.
    virtual void Paint(TCanvas& canvas) = 0;
};
