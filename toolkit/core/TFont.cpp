/*
 * Copies fonts field by field and asks the application for the native font matching the current
 * description.
 */
#include "TFont.h"

#include "TApplication.h"

void TFont::Assign(const TFont& source) {
    Name = source.Name;
    Height = source.Height;
    Color = source.Color;
    Charset = source.Charset;
    Style = source.Style;
}

TNativeFont TFont::Handle() { return Application->FontHandle(Description()); }
