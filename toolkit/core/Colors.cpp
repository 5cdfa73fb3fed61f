/*
 * Turns colour names into TColor values, and TColor values into plain 24-bit colours. A name from
 * the table may give a system colour, which holds an index in place of a colour until ColorToRGB
 * looks it up. That lookup asks the window system when there is one and DefaultSystemColor
 * otherwise.
 */
#include "Colors.h"

#include "Exception.h"
#include "TApplication.h"

#include <cstring>
#include <string>

// The default scheme: the one place these values are chosen.
TColor DefaultSystemColor(unsigned index) {
    switch (index) {
    case 5: return ColorFromRGB(255, 255, 255);   // clWindow
    case 8: return ColorFromRGB(0, 0, 0);         // clWindowText
    case 15: return ColorFromRGB(240, 240, 240);  // clBtnFace
    case 16: return ColorFromRGB(160, 160, 160);  // clBtnShadow
    case 18: return ColorFromRGB(0, 0, 0);        // clBtnText
    case 20: return ColorFromRGB(255, 255, 255);  // clBtnHighlight
    case 21: return ColorFromRGB(105, 105, 105);  // cl3DDkShadow
    case 22: return ColorFromRGB(227, 227, 227);  // cl3DLight
    default: return ColorFromRGB(0, 0, 0);
    }
}

namespace {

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
    // A top byte of 0xFF marks a system colour and the low byte is its index: clBtnFace is
    // 0xFF00000F, index 15, which the default scheme makes 240, 240, 240.
    if ((color & 0xFF000000) == clSystemColor)
        return HasWindowSystem() ? WindowSystem().SystemColor(color & 0xFF) : DefaultSystemColor(color & 0xFF);
    return color & 0xFFFFFF;
}

TColor StringToColor(const char* name) {
    for (const NamedColor& c : namedColors)
        if (std::strcmp(c.Name, name) == 0) return c.Value;
    throw Exception(std::string("Unknown colour '") + name + "'");
}
