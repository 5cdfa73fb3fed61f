#pragma once
// Text with FreeType, the font found by fontconfig, rendered with the
// settings fontconfig gives the matched font (antialiasing, hinting, hint
// style, autohinter, subpixel order and LCD filter) the way Xft applies
// them, and a string's glyphs drawn through one mask as X's Render
// extension draws them, so a caption shows the pixels the X11 program
// shows. Glyphs are rendered once and kept.
#include "PixelCanvas.h"
#include "WindowSystem.h"

#include <memory>
#include <string>
#include <utility>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

// How a font's glyphs are made: what fontconfig's match says, read as Xft
// reads it.
struct FontRendering {
    int LoadFlags = 0;
    int RenderMode = 0;      // FT_Render_Mode: mono, grey, or an LCD's subpixels
    bool BlueFirst = false;  // the LCD's subpixels run blue, green, red
    int LcdFilter = 0;       // FT_LcdFilter (fontconfig's values are FreeType's)
    int Channels() const;    // of the glyphs' coverage: 3 for subpixels
};

class WaylandFonts {
public:
    // Starts reading fontconfig's configuration on a thread of its own:
    // dozens of files, which the window's making need not wait for.
    WaylandFonts();
    ~WaylandFonts();
    WaylandFonts(const WaylandFonts&) = delete;
    WaylandFonts& operator=(const WaylandFonts&) = delete;

    TNativeFont Open(const TFontDescription& description);
    void Close(TNativeFont font);
    TSize Extent(TNativeFont font, std::string_view text);
    // Draws with the cell's top-left corner at (x, y), in client pixels, on
    // a canvas of scale x scale device pixels a client pixel (clip in its
    // pixels): the glyphs rendered at the device's resolution, each where
    // the client-pixel layout puts it.
    void Draw(PixelCanvas& canvas, TNativeFont font, int x, int y, std::string_view text, std::uint32_t pixel,
              const TRect& clip, int scale = 1);

private:
    struct Glyph {
        int Left = 0, Top = 0, Advance = 0;  // bitmap offset from the pen on the baseline
        int Width = 0, Height = 0;
        std::vector<std::uint8_t> Coverage;  // Width x Channels bytes a row
    };
    struct Font {
        FT_Face Face = nullptr;
        FontRendering Render;
        int Ascent = 0, Descent = 0;
        std::unordered_map<unsigned long, Glyph> Glyphs;
        std::string File;
        int Index = 0;
        double PixelSize = 0;
        // The same font at device resolutions, by scale.
        std::vector<std::pair<int, std::unique_ptr<Font>>> Scaled;
        ~Font();
    };
    void AwaitConfiguration();
    std::unique_ptr<Font> Load(const std::string& file, int index, double pixelSize, const FontRendering& rendering);
    Font& ScaledBy(Font& font, int scale);
    const Glyph& GlyphFor(Font& font, unsigned long code);
    // Calls place(glyph, left, top) for each glyph of the text, in the
    // device's pixels; the pen moves by the client-pixel font's advances.
    template <class Place>
    void ForEachGlyph(Font& font, Font& device, int x, int y, std::string_view text, int scale, Place&& place);

    std::thread FLoader;
    FT_Library FLibrary = nullptr;
    std::vector<std::unique_ptr<Font>> FFonts;
    std::vector<std::uint8_t> FMask;  // a string's coverage, kept for the next string
};
