#include "WaylandFonts.h"

#include "Exception.h"
#include "Utf8.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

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
    AwaitConfiguration();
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
    int LoadFlags = FT_LOAD_DEFAULT;
    bool Antialias = true;
};

FcBool BoolOf(FcPattern* pattern, const char* name, FcBool fallback) {
    FcBool value;
    return FcPatternGetBool(pattern, name, 0, &value) == FcResultMatch ? value : fallback;
}

// Xft's reading of the matched pattern into FreeType's load flags.
int LoadFlagsOf(FcPattern* match, bool antialias) {
    int flags = FT_LOAD_DEFAULT;
    int hintStyle = FC_HINT_FULL;
    FcPatternGetInteger(match, FC_HINT_STYLE, 0, &hintStyle);
    if (antialias && !BoolOf(match, FC_EMBEDDED_BITMAP, FcFalse)) flags |= FT_LOAD_NO_BITMAP;
    if (!BoolOf(match, FC_HINTING, FcTrue) || hintStyle == FC_HINT_NONE) flags |= FT_LOAD_NO_HINTING;
    else if (!antialias) flags |= FT_LOAD_TARGET_MONO;
    else if (hintStyle == FC_HINT_SLIGHT) flags |= FT_LOAD_TARGET_LIGHT;
    else flags |= FT_LOAD_TARGET_NORMAL;
    if (BoolOf(match, FC_AUTOHINT, FcFalse)) flags |= FT_LOAD_FORCE_AUTOHINT;
    if (!BoolOf(match, FC_GLOBAL_ADVANCE, FcTrue)) flags |= FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH;
    return flags;
}

bool Match(const TFontDescription& description, MatchedFont& matched) {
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
    if (FcPatternGet(pattern, FC_ANTIALIAS, 0, &unset) == FcResultNoMatch) FcPatternAddBool(pattern, FC_ANTIALIAS, FcTrue);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* file = nullptr;
    bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (found) {
        matched.File = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &matched.Index);
        matched.PixelSize = pixels;
        FcPatternGetDouble(match, FC_PIXEL_SIZE, 0, &matched.PixelSize);
        matched.Antialias = BoolOf(match, FC_ANTIALIAS, FcTrue);
        matched.LoadFlags = LoadFlagsOf(match, matched.Antialias);
    }
    FcPatternDestroy(match);
    return found;
}

}  // namespace

TNativeFont WaylandFonts::Open(const TFontDescription& description) {
    AwaitConfiguration();
    const std::string problem = "No font can stand in for '" + description.Name + "': is any font installed?";
    if (!FLibrary && FT_Init_FreeType(&FLibrary) != 0) throw Exception(problem);
    MatchedFont matched;
    if (!Match(description, matched)) throw Exception(problem);
    std::unique_ptr<Font> font = Load(matched.File, matched.Index, matched.PixelSize, matched.LoadFlags, matched.Antialias);
    if (!font) throw Exception(problem);
    FFonts.push_back(std::move(font));
    return reinterpret_cast<TNativeFont>(FFonts.back().get());
}

std::unique_ptr<WaylandFonts::Font> WaylandFonts::Load(const std::string& file, int index, double pixelSize,
                                                       int loadFlags, bool antialias) {
    auto font = std::make_unique<Font>();
    if (FT_New_Face(FLibrary, file.c_str(), index, &font->Face) != 0) {
        font->Face = nullptr;
        return nullptr;
    }
    // As Xft: the pixel size as a character size at 72 dots per inch.
    FT_Set_Char_Size(font->Face, 0, static_cast<FT_F26Dot6>(pixelSize * 64.0), 0, 0);
    font->LoadFlags = loadFlags;
    font->Antialias = antialias;
    font->Ascent = static_cast<int>(font->Face->size->metrics.ascender >> 6);
    font->Descent = static_cast<int>(-(font->Face->size->metrics.descender >> 6));
    font->File = file;
    font->Index = index;
    font->PixelSize = pixelSize;
    return font;
}

WaylandFonts::Font& WaylandFonts::ScaledBy(Font& font, int scale) {
    for (auto& [s, scaled] : font.Scaled)
        if (s == scale) return *scaled;
    std::unique_ptr<Font> scaled = Load(font.File, font.Index, font.PixelSize * scale, font.LoadFlags, font.Antialias);
    if (!scaled) return font;  // the file went away: the client-pixel glyphs, blown up
    font.Scaled.emplace_back(scale, std::move(scaled));
    return *font.Scaled.back().second;
}

void WaylandFonts::Close(TNativeFont handle) {
    auto* font = reinterpret_cast<Font*>(handle);
    auto it = std::find_if(FFonts.begin(), FFonts.end(), [&](const auto& f) { return f.get() == font; });
    if (it == FFonts.end()) return;
    FFonts.erase(it);
}

const WaylandFonts::Glyph& WaylandFonts::GlyphFor(Font& font, unsigned long code) {
    auto found = font.Glyphs.find(code);
    if (found != font.Glyphs.end()) return found->second;
    Glyph& glyph = font.Glyphs[code];
    FT_Face face = font.Face;
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, code), font.LoadFlags) != 0) return glyph;
    glyph.Advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
    if (FT_Render_Glyph(face->glyph, font.Antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return glyph;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    glyph.Left = face->glyph->bitmap_left;
    glyph.Top = face->glyph->bitmap_top;
    glyph.Width = static_cast<int>(bitmap.width);
    glyph.Height = static_cast<int>(bitmap.rows);
    glyph.Coverage.assign(std::size_t(glyph.Width) * glyph.Height, 0);
    for (int y = 0; y < glyph.Height; ++y) {
        const unsigned char* row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
        for (int x = 0; x < glyph.Width; ++x) {
            std::uint8_t value = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255
                                                                         : row[x];
            glyph.Coverage[std::size_t(y) * glyph.Width + x] = value;
        }
    }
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
    return {width, font->Ascent + font->Descent};
}

void WaylandFonts::Draw(PixelCanvas& canvas, TNativeFont handle, int x, int y, std::string_view text,
                        std::uint32_t pixel, const TRect& clip, int scale) {
    auto* font = reinterpret_cast<Font*>(handle);
    Font& device = scale > 1 ? ScaledBy(*font, scale) : *font;
    int penX = x;
    const int baseline = (y + font->Ascent) * scale;
    for (std::size_t pos = 0; pos < text.size();) {
        const TUtf8Step step = NextUtf8(text, pos);
        const char32_t code = step.Valid ? step.Code : 0xFFFD;  // a replacement for each byte of ill-formed text
        pos += step.Valid ? step.Length : 1;
        const Glyph& glyph = GlyphFor(device, code);
        if (glyph.Width > 0)
            canvas.Blend({glyph.Width, glyph.Height, glyph.Width, glyph.Coverage.data()}, penX * scale + glyph.Left,
                         baseline - glyph.Top, pixel, clip);
        penX += GlyphFor(*font, code).Advance;  // the layout's, in client pixels
    }
}
