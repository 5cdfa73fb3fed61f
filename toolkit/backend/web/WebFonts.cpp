#include "WebFonts.h"

#include <cmath>

std::string CssFont(const TFontDescription& font) {
    // A negative height is the character height, which is CSS's font size;
    // a positive one is the cell height, of which the characters take about 7/8.
    int size = font.Height < 0 ? -font.Height : static_cast<int>(std::lround(font.Height * 7.0 / 8.0));
    if (size <= 0) size = 11;
    std::string name;
    for (char c : font.Name)
        if (c != '"' && c != '\\' && c != ';' && c != '\n') name += c;  // kept inside its quotes
    std::string css;
    if (font.Style & fsItalic) css += "italic ";
    if (font.Style & fsBold) css += "bold ";
    css += std::to_string(size) + "px ";
    if (!name.empty()) css += "\"" + name + "\", ";
    return css + "sans-serif";
}
