/*
 * Turns the bytes of an icon file into one decoded image. ReadDirectory checks the header and
 * builds an entry for each listed image, ChooseEntry picks one by the directory's figures, and
 * DecodeEntry decodes its bitmap and settles the transparency. Range checks happen while the
 * directory is read, so the later steps can index into the file by an entry's offset and size. Any
 * failure leaves as an Exception whose text starts with "Icon".
 */
#include "IcoDecoder.h"

#include "BmpDecoder.h"
#include "Exception.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t DirectoryHeaderSize = 6;
constexpr std::size_t DirectoryEntrySize = 16;
constexpr std::uint16_t IconResourceType = 1;
constexpr std::uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

[[noreturn]] void Fail(const std::string& problem) { throw Exception("Icon: " + problem); }

std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// The bytes are widened before the shift because p[3] << 24 in plain int would overflow from 0x80
// upwards.
std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

struct IconEntry {
    int Number = 0;            // 1-based, for messages
    int Width = 0;
    int Height = 0;
    int BitsPerPixel = 0;
    std::uint32_t Offset = 0;
    std::uint32_t Size = 0;
    bool IsPng = false;
};

// A directory byte of 0 means 256 pixels.
int DirectoryDimension(std::uint8_t value) { return value == 0 ? 256 : value; }

IconEntry ReadEntry(const std::uint8_t* data, std::size_t size, int number) {
    // Number counts from 1, so image 2 starts at byte 6 + 16 = 22. ReadDirectory has already made
    // sure that the whole entry lies inside the file.
    const std::uint8_t* p = data + DirectoryHeaderSize + (number - 1) * DirectoryEntrySize;
    IconEntry entry;
    entry.Number = number;
    entry.Width = DirectoryDimension(p[0]);
    entry.Height = DirectoryDimension(p[1]);
    entry.BitsPerPixel = ReadU16(p + 6);
    entry.Size = ReadU32(p + 8);
    entry.Offset = ReadU32(p + 12);
    // Subtracting avoids the sum Offset + Size, which could wrap round in 32 bits. In a 1000-byte
    // file, offset 900 with size 100 passes and size 101 fails.
    if (entry.Offset > size || size - entry.Offset < entry.Size)
        Fail("image " + std::to_string(number) + " (" + std::to_string(entry.Size) + " bytes at offset " +
             std::to_string(entry.Offset) + ") lies past the end of the " + std::to_string(size) + "-byte file");
    // The size test comes first so that the comparison stays inside the image's own bytes.
    entry.IsPng = entry.Size >= sizeof PngSignature &&
                  std::memcmp(data + entry.Offset, PngSignature, sizeof PngSignature) == 0;
    return entry;
}

std::vector<IconEntry> ReadDirectory(const std::uint8_t* data, std::size_t size) {
    if (size < DirectoryHeaderSize) Fail("truncated directory (" + std::to_string(size) + " bytes)");
    if (ReadU16(data) != 0 || ReadU16(data + 2) != IconResourceType) Fail("not an icon file (bad directory header)");
    const int count = ReadU16(data + 4);
    if (count == 0) Fail("the directory lists no images");
    // Counts the whole entries that fit: 38 bytes hold (38 - 6) / 16 = 2, so a declared count of 3
    // fails.
    if ((size - DirectoryHeaderSize) / DirectoryEntrySize < static_cast<std::size_t>(count))
        Fail("truncated directory: " + std::to_string(count) + " images declared");
    std::vector<IconEntry> entries;
    for (int number = 1; number <= count; ++number) entries.push_back(ReadEntry(data, size, number));
    return entries;
}

// The largest bitmap image, the deeper one among equals, the first among those.
const IconEntry& ChooseEntry(const std::vector<IconEntry>& entries) {
    const IconEntry* best = nullptr;
    for (const IconEntry& entry : entries) {
        if (entry.IsPng) continue;
        const long area = static_cast<long>(entry.Width) * entry.Height;
        // With -1 as the area to beat, the first bitmap entry is taken, so best is set before its
        // depth is compared. Given 32x32 at 4 bits, 32x32 at 8 bits and 16x16 at 32 bits, the
        // second wins.
        const long bestArea = best ? static_cast<long>(best->Width) * best->Height : -1;
        if (area > bestArea || (area == bestArea && entry.BitsPerPixel > best->BitsPerPixel)) best = &entry;
    }
    // ReadDirectory refuses an empty directory, so having no candidate here means that all entries
    // are PNG.
    if (!best) Fail("PNG-compressed icon images are not supported");
    return *best;
}

// One pixel with a non-zero alpha byte is enough for the stored alpha to be used instead of the
// mask.
bool HasAlpha(const DecodedImage& image) {
    return std::any_of(image.Pixels.begin(), image.Pixels.end(), [](std::uint32_t p) { return (p >> 24) != 0; });
}

// AND mask bit 1 marks a transparent pixel; rows run in the colour rows' order.
void ApplyAndMask(DecodedDib& dib, const std::uint8_t* dibData, const IconEntry& entry) {
    DecodedImage& image = dib.Image;
    // Mask rows hold one bit per pixel, padded to 4 bytes: a width of 32 takes 4 bytes and a width
    // of 33 takes 8.
    const std::size_t stride = (static_cast<std::size_t>(image.Width) + 31) / 32 * 4;
    const std::size_t needed = stride * image.Height;
    // The mask starts where the colour data ended, and both must fit in the entry's size. The
    // first test keeps the subtraction from wrapping.
    if (dib.PixelsEnd > entry.Size || entry.Size - dib.PixelsEnd < needed)
        Fail("image " + std::to_string(entry.Number) + ": truncated AND mask (" + std::to_string(needed) +
             " bytes needed)");
    for (int stored = 0; stored < image.Height; ++stored) {
        const std::uint8_t* row = dibData + dib.PixelsEnd + stored * stride;
        const int y = dib.BottomUp ? image.Height - 1 - stored : stored;
        std::uint32_t* out = image.Pixels.data() + static_cast<std::size_t>(y) * image.Width;
        for (int x = 0; x < image.Width; ++x) {
            // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
            const bool transparent = (row[x / 8] >> (7 - x % 8)) & 1;
            out[x] = (out[x] & 0xFFFFFFu) | (transparent ? 0u : 0xFF000000u);
        }
    }
}

DecodedDib DecodeEntryDib(const std::uint8_t* dibData, const IconEntry& entry) {
    try {
        return DecodeDib(dibData, entry.Size, DibRows::ImageAndMask);
    } catch (const Exception& e) {
        // Adds the image's number to the decoder's message, since an icon file can hold several.
        throw Exception("Icon, image " + std::to_string(entry.Number) + ": " + e.Message());
    }
}

DecodedImage DecodeEntry(const std::uint8_t* data, const IconEntry& entry) {
    const std::uint8_t* dibData = data + entry.Offset;
    DecodedDib dib = DecodeEntryDib(dibData, entry);
    // Old 32-bit icons leave the alpha bytes zero and rely on the mask.
    if (dib.BitsPerPixel != 32 || !HasAlpha(dib.Image)) ApplyAndMask(dib, dibData, entry);
    // A member of a local variable is not moved implicitly; without std::move the pixels would be
    // copied.
    return std::move(dib.Image);
}

}  // namespace

DecodedImage DecodeIco(const std::uint8_t* data, std::size_t size) {
    const std::vector<IconEntry> entries = ReadDirectory(data, size);
    return DecodeEntry(data, ChooseEntry(entries));
}
