#include "TFont.h"

#include "TApplication.h"

#include <cstdlib>

TFont::~TFont() { ReleaseHandle(); }

void TFont::Assign(const TFont& source) {
    Name = source.Name;
    Height = source.Height;
    Color = source.Color;
    Charset = source.Charset;
    Style = source.Style;
}

TNativeFont TFont::Handle() {
    if (FHandle && (FHandleName != Name || FHandleHeight != Height || FHandleStyle != Style)) ReleaseHandle();
    if (!FHandle) {
        // A positive height counts the internal leading too; near enough for a pixel size.
        int pixels = Height < 0 ? -Height : Height;
        FHandle = WindowSystem().CreateFont(Name, pixels, (Style & fsBold) != 0);
        FHandleName = Name;
        FHandleHeight = Height;
        FHandleStyle = Style;
    }
    return FHandle;
}

void TFont::ReleaseHandle() {
    if (FHandle && HasWindowSystem()) WindowSystem().DestroyFont(FHandle);
    FHandle = 0;
}
