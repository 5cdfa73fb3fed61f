#include "Colors.h"

#include "Exception.h"

#include <cstring>
#include <string>

namespace {

// The system colour scheme: the one place these values are chosen.
TColor SystemColor(unsigned index) {
    switch (index) {
    case 5: return RGB(255, 255, 255);   // clWindow
    case 8: return RGB(0, 0, 0);         // clWindowText
    case 15: return RGB(240, 240, 240);  // clBtnFace
    case 16: return RGB(160, 160, 160);  // clBtnShadow
    case 18: return RGB(0, 0, 0);        // clBtnText
    case 20: return RGB(255, 255, 255);  // clBtnHighlight
    case 21: return RGB(105, 105, 105);  // cl3DDkShadow
    case 22: return RGB(227, 227, 227);  // cl3DLight
    default: return RGB(0, 0, 0);
    }
}

struct NamedColor {
    const char* Name;
    TColor Value;
};

const NamedColor namedColors[] = {
    {"clBlack", clBlack}, {"clWhite", clWhite}, {"clRed", clRed}, {"clBlue", clBlue},
    {"clNone", clNone}, {"clWindow", clWindow}, {"clWindowText", clWindowText},
    {"clBtnFace", clBtnFace}, {"clBtnShadow", clBtnShadow}, {"clBtnText", clBtnText},
    {"clBtnHighlight", clBtnHighlight}, {"cl3DDkShadow", cl3DDkShadow}, {"cl3DLight", cl3DLight},
};

}  // namespace

TColor ColorToRGB(TColor color) {
    if ((color & 0xFF000000) == clSystemColor) return SystemColor(color & 0xFF);
    return color & 0xFFFFFF;
}

TColor StringToColor(const char* name) {
    for (const NamedColor& c : namedColors)
        if (std::strcmp(c.Name, name) == 0) return c.Value;
    throw Exception(std::string("Unknown colour '") + name + "'");
}
