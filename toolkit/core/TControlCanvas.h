#pragma once
// The canvas of a windowed control: draws straight on its window.
#include "TCanvas.h"

class TWinControl;

class TControlCanvas : public TCanvas {
public:
    explicit TControlCanvas(TWinControl* control) : FControl(control) {}
    const char* ClassName() const override { return "TControlCanvas"; }

protected:
    TNativeSurface Surface() override;
    TNativeWindow Window() override;

private:
    TWinControl* FControl;
};
