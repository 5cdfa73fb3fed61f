// Text through Xft and fontconfig: the nearest installed font to the name
// asked for stands in for it.
#include "X11WindowSystem.h"

#include "Exception.h"

#include <X11/Xft/Xft.h>

TNativeFont X11WindowSystem::OpenFont(const TFontDescription& description) {
    // Xft calls fontconfig, so the loading thread must have finished first. Later calls return at
    // once.
    FFontConfig.Wait();
    // A positive height counts the internal leading too; near enough for a pixel size.
    int pixels = description.Height < 0 ? -description.Height : description.Height;
    XftFont* font = XftFontOpen(FDisplay, FScreen, XFT_FAMILY, XftTypeString, description.Name.c_str(),
                                XFT_PIXEL_SIZE, XftTypeDouble, static_cast<double>(pixels), XFT_WEIGHT,
                                XftTypeInteger, (description.Style & fsBold) ? XFT_WEIGHT_BOLD : XFT_WEIGHT_MEDIUM,
                                XFT_SLANT, XftTypeInteger,
                                (description.Style & fsItalic) ? XFT_SLANT_ITALIC : XFT_SLANT_ROMAN, nullptr);
    if (!font) throw Exception("No font can stand in for '" + description.Name + "': is any font installed?");
    return reinterpret_cast<TNativeFont>(font);
}

void X11WindowSystem::CloseFont(TNativeFont font) { XftFontClose(FDisplay, reinterpret_cast<XftFont*>(font)); }

// The width is the advance, not the inked box, so strings can be set end to end. The height comes
// from the font alone and is the same for any text.
TSize X11WindowSystem::TextExtent(TNativeFont font, std::string_view text) {
    auto* xftFont = reinterpret_cast<XftFont*>(font);
    XGlyphInfo extents{};
    XftTextExtentsUtf8(FDisplay, xftFont, reinterpret_cast<const FcChar8*>(text.data()), static_cast<int>(text.size()),
                       &extents);
    return {extents.xOff, xftFont->ascent + xftFont->descent};
}

void X11WindowSystem::DrawString(TNativeSurface surface, TNativeFont font, int x, int y, std::string_view text,
                                 TColor color) {
    auto* xftFont = reinterpret_cast<XftFont*>(font);
    // One XftDraw is kept and moved to another surface only when the surface changes;
    // FTextDrawable records where it points.
    if (!FTextDraw) FTextDraw = XftDrawCreate(FDisplay, surface, FVisual, FColormap);
    else if (FTextDrawable != surface) XftDrawChange(FTextDraw, surface);
    FTextDrawable = surface;
    // Times 257 spreads 0..255 over the full 16 bits: 255 becomes 65535 and 128 becomes 32896.
    XRenderColor render{static_cast<unsigned short>(RedOf(color) * 257),
                        static_cast<unsigned short>(GreenOf(color) * 257),
                        static_cast<unsigned short>(BlueOf(color) * 257), 0xFFFF};
    XftColor xftColor;
    XftColorAllocValue(FDisplay, FVisual, FColormap, &render, &xftColor);
    // Xft draws from the baseline while y is the top of the line: y 10 with an ascent of 12 puts
    // the baseline at 22.
    XftDrawStringUtf8(FTextDraw, &xftColor, xftFont, x, y + xftFont->ascent,
                      reinterpret_cast<const FcChar8*>(text.data()), static_cast<int>(text.size()));
    XftColorFree(FDisplay, FVisual, FColormap, &xftColor);
}

// Call before freeing a drawable, as BeginBufferedPaint does. X may give a freed id to a new
// pixmap, and DrawString would then take the stale XftDraw for a current one. Other drawables, or
// 0 for no buffer yet, leave it alone.
void X11WindowSystem::ForgetTextDrawable(Drawable drawable) {
    if (!FTextDraw || FTextDrawable != drawable) return;
    XftDrawDestroy(FTextDraw);
    FTextDraw = nullptr;
    FTextDrawable = 0;
}
