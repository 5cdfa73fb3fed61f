#pragma once
// A picture that can draw itself on a canvas at its own size.
#include "TObject.h"

#include <cstddef>
#include <cstdint>

class TCanvas;

class TGraphic : public TObject {
public:
    const char* ClassName() const override { return "TGraphic"; }
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void Draw(TCanvas& canvas, int x, int y) = 0;
    virtual void LoadFromData(const std::uint8_t* data, std::size_t size) = 0;
};
