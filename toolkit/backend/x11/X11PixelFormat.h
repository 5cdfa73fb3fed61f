#pragma once
// Converts between TColor (0x00BBGGRR) and the pixel values of a TrueColor
// visual, without asking the server: a drag step must not wait for replies.
#include "ColorValue.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

class X11PixelFormat {
public:
    explicit X11PixelFormat(const Visual* visual)
        : FRed(visual->red_mask), FGreen(visual->green_mask), FBlue(visual->blue_mask) {}

    unsigned long FromRgb(int r, int g, int b) const { return FRed.Pack(r) | FGreen.Pack(g) | FBlue.Pack(b); }
    unsigned long FromColor(TColor color) const {
        return FromRgb(RedOf(color), GreenOf(color), BlueOf(color));
    }
    TColor ToColor(unsigned long pixel) const {
        return ColorFromRGB(FRed.Unpack(pixel), FGreen.Unpack(pixel), FBlue.Unpack(pixel));
    }

private:
    // One channel's place in a pixel: its shift and width, from the visual's mask.
    struct Channel {
        explicit Channel(unsigned long mask) : Mask(mask) {
            while (mask && !(mask & 1)) { mask >>= 1; ++Shift; }
            while (mask & 1) { mask >>= 1; ++Bits; }
        }
        unsigned long Pack(int value) const {
            unsigned long v = Bits >= 8 ? static_cast<unsigned long>(value) << (Bits - 8)
                                        : static_cast<unsigned long>(value) >> (8 - Bits);
            return (v << Shift) & Mask;
        }
        int Unpack(unsigned long pixel) const {
            unsigned long v = (pixel & Mask) >> Shift;
            if (Bits >= 8) return static_cast<int>(v >> (Bits - 8));
            if (Bits == 0) return 0;
            // Spread a narrow channel over 0..255 so full intensity reads back as 255.
            return static_cast<int>(v * 255 / ((1ul << Bits) - 1));
        }
        unsigned long Mask;
        int Shift = 0;
        int Bits = 0;
    };
    Channel FRed, FGreen, FBlue;
};
