// Fonts through GDI: the font mapper finds the nearest installed font to the
// name, at the described height with its sign (negative: character height,
// positive: cell height).
#include "Win32WindowSystem.h"

#include "Exception.h"
#include "Win32Text.h"

TNativeFont Win32WindowSystem::OpenFont(const TFontDescription& description) {
    // Width 0 lets GDI choose the width that suits the height.
    HFONT font = CreateFontW(description.Height, 0, 0, 0, (description.Style & fsBold) ? FW_BOLD : FW_NORMAL,
                             (description.Style & fsItalic) != 0, (description.Style & fsUnderline) != 0,
                             (description.Style & fsStrikeOut) != 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             Widen(description.Name).c_str());
    // A missing name alone does not lead here, since the mapper substitutes another font; null
    // means that no font object could be made.
    if (!font) throw Exception("No font can stand in for '" + description.Name + "'");
    return reinterpret_cast<TNativeFont>(font);
}

void Win32WindowSystem::CloseFont(TNativeFont font) {
    // DrawString leaves its font selected, so a window's DC may still hold this one.
    DeselectDrawingObjects();
    DeleteObject(reinterpret_cast<HFONT>(font));
}

TSize Win32WindowSystem::TextExtent(TNativeFont font, std::string_view text) {
    // The previous font goes back after measuring, because DeselectDrawingObjects does not cover
    // FMeasureDC and CloseFont could otherwise meet a font still selected there.
    HGDIOBJ previous = SelectObject(FMeasureDC, reinterpret_cast<HFONT>(font));
    std::wstring wide = Widen(text);
    SIZE size{};
    GetTextExtentPoint32W(FMeasureDC, wide.c_str(), static_cast<int>(wide.size()), &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(FMeasureDC, &metrics);
    SelectObject(FMeasureDC, previous);
    // The height is the font's cell height, not the text's extent, so empty text measures 0 wide
    // but a full line high.
    return {size.cx, metrics.tmHeight};
}

void Win32WindowSystem::DrawString(TNativeSurface surface, TNativeFont font, int x, int y, std::string_view text,
                                   TColor color) {
    HDC dc = reinterpret_cast<HDC>(surface);
    SelectObject(dc, reinterpret_cast<HFONT>(font));
    SetTextColor(dc, color);
    // Leaves the pixels between the strokes as they were, instead of filling the text's cell with
    // the background colour.
    SetBkMode(dc, TRANSPARENT);
    std::wstring wide = Widen(text);
    TextOutW(dc, x, y, wide.c_str(), static_cast<int>(wide.size()));
}
