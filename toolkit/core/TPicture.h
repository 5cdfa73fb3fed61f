#pragma once
// Holds one graphic, loaded from a window description's Picture.Data.
#include "TBitmap.h"
#include "TObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class TPicture : public TObject {
public:
    const char* ClassName() const override { return "TPicture"; }

    TGraphic* Graphic() const { return FGraphic.get(); }
    // The graphic as a bitmap; a picture without one gets an empty bitmap.
    TBitmap* Bitmap();
    // The stored form: the graphic's class name (a length byte and the
    // characters), a 32-bit little-endian byte count, then the graphic's bytes.
    void LoadFromData(const std::uint8_t* data, std::size_t size);

private:
    std::unique_ptr<TGraphic> FGraphic;
};
