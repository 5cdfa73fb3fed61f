#pragma once
// A top-level window's picture at the output's integer scale: the client
// picture (the truth a pixel read returns, one pixel a client pixel) and,
// at a scale above 1, the device picture the buffers show, each client
// pixel a block of scale x scale device pixels, so lines and the picture
// stay exact and text can be drawn at the device's resolution. Every
// operation takes client coordinates and draws into both.
#include "PixelCanvas.h"

class WindowPicture {
public:
    WindowPicture() = default;
    WindowPicture(int width, int height, std::uint32_t fill, int scale);

    int Scale() const { return FScale; }
    const PixelCanvas& Client() const { return FClient; }
    // What the buffers show: the device picture, or at scale 1 the client one.
    const PixelCanvas& Shown() const { return FScale > 1 ? FDevice : FClient; }
    PixelCanvas& Device() { return FScale > 1 ? FDevice : FClient; }
    PixelCanvas& ClientCanvas() { return FClient; }
    TRect ToDevice(const TRect& r) const { return {r.Left * FScale, r.Top * FScale, r.Right * FScale, r.Bottom * FScale}; }

    void Fill(const TRect& rect, std::uint32_t pixel, const TRect& clip);
    void Copy(const std::uint32_t* source, int sourceWidth, const TRect& part, int x, int y, const TRect& clip);
    void Line(TPoint from, TPoint to, std::uint32_t pixel, const TRect& clip);

private:
    int FScale = 1;
    PixelCanvas FClient, FDevice;
};
