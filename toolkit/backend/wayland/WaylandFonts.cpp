/*
 * Finds fonts through fontconfig, renders their glyphs with FreeType and blends text into a
 * canvas. The constructor starts a thread that reads the configuration, and Open joins it before
 * matching a description and loading the face. GlyphFor renders a character at its first use and
 * keeps it with the font; Extent and Draw both go through it, so measured and drawn widths agree.
 * For a scaled canvas Draw takes its bitmaps from a second, larger font but its advances from the
 * first. The handle given out is the Font's address, good until Close.
 */
#include "WaylandFonts.h"

#include "Exception.h"
#include "Utf8.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_LCD_FILTER_H

#include <algorithm>
#include <system_error>

WaylandFonts::WaylandFonts() {
    try {
        FLoader = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: the first font opened reads the configuration itself.
    }
}

WaylandFonts::~WaylandFonts() {
    // A std::thread destroyed while joinable ends the program, so it is joined even where no font
    // was ever opened.
    AwaitConfiguration();
    // Faces belong to the library, so the fonts and their scaled copies must go before
    // FT_Done_FreeType.
    FFonts.clear();
    if (FLibrary) FT_Done_FreeType(FLibrary);
}

WaylandFonts::Font::~Font() {
    Scaled.clear();
    if (Face) FT_Done_Face(Face);
}

void WaylandFonts::AwaitConfiguration() {
    if (FLoader.joinable()) FLoader.join();
}

namespace {

struct MatchedFont {
    std::string File;
    int Index = 0;
    double PixelSize = 0;
    FontRendering Render;
};

FcBool BoolOf(FcPattern* pattern, const char* name, FcBool fallback) {
    FcBool value;
    return FcPatternGetBool(pattern, name, 0, &value) == FcResultMatch ? value : fallback;
}

int IntegerOf(FcPattern* pattern, const char* name, int fallback) {
    int value;
    return FcPatternGetInteger(pattern, name, 0, &value) == FcResultMatch ? value : fallback;
}

// Xft's reading of the matched pattern: FreeType's load flags and render
// mode. The slight and medium hint styles hint lightly; an LCD's subpixels
// (rgba) render in FreeType's LCD modes with fontconfig's LCD filter, and
// with full hinting or none the glyphs are loaded for an LCD as well.
FontRendering RenderingOf(FcPattern* match) {
    FontRendering rendering;
    const bool antialias = BoolOf(match, FC_ANTIALIAS, FcTrue);
    const int rgba = IntegerOf(match, FC_RGBA, FC_RGBA_UNKNOWN);
    const int hintStyle = IntegerOf(match, FC_HINT_STYLE, FC_HINT_FULL);
    const bool horizontal = rgba == FC_RGBA_RGB || rgba == FC_RGBA_BGR;
    const bool vertical = rgba == FC_RGBA_VRGB || rgba == FC_RGBA_VBGR;
    int flags = FT_LOAD_DEFAULT;
    // Embedded bitmaps are refused only for antialiased text, and then only where the pattern does
    // not ask for them.
    if (antialias && !BoolOf(match, FC_EMBEDDED_BITMAP, FcFalse)) flags |= FT_LOAD_NO_BITMAP;
    if (!BoolOf(match, FC_HINTING, FcTrue) || hintStyle == FC_HINT_NONE) flags |= FT_LOAD_NO_HINTING;
    // The first case that fits wins: slight hinting on an RGB screen loads with the light target,
    // while RenderMode below is still LCD, as it ignores the hint style.
    if (!antialias) flags |= FT_LOAD_TARGET_MONO;
    else if (FC_HINT_NONE < hintStyle && hintStyle < FC_HINT_FULL) flags |= FT_LOAD_TARGET_LIGHT;
    else if (horizontal) flags |= FT_LOAD_TARGET_LCD;
    else if (vertical) flags |= FT_LOAD_TARGET_LCD_V;
    if (BoolOf(match, FC_AUTOHINT, FcFalse)) flags |= FT_LOAD_FORCE_AUTOHINT;
    if (!BoolOf(match, FC_GLOBAL_ADVANCE, FcTrue)) flags |= FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH;
    rendering.LoadFlags = flags;
    rendering.RenderMode = !antialias   ? FT_RENDER_MODE_MONO
                           : horizontal ? FT_RENDER_MODE_LCD
                           : vertical   ? FT_RENDER_MODE_LCD_V
                                        : FT_RENDER_MODE_NORMAL;
    rendering.BlueFirst = rgba == FC_RGBA_BGR || rgba == FC_RGBA_VBGR;
    rendering.LcdFilter = IntegerOf(match, FC_LCD_FILTER, FC_LCD_DEFAULT);
    return rendering;
}

bool Match(const TFontDescription& description, MatchedFont& matched) {
    // Only the size counts, not the sign: -13 and 13 both ask for 13 pixels.
    int pixels = description.Height < 0 ? -description.Height : description.Height;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(description.Name.c_str()));
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixels);
    FcPatternAddInteger(pattern, FC_WEIGHT, (description.Style & fsBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_MEDIUM);
    FcPatternAddInteger(pattern, FC_SLANT, (description.Style & fsItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    // Xft's defaults where the configuration says nothing.
    FcValue unset;
    // Looked up after FcConfigSubstitute, so a value set by the user's configuration stays as it
    // is.
    if (FcPatternGet(pattern, FC_ANTIALIAS, 0, &unset) == FcResultNoMatch) FcPatternAddBool(pattern, FC_ANTIALIAS, FcTrue);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* file = nullptr;
    const bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (found) {
        // The string belongs to the match, so it is copied before the pattern is destroyed.
        matched.File = reinterpret_cast<const char*>(file);
        matched.Index = IntegerOf(match, FC_INDEX, 0);
        // The size asked for stands unless the match carries one of its own, as a fixed-size
        // bitmap font does.
        matched.PixelSize = pixels;
        FcPatternGetDouble(match, FC_PIXEL_SIZE, 0, &matched.PixelSize);
        matched.Render = RenderingOf(match);
    }
    FcPatternDestroy(match);
    return found;
}

}  // namespace

int FontRendering::Channels() const {
    return RenderMode == FT_RENDER_MODE_LCD || RenderMode == FT_RENDER_MODE_LCD_V ? 3 : 1;
}


TNativeFont WaylandFonts::Open(const TFontDescription& description) {
    AwaitConfiguration();
    const std::string problem = "No font can stand in for '" + description.Name + "': is any font installed?";
    if (!FLibrary && FT_Init_FreeType(&FLibrary) != 0) throw Exception(problem);
    MatchedFont matched;
    if (!Match(description, matched)) throw Exception(problem);
    std::unique_ptr<Font> font = Load(matched.File, matched.Index, matched.PixelSize, matched.Render);
    if (!font) throw Exception(problem);
    FFonts.push_back(std::move(font));
    // FFonts holds pointers, so this address stays the same when more fonts are opened or others
    // are closed.
    return reinterpret_cast<TNativeFont>(FFonts.back().get());
}

std::unique_ptr<WaylandFonts::Font> WaylandFonts::Load(const std::string& file, int index, double pixelSize,
                                                       const FontRendering& rendering) {
    auto font = std::make_unique<Font>();
    if (FT_New_Face(FLibrary, file.c_str(), index, &font->Face) != 0) {
        // ~Font frees any face that is not null, so a failed load must leave null.
        font->Face = nullptr;
        return nullptr;
    }
    // As Xft: the pixel size as a character size at 72 dots per inch.
    FT_Set_Char_Size(font->Face, 0, static_cast<FT_F26Dot6>(pixelSize * 64.0), 0, 0);
    font->Render = rendering;
    font->Ascent = static_cast<int>(font->Face->size->metrics.ascender >> 6);
    // Metrics are in 64ths of a pixel and the descender is negative: -208 shifts down to -4, so a
    // depth of 3.25 pixels counts as 4.
    font->Descent = static_cast<int>(-(font->Face->size->metrics.descender >> 6));
    font->File = file;
    font->Index = index;
    font->PixelSize = pixelSize;
    return font;
}

WaylandFonts::Font& WaylandFonts::ScaledBy(Font& font, int scale) {
    for (auto& [s, scaled] : font.Scaled)
        if (s == scale) return *scaled;
    // A 13-pixel font at scale 2 is loaded again at 26 pixels, with the same rendering, so both
    // have the same number of channels. It is kept in Scaled until the font is closed.
    std::unique_ptr<Font> scaled = Load(font.File, font.Index, font.PixelSize * scale, font.Render);
    if (!scaled) return font;  // the file went away: the client-pixel glyphs, blown up
    font.Scaled.emplace_back(scale, std::move(scaled));
    return *font.Scaled.back().second;
}

void WaylandFonts::Close(TNativeFont handle) {
    auto* font = reinterpret_cast<Font*>(handle);
    // Compared by address without being read, so a handle that is no longer open is ignored.
    auto it = std::find_if(FFonts.begin(), FFonts.end(), [&](const auto& f) { return f.get() == font; });
    if (it == FFonts.end()) return;
    FFonts.erase(it);
}

namespace {

// A rendered bitmap's coverage, as Xft hands it to X: one byte a pixel, or
// for subpixels three (red, green, blue: an LCD's subpixel triplet, in its
// order, each a colour's coverage; a grey or mono bitmap the same in all
// three). Returns the width and height in pixels.
TSize CoverageOf(const FT_Bitmap& bitmap, const FontRendering& rendering, std::vector<std::uint8_t>& coverage) {
    const int channels = rendering.Channels();
    int width = static_cast<int>(bitmap.width), height = static_cast<int>(bitmap.rows);
    int rowsEach = 1;  // bitmap rows a pixel row: 3 for vertical subpixels
    // FreeType counts subpixels here: an LCD bitmap 30 wide is 10 pixels, and LCD_V has three rows
    // to a pixel row.
    if (bitmap.pixel_mode == FT_PIXEL_MODE_LCD) width /= 3;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_LCD_V) height /= 3, rowsEach = 3;
    const int pitch = bitmap.pitch;
    // The top row, whichever way the rows lie in memory: with a pitch of -4 and 3 rows it starts 8
    // bytes in, and adding the pitch steps back.
    const unsigned char* first = pitch < 0 ? bitmap.buffer - std::ptrdiff_t(pitch) * (bitmap.rows - 1) : bitmap.buffer;
    coverage.assign(std::size_t(width) * height * channels, 0);
    const int red = rendering.BlueFirst ? 2 : 0, blue = rendering.BlueFirst ? 0 : 2;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = first + std::ptrdiff_t(y) * rowsEach * pitch;
        std::uint8_t* out = coverage.data() + std::size_t(y) * width * channels;
        for (int x = 0; x < width; ++x, out += channels) {
            std::uint8_t sub[3];
            switch (bitmap.pixel_mode) {
            // Eight pixels a byte, leftmost in the high bit: pixel 10 is bit 0x20 of row[1].
            case FT_PIXEL_MODE_MONO: sub[0] = sub[1] = sub[2] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0; break;
            case FT_PIXEL_MODE_LCD: sub[0] = row[3 * x], sub[1] = row[3 * x + 1], sub[2] = row[3 * x + 2]; break;
            case FT_PIXEL_MODE_LCD_V: sub[0] = row[x], sub[1] = row[x + pitch], sub[2] = row[x + 2 * pitch]; break;
            default: sub[0] = sub[1] = sub[2] = row[x]; break;
            }
            if (channels == 1) {
                out[0] = sub[0];
            } else {
                // With BlueFirst the first subpixel covers blue, so the ends are swapped; the mask
                // is in red, green, blue order for Blend.
                out[0] = sub[red];
                out[1] = sub[1];
                out[2] = sub[blue];
            }
        }
    }
    return {width, height};
}

}  // namespace

const WaylandFonts::Glyph& WaylandFonts::GlyphFor(Font& font, unsigned long code) {
    auto found = font.Glyphs.find(code);
    if (found != font.Glyphs.end()) return found->second;
    // Entered before loading, so a glyph that fails is kept empty and not tried again at each
    // draw.
    Glyph& glyph = font.Glyphs[code];
    FT_Face face = font.Face;
    const FontRendering& rendering = font.Render;
    // A character the font lacks gives index 0, the font's own missing-glyph shape.
    const FT_UInt index = FT_Get_Char_Index(face, code);
    // As Xft: the LCD filter holds while the glyph is loaded and rendered;
    // with no outline to antialias, the font's bitmap stands in.
    FT_Library_SetLcdFilter(FLibrary, static_cast<FT_LcdFilter>(rendering.LcdFilter));
    bool loaded = FT_Load_Glyph(face, index, rendering.LoadFlags) == 0 ||
                  ((rendering.LoadFlags & FT_LOAD_NO_BITMAP) &&
                   FT_Load_Glyph(face, index, rendering.LoadFlags & ~FT_LOAD_NO_BITMAP) == 0);
    bool rendered = loaded && (face->glyph->format == FT_GLYPH_FORMAT_BITMAP ||
                               FT_Render_Glyph(face->glyph, static_cast<FT_Render_Mode>(rendering.RenderMode)) == 0);
    FT_Library_SetLcdFilter(FLibrary, FT_LCD_FILTER_NONE);
    if (!loaded) return glyph;
    // Rounded to a whole pixel: 480 (7.5 pixels) becomes 512 >> 6, which is 8. Set before the test
    // of `rendered`, so a glyph without a picture still moves the pen.
    glyph.Advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
    if (!rendered) return glyph;
    const TSize size = CoverageOf(face->glyph->bitmap, rendering, glyph.Coverage);
    glyph.Left = face->glyph->bitmap_left;
    glyph.Top = face->glyph->bitmap_top;
    glyph.Width = size.Width;
    glyph.Height = size.Height;
    return glyph;
}

TSize WaylandFonts::Extent(TNativeFont handle, std::string_view text) {
    auto* font = reinterpret_cast<Font*>(handle);
    int width = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const TUtf8Step step = NextUtf8(text, pos);
        const char32_t code = step.Valid ? step.Code : 0xFFFD;  // a replacement for each byte of ill-formed text
        pos += step.Valid ? step.Length : 1;
        width += GlyphFor(*font, code).Advance;
    }
    // Empty text is 0 wide but still a line high.
    return {width, font->Ascent + font->Descent};
}

template <class Place>
void WaylandFonts::ForEachGlyph(Font& font, Font& device, int x, int y, std::string_view text, int scale,
                                Place&& place) {
    int penX = x;
    const int baseline = (y + font.Ascent) * scale;
    for (std::size_t pos = 0; pos < text.size();) {
        const TUtf8Step step = NextUtf8(text, pos);
        const char32_t code = step.Valid ? step.Code : 0xFFFD;  // a replacement for each byte of ill-formed text
        pos += step.Valid ? step.Length : 1;
        const Glyph& glyph = GlyphFor(device, code);
        // Left counts right from the pen and Top counts up from the baseline: at scale 2, a pen at
        // 10 and a Left of 1 put the glyph at 21.
        if (glyph.Width > 0 && glyph.Height > 0) place(glyph, penX * scale + glyph.Left, baseline - glyph.Top);
        // An advance of 7 moves the scaled pen by 14 even where the larger glyph's own is 15, so
        // the text keeps the width Extent gave.
        penX += GlyphFor(font, code).Advance;  // the layout's, in client pixels
    }
}

// As X's Render extension draws a string through the glyphs' format (Xft's
// mask format): the glyphs are added into one mask over their extent, which
// then blends the colour once, so glyphs that overlap add up.
void WaylandFonts::Draw(PixelCanvas& canvas, TNativeFont handle, int x, int y, std::string_view text,
                        std::uint32_t pixel, const TRect& clip, int scale) {
    auto* font = reinterpret_cast<Font*>(handle);
    Font& device = scale > 1 ? ScaledBy(*font, scale) : *font;
    TRect extent{};
    // A first pass only measures the ink, in device pixels; the glyphs it renders are cached for
    // the second.
    ForEachGlyph(*font, device, x, y, text, scale, [&](const Glyph& glyph, int left, int top) {
        extent = extent.Union(Bounds(left, top, glyph.Width, glyph.Height));
    });
    if (extent.IsEmpty() || extent.Intersect(clip).IsEmpty()) return;
    const int channels = device.Render.Channels();
    const std::size_t pitch = std::size_t(extent.Width()) * channels;
    // Zeroed at each draw, since the second pass adds to it; the member keeps its storage between
    // calls.
    FMask.assign(pitch * extent.Height(), 0);
    ForEachGlyph(*font, device, x, y, text, scale, [&](const Glyph& glyph, int left, int top) {
        const std::size_t glyphPitch = std::size_t(glyph.Width) * channels;
        for (int row = 0; row < glyph.Height; ++row) {
            const std::uint8_t* from = glyph.Coverage.data() + row * glyphPitch;
            std::uint8_t* to = FMask.data() + std::size_t(top - extent.Top + row) * pitch +
                               std::size_t(left - extent.Left) * channels;
            // Overlaps stop at full coverage: 200 and 100 give 255, where a byte would wrap to 44.
            for (std::size_t i = 0; i < glyphPitch; ++i) to[i] = std::uint8_t(std::min(255, to[i] + from[i]));
        }
    });
    canvas.Blend({extent.Width(), extent.Height(), int(pitch), FMask.data(), channels}, extent.Left, extent.Top, pixel,
                 clip);
}
