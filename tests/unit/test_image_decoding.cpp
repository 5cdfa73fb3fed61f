// Bitmap and icon decoding, on tiny images built byte by byte here so each
// case shows the stored layout (row order, packing, padding) it exercises.
#include "BmpDecoder.h"
#include "Exception.h"
#include "IcoDecoder.h"
#include "PixelDiff.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Pixels are 0xAARRGGBB. Formats without usable alpha must come out with 0xFF in the top byte to
// match these.
constexpr std::uint32_t Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, White = 0xFFFFFFFF,
                        Black = 0xFF000000;

// Writes the low byte first, so 0x1234 is stored as 34 12 whatever the host's byte order.
void PutU16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(Bytes& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Overwrites four bytes in place, low byte first. Nothing checks the range, so offset + 3 must lie
// inside the vector.
void PatchU32(Bytes& bytes, std::size_t offset, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// An info header, colour table and pixel rows exactly as stored (padding included).
struct StoredDib {
    std::int32_t Width = 0;
    std::int32_t Height = 0;        // as stored: negative means top-down; an icon's counts its mask rows
    std::uint16_t BitsPerPixel = 24;
    std::uint32_t HeaderSize = 40;
    // Written to the header as given and never derived from Palette, so a case can declare 300
    // entries and store none.
    std::uint32_t ColoursUsed = 0;
    std::vector<std::uint32_t> Palette;  // 0x00RRGGBB
    std::vector<Bytes> Rows;
};

// The fields written here add up to 40 bytes. Signed sizes go through an unsigned cast that keeps
// their bits, so a height of -2 is stored as FE FF FF FF.
Bytes BuildDib(const StoredDib& dib) {
    Bytes out;
    PutU32(out, dib.HeaderSize);
    PutU32(out, static_cast<std::uint32_t>(dib.Width));
    PutU32(out, static_cast<std::uint32_t>(dib.Height));
    PutU16(out, 1);
    PutU16(out, dib.BitsPerPixel);
    PutU32(out, 0);      // uncompressed
    PutU32(out, 0);      // image size, may be 0 when uncompressed
    PutU32(out, 3780);   // pixels per metre
    PutU32(out, 3780);
    PutU32(out, dib.ColoursUsed);
    PutU32(out, 0);      // important colours
    // Zero-fills a longer header: 124 adds 84 bytes after the 40 written. A HeaderSize below 40
    // would cut off fields already stored.
    out.resize(dib.HeaderSize, 0);
    // Low byte first turns 0x00RRGGBB into blue, green, red, zero: 0xFF0000 becomes 00 00 FF 00.
    for (std::uint32_t colour : dib.Palette) PutU32(out, colour);
    for (const Bytes& row : dib.Rows) out.insert(out.end(), row.begin(), row.end());
    return out;
}

// Puts a 14-byte file header before the DIB: signature, file size, a reserved zero and the pixel
// offset.
Bytes BuildBmp(const StoredDib& dib) {
    const Bytes stored = BuildDib(dib);
    Bytes out{'B', 'M'};
    PutU32(out, static_cast<std::uint32_t>(14 + stored.size()));
    PutU32(out, 0);
    // Counts the palette entries actually stored, not ColoursUsed. Four colours after a 40-byte
    // header give 14 + 40 + 16 = 70.
    PutU32(out, static_cast<std::uint32_t>(14 + dib.HeaderSize + 4 * dib.Palette.size()));
    out.insert(out.end(), stored.begin(), stored.end());
    return out;
}

struct IconImage {
    // Directory values only. The DIB inside Data has its own width, height and depth, and a test
    // may make the two disagree.
    std::uint8_t Width = 0, Height = 0;
    std::uint16_t BitsPerPixel = 0;
    Bytes Data;  // a DIB, or a PNG stream
};

Bytes BuildIco(const std::vector<IconImage>& images) {
    Bytes out;
    PutU16(out, 0);
    PutU16(out, 1);
    PutU16(out, static_cast<std::uint16_t>(images.size()));
    // Image data starts after the 6-byte header and one 16-byte entry per image, so at 38 for two
    // images.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const IconImage& image : images) {
        out.insert(out.end(), {image.Width, image.Height, 0, 0});
        PutU16(out, 1);
        PutU16(out, image.BitsPerPixel);
        PutU32(out, static_cast<std::uint32_t>(image.Data.size()));
        PutU32(out, offset);
        // The next image follows directly. This holds only while the data loop below appends in
        // the same order as the entries.
        offset += static_cast<std::uint32_t>(image.Data.size());
    }
    for (const IconImage& image : images) out.insert(out.end(), image.Data.begin(), image.Data.end());
    return out;
}

// Turns the outcome into text that the rejection tests can search. Input that is wrongly accepted
// yields a placeholder containing none of the expected fragments, so the case still fails. Other
// exception types pass through.
std::string ErrorOf(const std::function<void()>& decode) {
    try {
        decode();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "(no exception)";
}

// A failed ASSERT leaves only this helper, so pixels are not compared when the size is wrong,
// while the caller's loop goes on to its next case.
void ExpectPixels(const DecodedImage& image, int width, int height, const std::vector<std::uint32_t>& topDown) {
    ASSERT_EQ(image.Width, width);
    ASSERT_EQ(image.Height, height);
    EXPECT_TRUE(SamePixels(image.Pixels, topDown, width));
}

// For an empty vector the size is 0 and data() may be null, so the decoder has to check the size
// before reading.
DecodedImage DecodeBmpBytes(const Bytes& bytes) { return DecodeBmp(bytes.data(), bytes.size()); }
DecodedImage DecodeIcoBytes(const Bytes& bytes) { return DecodeIco(bytes.data(), bytes.size()); }

// 2x2, top row red green, bottom row blue white; 24-bit rows padded from 6 to 8 bytes.
const Bytes TopRow24{0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xEE, 0xEE};
// Pixels are stored blue, green, red: FF 00 00 is blue. The padding is 0xEE rather than zero so
// that a decoder taking it for pixel data gives visibly wrong colours.
const Bytes BottomRow24{0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xEE, 0xEE};
const std::vector<std::uint32_t> RedGreenBlueWhite{Red, Green, Blue, White};
// Palette indices 0..3.
const std::vector<std::uint32_t> FourColours{0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

TEST(BmpDecoder, DecodesEachSupportedLayout) {
    struct Case {
        const char* Name;
        StoredDib Dib;
        int Width, Height;
        std::vector<std::uint32_t> Expected;
    };
    // Worked through: at 8 bpp the first stored row 3, 2, 1 is the bottom one, so blue, green, red
    // come last. At 4 bpp 0x12 0x3F gives indices 1, 2, 3 and the F is unused. At 1 bpp 0xB0 is
    // 10110000, eight pixels, and the high bit of 0x80 is the ninth. At 32 bpp the fourth bytes
    // 0x00 and 0x7F both have to become 0xFF.
    const std::vector<Case> cases = {
        {"24 bpp bottom-up", {2, 2, 24, 40, 0, {}, {BottomRow24, TopRow24}}, 2, 2, RedGreenBlueWhite},
        {"24 bpp top-down", {2, -2, 24, 40, 0, {}, {TopRow24, BottomRow24}}, 2, 2, RedGreenBlueWhite},
        {"24 bpp, V5 header", {2, 2, 24, 124, 0, {}, {BottomRow24, TopRow24}}, 2, 2, RedGreenBlueWhite},
        {"32 bpp ignores the fourth byte",
         {2, 1, 32, 40, 0, {}, {{0x00, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x7F}}}, 2, 1, {Red, White}},
        {"8 bpp, short colour table, 3 pixels padded to 4 bytes",
         {3, 2, 8, 40, 4, FourColours, {{3, 2, 1, 0xEE}, {0, 0, 3, 0xEE}}}, 3, 2, {Black, Black, Blue, Blue, Green, Red}},
        {"4 bpp packs the first pixel in the high nibble",
         {3, 1, 4, 40, 4, FourColours, {{0x12, 0x3F, 0xEE, 0xEE}}}, 3, 1, {Red, Green, Blue}},
        {"1 bpp packs from the high bit, across bytes",
         {9, 1, 1, 40, 2, {0x000000, 0xFFFFFF}, {{0xB0, 0x80, 0xEE, 0xEE}}}, 9, 1,
         {White, Black, White, White, Black, Black, Black, Black, White}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectPixels(DecodeBmpBytes(BuildBmp(c.Dib)), c.Width, c.Height, c.Expected);
    }
}

// A 70-byte file once built: 14 + 40 + two rows of 8. Rejection cases start from it and break one
// thing.
StoredDib Valid24() { return {2, 2, 24, 40, 0, {}, {BottomRow24, TopRow24}}; }

// Byte offsets in a .bmp file.
constexpr std::size_t PixelOffsetField = 10, HeaderSizeField = 14, WidthField = 18, HeightField = 22,
                      BitsField = 28, CompressionField = 30;

// Changes a single field of a valid file, so the error reported can be put down to that field.
Bytes Valid24With(std::size_t field, std::uint32_t value) {
    Bytes bytes = BuildBmp(Valid24());
    // The bit depth is two bytes wide. A four-byte write at 28 would run on into the compression
    // field at 30.
    if (field == BitsField) {
        bytes[field] = static_cast<std::uint8_t>(value);
        bytes[field + 1] = static_cast<std::uint8_t>(value >> 8);
    } else {
        PatchU32(bytes, field, value);
    }
    return bytes;
}

TEST(BmpDecoder, RejectsMalformedInputNamingTheProblem) {
    // Index 1 is the last valid one in a table of two, so the first pixel passes and the second
    // must be refused.
    const StoredDib indexPastTable{2, 1, 8, 40, 2, {0, 0xFFFFFF}, {{1, 5, 0, 0}}};
    // Each side is exactly at the 32768 limit, so the check on the sides passes and the pixel
    // count has to be what stops it.
    const StoredDib hugeButEmpty{32768, 32768, 32, 40, 0, {}, {{0, 0, 0, 0}}};
    // 4096 x 4096 is exactly 16777216, the largest count allowed. The negative height also shows
    // that the limit works on its magnitude.
    const StoredDib largestButEmpty{4096, -4096, 1, 40, 2, {0, 0xFFFFFF}, {{0, 0, 0, 0}}};
    const StoredDib onePixelTooMany{4097, 4096, 1, 40, 2, {0, 0xFFFFFF}, {{0, 0, 0, 0}}};
    // ColoursUsed of 0 at 8 bpp stands for the full 256 entries, which is 1024 bytes of table that
    // this DIB does not hold.
    const StoredDib eightBitTableCut{1, 1, 8, 40, 0, {}, {}};
    const StoredDib tableTooLarge{1, 1, 8, 40, 300, {}, {{0, 0, 0, 0}}};
    struct Case {
        const char* Name;
        Bytes Input;
        const char* Fragment;
    };
    Bytes truncated = BuildBmp(Valid24());
    // The byte removed is padding of the last row. Every pixel is still there, yet the file must
    // count as truncated.
    truncated.pop_back();
    Bytes wrongSignature = BuildBmp(Valid24());
    wrongSignature[0] = 'X';
    Bytes tableCut = BuildBmp(eightBitTableCut);
    // BuildBmp wrote 54 here, because no palette is stored. Moving the pixels to 1078 leaves room
    // for a whole table, so the error is about the table and not about an offset inside the
    // headers.
    PatchU32(tableCut, PixelOffsetField, 14 + 40 + 1024);
    // The extreme values probe arithmetic: 0x80000000 is the most negative 32-bit height and has
    // no positive counterpart, and a pixel offset of 0xFFFFFFFF would wrap if a size were added to
    // it in 32 bits.
    const std::vector<Case> cases = {
        {"empty", {}, "truncated file header"},
        {"file header cut", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0}, "truncated file header"},
        {"wrong signature", wrongSignature, "missing 'BM' signature"},
        {"core header", Valid24With(HeaderSizeField, 12), "unsupported info header size 12"},
        {"header longer than file", Valid24With(HeaderSizeField, 1000), "truncated info header"},
        {"zero width", Valid24With(WidthField, 0), "invalid dimensions 0 x 2"},
        {"negative width", Valid24With(WidthField, 0xFFFFFFFF), "invalid dimensions -1 x 2"},
        {"zero height", Valid24With(HeightField, 0), "invalid dimensions 2 x 0"},
        {"absurd width", Valid24With(WidthField, 40000), "dimensions 40000 x 2 are too large (at most 32768 a side)"},
        {"most negative height", Valid24With(HeightField, 0x80000000), "are too large"},
        {"16 bpp", Valid24With(BitsField, 16), "unsupported bit depth 16"},
        {"run-length compressed", Valid24With(CompressionField, 1), "unsupported compression 1"},
        {"pixel offset past the end", Valid24With(PixelOffsetField, 0xFFFFFFFF), "truncated pixel data"},
        {"pixel offset inside headers", Valid24With(PixelOffsetField, 20), "pixel data offset 20 lies inside"},
        {"last byte missing", truncated, "truncated pixel data"},
        // A header alone must not make the decoder allocate for the pixels it claims.
        {"32768 x 32768 with no pixels", BuildBmp(hugeButEmpty),
         "32768 x 32768 pixels is larger than the 16777216 pixels a bitmap may have"},
        {"4096 x 4096 is allowed, but has no pixels", BuildBmp(largestButEmpty), "truncated pixel data"},
        {"one column more than 4096 x 4096", BuildBmp(onePixelTooMany),
         "4097 x 4096 pixels is larger than the 16777216 pixels a bitmap may have"},
        {"colour table cut", tableCut, "truncated colour table"},
        {"colour table too large for the depth", BuildBmp(tableTooLarge),
         "colour table of 300 entries is too large for 8 bits per pixel"},
        {"index past the colour table", BuildBmp(indexPastTable),
         "colour index 5 is outside the colour table of 2 entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string message = ErrorOf([&] { DecodeBmpBytes(c.Input); });
        // Searches for a fragment, so the decoder may put context around it. The full message is
        // printed on failure.
        EXPECT_NE(message.find(c.Fragment), std::string::npos) << message;
    }
}

// An icon DIB: height counts the colour rows and the AND-mask rows after them.
Bytes IconDib(std::int32_t width, std::int32_t rows, std::uint16_t bits, std::vector<std::uint32_t> palette,
              std::vector<Bytes> colourRows, const std::vector<Bytes>& maskRows) {
    // colourRows is a by-value copy, so the mask rows can be appended to it. Both sets are passed
    // bottom row first.
    colourRows.insert(colourRows.end(), maskRows.begin(), maskRows.end());
    return BuildDib({width, rows * 2, bits, 40, static_cast<std::uint32_t>(palette.size()), palette, colourRows});
}

// 2x2, 4 bpp: top row red green, bottom row blue black; the mask hides top-right and bottom-left.
Bytes FourBitIconDib() {
    // Stored bottom row first: 0x30 is indices 3, 0 (blue, black) and 0x12 is 1, 2 (red, green).
    // In the mask 0x80 covers the left pixel and 0x40 the right. The whole DIB takes 40 + 16 + 8 +
    // 8 = 72 bytes.
    return IconDib(2, 2, 4, FourColours, {{0x30, 0, 0, 0}, {0x12, 0, 0, 0}},
                   {{0x80, 0, 0, 0}, {0x40, 0, 0, 0}});
}

TEST(IcoDecoder, AppliesTheAndMaskOrTheStoredAlpha) {
    // One mask row with no bit set, which hides nothing.
    const std::vector<Bytes> noMask{{0, 0, 0, 0}};
    const Bytes alphaPixels{0x00, 0x00, 0xFF, 0x80, 0xFF, 0x00, 0x00, 0xFF};  // red at half alpha, opaque blue
    // The same colours with every alpha byte 0. Taken literally the image would be invisible, so
    // the mask decides: 0x40 hides the second pixel and the first becomes opaque.
    const Bytes zeroAlphaPixels{0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00};
    struct Case {
        const char* Name;
        std::vector<IconImage> Images;
        int Width, Height;
        std::vector<std::uint32_t> Expected;
    };
    // A masked pixel keeps its colour and loses only its alpha, hence 0x0000FF00. In the alpha
    // case the mask 0xC0 covers both pixels and must have no effect. In the PNG case the 1 x 1
    // bitmap wins although the PNG entry is larger.
    const std::vector<Case> cases = {
        {"4 bpp with mask", {{2, 2, 4, FourBitIconDib()}}, 2, 2, {Red, 0x0000FF00, 0x000000FF, Black}},
        {"32 bpp keeps its alpha", {{2, 1, 32, IconDib(2, 1, 32, {}, {alphaPixels}, {{0xC0, 0, 0, 0}})}}, 2, 1,
         {0x80FF0000, Blue}},
        {"32 bpp with zero alpha falls back to the mask",
         {{2, 1, 32, IconDib(2, 1, 32, {}, {zeroAlphaPixels}, {{0x40, 0, 0, 0}})}}, 2, 1, {Red, 0x000000FF}},
        {"the largest image wins, wherever it is listed",
         {{1, 1, 24, IconDib(1, 1, 24, {}, {{0xFF, 0xFF, 0xFF, 0}}, noMask)}, {2, 2, 4, FourBitIconDib()}}, 2, 2,
         {Red, 0x0000FF00, 0x000000FF, Black}},
        {"a PNG image is passed over for a bitmap one",
         {{2, 2, 32, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0}},
          {1, 1, 24, IconDib(1, 1, 24, {}, {{0xFF, 0xFF, 0xFF, 0}}, noMask)}},
         1, 1, {White}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectPixels(DecodeIcoBytes(BuildIco(c.Images)), c.Width, c.Height, c.Expected);
    }
}

TEST(IcoDecoder, RejectsMalformedInputNamingTheProblem) {
    const Bytes valid = BuildIco({{2, 2, 4, FourBitIconDib()}});
    Bytes cursorType = valid;
    cursorType[2] = 2;
    Bytes noImages = valid;
    noImages[4] = 0;
    Bytes threeDeclared = BuildIco({});
    threeDeclared[4] = 3;
    // Three entries need 6 + 48 = 54 bytes, but only 22 are present.
    threeDeclared.resize(6 + 16, 0);
    Bytes offsetPastEnd = valid;
    // Offset 12 within the first entry is where its data begins. In 32 bits 0xFFFFFFF0 + 72 wraps
    // to 56, which lies inside this 94-byte file, so a wrapped sum would let it through.
    PatchU32(offsetPastEnd, 6 + 12, 0xFFFFFFF0);
    Bytes maskCut = FourBitIconDib();
    // The cut comes before BuildIco records the size, so directory and data agree and only the
    // mask is short.
    maskCut.resize(maskCut.size() - 1);
    Bytes oddHeight = FourBitIconDib();
    // The height is at offset 8 of the DIB. An odd 3 cannot be split equally into colour and mask
    // rows.
    PatchU32(oddHeight, 8, 3);
    Bytes tooWide = FourBitIconDib();
    // One more than the 256 allowed. The stored height stays 4, which the error reports as 2 rows.
    PatchU32(tooWide, 4, 257);
    struct Case {
        const char* Name;
        Bytes Input;
        const char* Fragment;
    };
    // Errors name the image by its position counted from 1. The 16 bpp DIB has no rows at all, so
    // its depth must be refused before its length is checked.
    const std::vector<Case> cases = {
        {"empty", {}, "truncated directory"},
        {"cursor, not icon", cursorType, "not an icon file"},
        {"no images", noImages, "the directory lists no images"},
        {"directory cut", threeDeclared, "truncated directory: 3 images declared"},
        {"image past the end", offsetPastEnd, "lies past the end of the"},
        {"mask cut", BuildIco({{2, 2, 4, maskCut}}), "image 1: truncated AND mask"},
        {"odd DIB height", BuildIco({{2, 2, 4, oddHeight}}), "Icon, image 1: Bitmap: icon image height 3"},
        {"wider than an icon can be", BuildIco({{2, 2, 4, tooWide}}),
         "Icon, image 1: Bitmap: icon image 257 x 2 is larger than the 256 x 256 an icon image may be"},
        {"unsupported depth", BuildIco({{2, 2, 16, IconDib(2, 2, 16, {}, {}, {})}}),
         "Icon, image 1: Bitmap: unsupported bit depth 16"},
        {"only PNG", BuildIco({{16, 16, 32, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}}}),
         "PNG-compressed icon images are not supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string message = ErrorOf([&] { DecodeIcoBytes(c.Input); });
        EXPECT_NE(message.find(c.Fragment), std::string::npos) << message;
    }
}

}  // namespace
