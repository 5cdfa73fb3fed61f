#pragma once
// A font description; the window system's font is opened when first drawn
// with, once per description for the whole application.
#include "Colors.h"
#include "TObject.h"
#include "WindowSystem.h"

#include <string>

class TFont : public TObject {
public:
    TFont() = default;
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;
    const char* ClassName() const override { return "TFont"; }

    void Assign(const TFont& source);

    std::string Name = "MS Sans Serif";
    int Height = -11;  // negative: character height in pixels, as the form stores it
    TColor Color = clWindowText;
    int Charset = 1;   // DEFAULT_CHARSET
    unsigned Style = 0;

    TFontDescription Description() const { return {Name, Height, Style}; }
    TNativeFont Handle();
};
