/*
 * Resolves colours in two separate steps: a table turns a name into a TColor, and ColorToRGB turns
 * that into plain RGB only when asked, so a system colour follows the window system's current
 * value.
 */
#include "Colors.h"

#include "Exception.h"
#include "TApplication.h"

#include <cstring>
#include <string>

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
    // clBtnFace is 0xFF00000F: the top byte marks a system colour, and the low byte, 15, is its
    // index.
    if ((color & 0xFF000000) == clSystemColor)
        return HasWindowSystem() ? WindowSystem().SystemColor(color & 0xFF) : DefaultSystemColor(color & 0xFF);
    return color & 0xFFFFFF;
}

TColor StringToColor(const char* name) {
    for (const NamedColor& c : namedColors)
        if (std::strcmp(c.Name, name) == 0) return c.Value;
    throw Exception(std::string("Unknown colour '") + name + "'");
}
