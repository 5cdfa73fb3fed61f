// Text through Xft and fontconfig: the nearest installed font to the name
// asked for stands in for it.
#include "X11WindowSystem.h"

#include "Exception.h"

#include <X11/Xft/Xft.h>

TNativeFont X11WindowSystem::CreateFont(const std::string& name, int pixelHeight, bool bold) {
    XftFont* font = XftFontOpen(FDisplay, FScreen, XFT_FAMILY, XftTypeString, name.c_str(), XFT_PIXEL_SIZE,
                                XftTypeDouble, static_cast<double>(pixelHeight), XFT_WEIGHT, XftTypeInteger,
                                bold ? XFT_WEIGHT_BOLD : XFT_WEIGHT_MEDIUM, nullptr);
    if (!font) throw Exception("No font can stand in for '" + name + "': is any font installed?");
    return reinterpret_cast<TNativeFont>(font);
}

void X11WindowSystem::DestroyFont(TNativeFont font) { XftFontClose(FDisplay, reinterpret_cast<XftFont*>(font)); }

TSize X11WindowSystem::TextExtent(TNativeFont font, std::string_view text) {
    auto* xftFont = reinterpret_cast<XftFont*>(font);
    XGlyphInfo extents{};
    XftTextExtentsUtf8(FDisplay, xftFont, reinterpret_cast<const FcChar8*>(text.data()), static_cast<int>(text.size()),
                       &extents);
    return {extents.xOff, xftFont->ascent + xftFont->descent};
}

void X11WindowSystem::DrawText(TNativeSurface surface, TNativeFont font, int x, int y, std::string_view text,
                               TColor color) {
    auto* xftFont = reinterpret_cast<XftFont*>(font);
    if (!FTextDraw) FTextDraw = XftDrawCreate(FDisplay, surface, FVisual, FColormap);
    else if (FTextDrawable != surface) XftDrawChange(FTextDraw, surface);
    FTextDrawable = surface;
    XRenderColor render{static_cast<unsigned short>(GetRValue(color) * 257),
                        static_cast<unsigned short>(GetGValue(color) * 257),
                        static_cast<unsigned short>(GetBValue(color) * 257), 0xFFFF};
    XftColor xftColor;
    XftColorAllocValue(FDisplay, FVisual, FColormap, &render, &xftColor);
    XftDrawStringUtf8(FTextDraw, &xftColor, xftFont, x, y + xftFont->ascent,
                      reinterpret_cast<const FcChar8*>(text.data()), static_cast<int>(text.size()));
    XftColorFree(FDisplay, FVisual, FColormap, &xftColor);
}

void X11WindowSystem::ForgetTextDrawable(Drawable drawable) {
    if (!FTextDraw || FTextDrawable != drawable) return;
    XftDrawDestroy(FTextDraw);
    FTextDraw = nullptr;
    FTextDrawable = 0;
}
