#pragma once
// A bitmap: decoded once, uploaded to the window system on first draw and
// drawn from that copy afterwards; the decoded pixels are let go then.
#include "DecodedImage.h"
#include "TGraphic.h"
#include "WindowSystem.h"

class TBitmap : public TGraphic {
public:
    TBitmap() = default;
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;
    const char* ClassName() const override { return "TBitmap"; }

    int Width() const override { return FImage.Width; }
    int Height() const override { return FImage.Height; }
    void Draw(TCanvas& canvas, int x, int y) override;
    // A BMP file's bytes.
    void LoadFromData(const std::uint8_t* data, std::size_t size) override;
    void Assign(DecodedImage image);

    // The decoded image; its pixels only until the first draw uploads them.
    const DecodedImage& Image() const { return FImage; }

private:
    void ReleaseHandle();

    DecodedImage FImage;
    TNativeImage FHandle = 0;
};
