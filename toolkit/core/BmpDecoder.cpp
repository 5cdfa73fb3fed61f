/*
 * Turns the bytes of an uncompressed bitmap into top-down ARGB pixels. Both entry points take the
 * same path: ReadDibFormat checks the info header, ReadPalette loads the colour table for depths
 * up to 8, and DecodePixels writes the rows. They differ in where the pixels start: DecodeBmp
 * takes the offset from the file header, DecodeDib works it out from the header and table sizes.
 * The order matters, because DecodeRow reads its row without checking bounds and relies on the
 * checks made before it. No state is kept between calls, and a failed check throws through Fail.
 */
#include "BmpDecoder.h"

#include "Exception.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr std::size_t FileHeaderSize = 14;
constexpr std::uint32_t MinInfoHeaderSize = 40;
constexpr std::uint32_t UncompressedRgb = 0;
constexpr std::int64_t MaxDimension = 32768;
// 4096 x 4096: a decoded picture takes at most 64 MiB, whatever a small
// 1-bit file claims.
constexpr std::int64_t MaxPixels = 4096 * 4096;
// An icon directory cannot describe a larger image.
constexpr std::int64_t MaxIconDimension = 256;
constexpr std::uint32_t Opaque = 0xFF000000u;

[[noreturn]] void Fail(const std::string& problem) { throw Exception("Bitmap: " + problem); }

std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// Puts the bytes together one by one, so neither the host's byte order nor the alignment of p
// matters. The casts come before the shifts because a plain byte promotes to int, where a shift by
// 24 could reach the sign bit.
std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::int32_t ReadI32(const std::uint8_t* p) { return static_cast<std::int32_t>(ReadU32(p)); }

// The fields of the info header this decoder uses, already checked.
struct DibFormat {
    std::uint32_t HeaderSize = 0;
    int Width = 0;
    int Rows = 0;              // colour rows only, mask rows excluded
    bool BottomUp = true;
    int BitsPerPixel = 0;
    std::uint32_t ColoursUsed = 0;
    // Rows are padded to whole 32-bit units: 3 pixels at 24 bits are 72 bits, which gives (72 +
    // 31) / 32 * 4 = 12 bytes.
    std::uint64_t Stride() const { return (static_cast<std::uint64_t>(Width) * BitsPerPixel + 31) / 32 * 4; }
};

// DecodeRow treats every depth other than 24 and 32 as palette indexes packed into single bytes,
// so a depth added here needs a branch there.
bool IsSupportedDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32; }

DibFormat ReadDibFormat(const std::uint8_t* data, std::size_t size, std::size_t offset, DibRows rows) {
    // Comparing size with offset first keeps the unsigned subtraction from wrapping; the 4 bytes
    // are the header size field read next.
    if (size < offset || size - offset < 4) Fail("truncated info header");
    DibFormat format;
    format.HeaderSize = ReadU32(data + offset);
    if (format.HeaderSize < MinInfoHeaderSize)
        Fail("unsupported info header size " + std::to_string(format.HeaderSize) + " (need at least 40)");
    // With this and the minimum of 40 passed, the fixed fields read below, the last ending at byte
    // 36, lie inside the data.
    if (format.HeaderSize > size - offset)
        Fail("truncated info header: " + std::to_string(format.HeaderSize) + " bytes declared, " +
             std::to_string(size - offset) + " present");
    const std::uint8_t* header = data + offset;
    const std::int64_t width = ReadI32(header + 4);
    const std::int64_t height = ReadI32(header + 8);
    format.BitsPerPixel = ReadU16(header + 14);
    const std::uint32_t compression = ReadU32(header + 16);
    format.ColoursUsed = ReadU32(header + 32);

    if (compression != UncompressedRgb)
        Fail("unsupported compression " + std::to_string(compression) + " (only uncompressed bitmaps are supported)");
    if (!IsSupportedDepth(format.BitsPerPixel))
        Fail("unsupported bit depth " + std::to_string(format.BitsPerPixel));
    if (width <= 0 || height == 0)
        Fail("invalid dimensions " + std::to_string(width) + " x " + std::to_string(height));
    // A negative height marks rows stored top-down. The value was widened to 64 bits, so negating
    // even the lowest 32-bit height cannot overflow.
    std::int64_t rowCount = height < 0 ? -height : height;
    if (rows == DibRows::ImageAndMask) {
        if (rowCount % 2 != 0)
            Fail("icon image height " + std::to_string(rowCount) + " does not count colour and mask rows");
        // A stored height of 64 means 32 colour rows and 32 mask rows; the limits below apply to
        // the 32.
        rowCount /= 2;
        if (width > MaxIconDimension || rowCount > MaxIconDimension)
            Fail("icon image " + std::to_string(width) + " x " + std::to_string(rowCount) + " is larger than the " +
                 std::to_string(MaxIconDimension) + " x " + std::to_string(MaxIconDimension) +
                 " an icon image may be");
    }
    if (width > MaxDimension || rowCount > MaxDimension)
        Fail("dimensions " + std::to_string(width) + " x " + std::to_string(rowCount) + " are too large (at most " +
             std::to_string(MaxDimension) + " a side)");
    // Both sides are at most 32768 here, so the product fits easily. A bitmap of 32768 x 512 just
    // passes, one of 32768 x 513 fails.
    if (width * rowCount > MaxPixels)
        Fail(std::to_string(width) + " x " + std::to_string(rowCount) + " pixels is larger than the " +
             std::to_string(MaxPixels) + " pixels a bitmap may have");
    format.Width = static_cast<int>(width);
    format.Rows = static_cast<int>(rowCount);
    format.BottomUp = height > 0;
    return format;
}

// Up to 8 bits, a count of 0 stands for the full table, such as 16 entries at 4 bits. Above 8 bits
// the count is returned unchecked: DecodeDib only uses it to step over the table, and tests the
// resulting offset itself.
std::size_t PaletteEntryCount(const DibFormat& format) {
    if (format.BitsPerPixel > 8) return format.ColoursUsed;
    const std::uint32_t maxEntries = 1u << format.BitsPerPixel;
    if (format.ColoursUsed > maxEntries)
        Fail("colour table of " + std::to_string(format.ColoursUsed) + " entries is too large for " +
             std::to_string(format.BitsPerPixel) + " bits per pixel");
    return format.ColoursUsed == 0 ? maxEntries : format.ColoursUsed;
}

// Colour table entries are blue, green, red and an unused byte.
std::vector<std::uint32_t> ReadPalette(const std::uint8_t* data, std::size_t size, std::size_t offset,
                                       std::size_t entries) {
    // Dividing the bytes left, rather than multiplying entries by 4, avoids overflow, and this
    // runs before the table is allocated.
    if (offset > size || (size - offset) / 4 < entries) Fail("truncated colour table");
    std::vector<std::uint32_t> palette(entries);
    for (std::size_t i = 0; i < entries; ++i) palette[i] = Opaque | (ReadU32(data + offset + i * 4) & 0xFFFFFFu);
    return palette;
}

void CheckPixelData(std::size_t size, std::uint64_t offset, const DibFormat& format) {
    const std::uint64_t needed = format.Stride() * static_cast<std::uint64_t>(format.Rows);
    if (offset > size || size - offset < needed)
        Fail("truncated pixel data: " + std::to_string(needed) + " bytes needed at offset " + std::to_string(offset) +
             ", " + std::to_string(size) + " bytes in all");
}

// The table may hold fewer entries than the depth can address, so each index is checked: at 4 bits
// with 10 entries, index 12 throws.
std::uint32_t PaletteColour(const std::vector<std::uint32_t>& palette, unsigned index) {
    if (index >= palette.size())
        Fail("pixel colour index " + std::to_string(index) + " is outside the colour table of " +
             std::to_string(palette.size()) + " entries");
    return palette[index];
}

// One stored row into `out` (Width pixels); palettised pixels are packed from the high bits down.
void DecodeRow(const std::uint8_t* row, const DibFormat& format, const std::vector<std::uint32_t>& palette,
               std::uint32_t* out) {
    const int bits = format.BitsPerPixel;
    for (int x = 0; x < format.Width; ++x) {
        if (bits == 24) {
            const std::uint8_t* p = row + x * 3;
            out[x] = Opaque | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
        } else if (bits == 32) {
            // The stored fourth byte lands in the alpha position and is kept; DecodeBmp overrides
            // it afterwards.
            out[x] = ReadU32(row + x * 4);
        } else {
            // At 4 bits, pixel 3 starts at bit 12: byte 1, shift 8 - 4 - 4 = 0, so the low half of
            // that byte. Pixel 2 gets shift 4, the high half.
            const int bitOffset = x * bits;
            const int shift = 8 - bits - bitOffset % 8;
            const unsigned index = (row[bitOffset / 8] >> shift) & ((1u << bits) - 1);
            out[x] = PaletteColour(palette, index);
        }
    }
}

DecodedDib DecodePixels(const std::uint8_t* data, std::size_t size, std::size_t pixelOffset, const DibFormat& format,
                        const std::vector<std::uint32_t>& palette) {
    // Comes before the image is allocated, so truncated data fails early, and it covers all the
    // rows the loop below reads.
    CheckPixelData(size, pixelOffset, format);
    DecodedDib dib;
    dib.BitsPerPixel = format.BitsPerPixel;
    dib.BottomUp = format.BottomUp;
    dib.Image.Width = format.Width;
    dib.Image.Height = format.Rows;
    dib.Image.Pixels.resize(static_cast<std::size_t>(format.Width) * format.Rows);
    const std::size_t stride = static_cast<std::size_t>(format.Stride());
    for (int stored = 0; stored < format.Rows; ++stored) {
        // The output is top-down either way: with 3 bottom-up rows, stored row 0 becomes row 2.
        const int y = format.BottomUp ? format.Rows - 1 - stored : stored;
        DecodeRow(data + pixelOffset + stored * stride, format, palette,
                  dib.Image.Pixels.data() + static_cast<std::size_t>(y) * format.Width);
    }
    dib.PixelsEnd = pixelOffset + stride * format.Rows;
    return dib;
}

}  // namespace

// Only the colour rows are checked against size. With ImageAndMask the mask is neither read nor
// checked, so a caller that reads it from PixelsEnd must check its length.
DecodedDib DecodeDib(const std::uint8_t* data, std::size_t size, DibRows rows) {
    const DibFormat format = ReadDibFormat(data, size, 0, rows);
    const std::size_t entries = PaletteEntryCount(format);
    const std::size_t paletteOffset = format.HeaderSize;
    std::vector<std::uint32_t> palette;
    if (format.BitsPerPixel <= 8) palette = ReadPalette(data, size, paletteOffset, entries);
    // True-colour images may carry a table too, which is skipped unread: a 40-byte header with 2
    // entries puts the pixels at 48. The sum is made in 64 bits and compared with size before it
    // is narrowed.
    const std::uint64_t pixelOffset = paletteOffset + static_cast<std::uint64_t>(entries) * 4;
    if (pixelOffset > size) Fail("truncated colour table");
    return DecodePixels(data, size, static_cast<std::size_t>(pixelOffset), format, palette);
}

DecodedImage DecodeBmp(const std::uint8_t* data, std::size_t size) {
    if (size < FileHeaderSize) Fail("truncated file header (" + std::to_string(size) + " bytes)");
    if (data[0] != 'B' || data[1] != 'M') Fail("missing 'BM' signature");
    const std::uint32_t pixelOffset = ReadU32(data + 10);
    const DibFormat format = ReadDibFormat(data, size, FileHeaderSize, DibRows::ImageOnly);
    const std::size_t paletteOffset = FileHeaderSize + format.HeaderSize;
    // Also keeps the subtraction that measures the table's room below from wrapping.
    if (pixelOffset < paletteOffset)
        Fail("pixel data offset " + std::to_string(pixelOffset) + " lies inside the headers");
    std::vector<std::uint32_t> palette;
    if (format.BitsPerPixel <= 8) {
        // Some writers shorten the table without saying so: it ends where the pixels begin.
        const std::size_t entries = std::min(PaletteEntryCount(format), (pixelOffset - paletteOffset) / 4);
        // With a 40-byte header the table starts at 54; pixels at 454 leave room for 100 entries
        // even if 256 are implied, and a pixel using index 100 then throws.
        palette = ReadPalette(data, size, paletteOffset, entries);
    }
    DecodedImage image = DecodePixels(data, size, pixelOffset, format, palette).Image;
    for (std::uint32_t& pixel : image.Pixels) pixel |= Opaque;
    return image;
}
