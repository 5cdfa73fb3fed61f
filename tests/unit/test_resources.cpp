// The picture, icon and window description shipped in app/resources: their
// layouts are what the loaders and the line dragging rely on.
#include "FormStreamReader.h"
#include "FormTextWriter.h"
#include "Resources.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// 54 header bytes plus 167 rows of 904 bytes.
constexpr std::size_t kPictureFileSize = 151022;
// 301 pixels of 3 bytes make 903, rounded up to a multiple of 4, so each row ends in one padding
// byte.
constexpr int kPictureWidth = 301, kPictureHeight = 167, kPictureRowBytes = 904;
constexpr std::size_t kPixelOffset = 54;

std::string resourcePath(const std::string& name) { return std::string(QUENSTREL_RESOURCES_DIR) + "/" + name; }

// Binary mode keeps line ends as stored, which the exact comparisons below need. A file that
// cannot be opened gives an empty string, and the callers' checks then fail.
std::string readText(const std::string& name) {
    std::ifstream file(resourcePath(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

Bytes readBytes(const std::string& name) {
    std::string text = readText(name);
    return Bytes(text.begin(), text.end());
}

// at() throws on a short file instead of reading past its end.
std::uint32_t le16(const Bytes& bytes, std::size_t at) { return bytes.at(at) | bytes.at(at + 1) << 8; }

std::uint32_t le32(const Bytes& bytes, std::size_t at) {
    return le16(bytes, at) | le16(bytes, at + 2) << 16;
}

// One expected header value. Any size other than 2 is read as four bytes.
struct Field {
    const char* name;
    std::size_t offset;
    int size;  // 2 or 4 bytes, little-endian
    std::uint32_t expected;
};

// Uses EXPECT, so one run reports every field that differs, by name.
void expectFields(const Bytes& bytes, const std::vector<Field>& fields) {
    for (const Field& field : fields) {
        std::uint32_t actual = field.size == 2 ? le16(bytes, field.offset) : le32(bytes, field.offset);
        EXPECT_EQ(actual, field.expected) << field.name;
    }
}

struct Pixel {
    std::uint8_t red, green, blue;
};

// Takes y from the top, although rows are stored from the bottom: y = 0 is the last stored row, at
// 54 + 166 * 904 = 150118. Bytes are blue, green, red, so red is read from at + 2.
Pixel pixelAt(const Bytes& bitmap, int x, int y) {
    std::size_t at = kPixelOffset + static_cast<std::size_t>(kPictureHeight - 1 - y) * kPictureRowBytes + x * 3;
    return {bitmap.at(at + 2), bitmap.at(at + 1), bitmap.at(at)};
}

TEST(WindowResources, PictureIsA301x167TrueColourBitmapWithPaddedRows) {
    Bytes bitmap = readBytes("Quenstrel0.bmp");
    // Has to stop the test on a wrong size, because the signature and padding checks index without
    // bounds checks.
    ASSERT_EQ(bitmap.size(), kPictureFileSize);
    EXPECT_EQ(bitmap[0], 'B');
    EXPECT_EQ(bitmap[1], 'M');
    expectFields(bitmap, {
        {"file size", 2, 4, kPictureFileSize},
        {"reserved", 6, 4, 0},
        {"pixel offset", 10, 4, kPixelOffset},
        {"info header size", 14, 4, 40},
        {"width", 18, 4, kPictureWidth},
        {"height (bottom-up)", 22, 4, kPictureHeight},
        {"planes", 26, 2, 1},
        {"bits per pixel", 28, 2, 24},
        {"compression", 30, 4, 0},
        {"image size", 34, 4, kPictureRowBytes * kPictureHeight},
        {"x pixels per metre", 38, 4, 3780},
        {"y pixels per metre", 42, 4, 3780},
        {"colours used", 46, 4, 0},
        {"colours important", 50, 4, 0},
    });
    // Byte 903 is the padding after the last pixel of each row and is expected to be zero.
    for (int row = 0; row < kPictureHeight; ++row)
        EXPECT_EQ(bitmap[kPixelOffset + static_cast<std::size_t>(row) * kPictureRowBytes + 903], 0) << "row " << row;
}

// Dragging grabs a line by an exactly pure red or pure blue pixel, so the picture must hold neither.
TEST(WindowResources, PictureIsAnIllustrationOnWhiteWithoutLineColours) {
    Bytes bitmap = readBytes("Quenstrel0.bmp");
    ASSERT_EQ(bitmap.size(), kPictureFileSize);
    std::set<std::uint32_t> colours;
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x) {
            Pixel p = pixelAt(bitmap, x, y);
            // Only the exact value is refused: 255,0,0 fails, while a near shade such as 254,0,0
            // is accepted.
            ASSERT_FALSE(p.red == 255 && p.green == 0 && p.blue == 0) << "pure red at " << x << "," << y;
            ASSERT_FALSE(p.red == 0 && p.green == 0 && p.blue == 255) << "pure blue at " << x << "," << y;
            // Packs the pixel as 0xRRGGBB so that the set counts distinct colours for the shading
            // check below.
            colours.insert(p.red << 16 | p.green << 8 | p.blue);
        }
    for (auto [x, y] : {std::pair{0, 0}, {kPictureWidth - 1, 0}, {0, kPictureHeight - 1}}) {
        Pixel corner = pixelAt(bitmap, x, y);
        EXPECT_TRUE(corner.red == 255 && corner.green == 255 && corner.blue == 255) << "ground at " << x << "," << y;
    }
    EXPECT_GT(colours.size(), 500u) << "expected a shaded colour illustration";
}

TEST(WindowResources, IconHoldsOne32x32SixteenColourImageWithTransparentSurround) {
    Bytes icon = readBytes("MAINICON.ico");
    // Header 40, sixteen palette entries 64, colour rows of 16 bytes 512 and mask rows of 4 bytes
    // 128: 744 in all. With the 6-byte directory and one 16-byte entry before it the file is 766
    // bytes.
    constexpr std::uint32_t kImageBytes = 40 + 16 * 4 + 32 * 16 + 32 * 4;
    ASSERT_EQ(icon.size(), 22 + kImageBytes);
    expectFields(icon, {
        {"reserved", 0, 2, 0},
        {"type icon", 2, 2, 1},
        {"image count", 4, 2, 1},
        {"planes", 10, 2, 1},
        {"bit count", 12, 2, 4},
        {"bytes in resource", 14, 4, kImageBytes},
        {"image offset", 18, 4, 22},
        {"header size", 22, 4, 40},
        {"width", 26, 4, 32},
        {"height (colour + mask)", 30, 4, 64},
        {"header planes", 34, 2, 1},
        {"header bits per pixel", 36, 2, 4},
        {"compression", 38, 4, 0},
    });
    EXPECT_EQ(icon[6], 32) << "entry width";
    EXPECT_EQ(icon[7], 32) << "entry height";
    EXPECT_EQ(icon[8], 16) << "entry colour count";
    EXPECT_EQ(icon[9], 0) << "entry reserved";
    // Mask rows are bottom-up, 4 bytes each, a set bit is transparent.
    const std::size_t mask = 22 + 40 + 16 * 4 + 32 * 16;
    // The high bit of a mask byte is its leftmost pixel, so this is x = 0 of the first stored row.
    EXPECT_EQ(icon[mask] & 0x80, 0x80) << "bottom-left corner should be transparent";
    // Stored row 31 is the top one, and the low bit of its fourth byte is x = 31.
    EXPECT_EQ(icon[mask + 31 * 4 + 3] & 0x01, 0x01) << "top-right corner should be transparent";
    // The high bit of the third byte is x = 16, and stored row 16 is y = 15 counted from the top.
    EXPECT_EQ(icon[mask + 16 * 4 + 2] & 0x80, 0) << "centre should be opaque";
}

// The description stores the picture as hex lines: class name, byte count, then the file.
TEST(WindowResources, DescriptionPictureDataIsTheBitmapFile) {
    const std::string description = readText("Quenstrel0.form");
    const std::string opening = "Picture.Data = {";
    std::size_t start = description.find(opening);
    ASSERT_NE(start, std::string::npos);
    start += opening.size();
    std::size_t close = description.find('}', start);
    ASSERT_NE(close, std::string::npos);

    std::string hex;
    for (char c : description.substr(start, close - start)) {
        // Skips the line breaks and indentation between the hex digits, so only the digits
        // themselves are compared.
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')) << "not upper-case hex: " << c;
        hex += c;
    }
    // Two digits make a byte. An odd count would leave the last one to be parsed alone.
    ASSERT_EQ(hex.size() % 2, 0u);
    Bytes data;
    for (std::size_t at = 0; at < hex.size(); at += 2) data.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(at, 2), nullptr, 16)));

    // The class name is stored with its length in front: 7, then seven letters.
    const Bytes prefix{7, 'T', 'B', 'i', 't', 'm', 'a', 'p'};
    // Guarantees the 12 bytes read next: 8 of name and a 4-byte count. The bitmap starts at offset
    // 12.
    ASSERT_GE(data.size(), prefix.size() + 4);
    EXPECT_EQ(Bytes(data.begin(), data.begin() + 8), prefix);
    EXPECT_EQ(le32(data, 8), kPictureFileSize);
    EXPECT_TRUE(Bytes(data.begin() + 12, data.end()) == readBytes("Quenstrel0.bmp"))
        << "Picture.Data differs from Quenstrel0.bmp";
}

// The build stores the description in its binary form, converted from the
// text in app/resources; read back, it is that text again.
TEST(WindowResources, StoredDescriptionIsTheBinaryFormOfTheText) {
    const std::optional<std::string_view> stored = LookupResource("TFORM1");
    // Must stop the test here, since the lines below dereference the optional.
    ASSERT_TRUE(stored) << "no resource TFORM1";
    ASSERT_TRUE(IsFormStream(*stored)) << "TFORM1 does not start with TPF0";
    // Hex needs two digits for each picture byte, and the text adds line breaks and property
    // names, so the binary form should take less than half the space.
    EXPECT_LT(stored->size(), readText("Quenstrel0.form").size() / 2) << "the picture should be bytes, not hex digits";
    // Compares the whole text exactly, spacing and line ends included. Wrapping the comparison in
    // EXPECT_TRUE keeps a mismatch from printing both texts.
    EXPECT_TRUE(WriteFormText(ReadFormStream(*stored)) == readText("Quenstrel0.form"))
        << "TFORM1 does not convert back to Quenstrel0.form";
}

}  // namespace
