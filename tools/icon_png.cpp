// Build-time tool: writes the program's icon as a square PNG of a desktop
// icon theme's size, from the same .ico the program shows on its window.
//   icon_png ICON.ico SIZE OUT.png
// A smaller size averages the covered pixels (weighted by their alpha, so
// transparent pixels lend no colour to the edges). A larger one (a web
// app's 192 and 512 pixels from a 32-pixel icon) repeats each pixel as a
// block, nearest pixel first, so the icon stays sharp rather than blurred.
#include "Exception.h"
#include "IcoDecoder.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

DecodedImage ReadIcon(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw Exception("cannot read '" + path + "'");
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    try {
        return DecodeIco(bytes.data(), bytes.size());
    } catch (const Exception& error) {
        throw Exception(path + ": " + error.Message());
    }
}

int ParseSize(const std::string& text) {
    std::size_t end = 0;
    int size = 0;
    try {
        size = std::stoi(text, &end);
    } catch (const std::exception&) {
        end = 0;
    }
    if (end != text.size() || size < 1 || size > 1024) throw Exception("size '" + text + "' is not a number of pixels");
    return size;
}

// How much of source pixel i (of sourceCount) lies under target pixel j (of
// targetCount), both spanning the same length: the overlap of their spans
// measured in units of 1 / (sourceCount * targetCount).
long Overlap(int i, int sourceCount, int j, int targetCount) {
    const long begin = std::max(static_cast<long>(i) * targetCount, static_cast<long>(j) * sourceCount);
    const long end = std::min(static_cast<long>(i + 1) * targetCount, static_cast<long>(j + 1) * sourceCount);
    return std::max(end - begin, 0L);
}

std::uint8_t ToByte(double value) { return static_cast<std::uint8_t>(std::clamp(value + 0.5, 0.0, 255.0)); }

// RGBA bytes, row by row, of the image enlarged to size x size: each
// target pixel takes the source pixel under its centre.
std::vector<std::uint8_t> Enlarge(const DecodedImage& image, int size) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(static_cast<std::size_t>(size) * size * 4);
    for (int ty = 0; ty < size; ++ty) {
        const int sy = static_cast<int>((2L * ty + 1) * image.Height / (2L * size));
        for (int tx = 0; tx < size; ++tx) {
            const std::uint32_t argb = image.At(static_cast<int>((2L * tx + 1) * image.Width / (2L * size)), sy);
            rgba.push_back(static_cast<std::uint8_t>(argb >> 16));
            rgba.push_back(static_cast<std::uint8_t>(argb >> 8));
            rgba.push_back(static_cast<std::uint8_t>(argb));
            rgba.push_back(static_cast<std::uint8_t>(argb >> 24));
        }
    }
    return rgba;
}

// RGBA bytes, row by row, of the image at size x size.
std::vector<std::uint8_t> Resize(const DecodedImage& image, int size) {
    if (size > image.Width || size > image.Height) return Enlarge(image, size);
    std::vector<std::uint8_t> rgba;
    rgba.reserve(static_cast<std::size_t>(size) * size * 4);
    for (int ty = 0; ty < size; ++ty) {
        for (int tx = 0; tx < size; ++tx) {
            double weight = 0, alpha = 0, red = 0, green = 0, blue = 0;
            for (int sy = 0; sy < image.Height; ++sy) {
                const long rowShare = Overlap(sy, image.Height, ty, size);
                if (rowShare == 0) continue;
                for (int sx = 0; sx < image.Width; ++sx) {
                    const long share = rowShare * Overlap(sx, image.Width, tx, size);
                    if (share == 0) continue;
                    const std::uint32_t argb = image.At(sx, sy);
                    const double a = (argb >> 24) / 255.0;
                    weight += share;
                    alpha += share * a;
                    red += share * a * ((argb >> 16) & 0xFF);
                    green += share * a * ((argb >> 8) & 0xFF);
                    blue += share * a * (argb & 0xFF);
                }
            }
            rgba.push_back(alpha > 0 ? ToByte(red / alpha) : 0);
            rgba.push_back(alpha > 0 ? ToByte(green / alpha) : 0);
            rgba.push_back(alpha > 0 ? ToByte(blue / alpha) : 0);
            rgba.push_back(ToByte(255.0 * alpha / weight));
        }
    }
    return rgba;
}

void WritePng(const std::vector<std::uint8_t>& rgba, int size, const std::string& path) {
    png_image description{};
    description.version = PNG_IMAGE_VERSION;
    description.width = static_cast<png_uint_32>(size);
    description.height = static_cast<png_uint_32>(size);
    description.format = PNG_FORMAT_RGBA;
    const bool written = png_image_write_to_file(&description, path.c_str(), 0, rgba.data(), size * 4, nullptr);
    const std::string reason = description.message;
    png_image_free(&description);
    if (!written) throw Exception("cannot write '" + path + "': " + reason);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: icon_png ICON.ico SIZE OUT.png\n");
        return 2;
    }
    try {
        const int size = ParseSize(argv[2]);
        WritePng(Resize(ReadIcon(argv[1]), size), size, argv[3]);
        return 0;
    } catch (const Exception& error) {
        std::fprintf(stderr, "icon_png: %s\n", error.what());
        return 1;
    }
}
