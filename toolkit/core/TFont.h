#pragma once
// A font description; the window system's font is made when first drawn with.
#include "Colors.h"
#include "TObject.h"
#include "WindowSystem.h"

#include <string>

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

class TFont : public TObject {
public:
    TFont() = default;
    ~TFont() override;
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;
    const char* ClassName() const override { return "TFont"; }

    void Assign(const TFont& source);

    std::string Name = "MS Sans Serif";
    int Height = -11;  // negative: character height in pixels, as the form stores it
    TColor Color = clWindowText;
    int Charset = 1;   // DEFAULT_CHARSET
    unsigned Style = 0;

    TNativeFont Handle();

private:
    void ReleaseHandle();

    TNativeFont FHandle = 0;
    std::string FHandleName;
    int FHandleHeight = 0;
    unsigned FHandleStyle = 0;
};
