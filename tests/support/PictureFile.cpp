/*
 * Loads a BMP file whole into memory, checks its header fields, and copies the pixels into an
 * RgbImage, turning the rows over and the colour bytes round. The checks all come before the copy
 * loop, which relies on them to stay inside the buffer. Each failure is an exception that carries
 * the path.
 */
#include "PictureFile.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace e2e {

namespace {

constexpr std::size_t kPixelDataOffsetField = 10;
constexpr std::size_t kWidthField = 18;
constexpr std::size_t kHeightField = 22;
constexpr std::size_t kBitsPerPixelField = 28;
constexpr std::size_t kCompressionField = 30;
constexpr std::size_t kHeaderSize = 54;

// The first byte is the lowest, whatever the host's order: bytes 54, 0, 0, 0 give 54. The caller
// must know that `at + size` lies inside `bytes`; the header size check ensures it.
std::uint32_t LittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at,
                           std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i) value |= std::uint32_t(bytes[at + i]) << (8 * i);
  return value;
}

}  // namespace

RgbImage ReadPictureFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open the picture " + path);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  auto fail = [&](const std::string& problem) {
    return std::runtime_error("picture " + path + ": " + problem);
  };
  if (bytes.size() < kHeaderSize || bytes[0] != 'B' || bytes[1] != 'M')
    throw fail("not a BMP file");
  const auto width = std::int32_t(LittleEndian(bytes, kWidthField, 4));
  const auto height = std::int32_t(LittleEndian(bytes, kHeightField, 4));
  if (LittleEndian(bytes, kBitsPerPixelField, 2) != 24 ||
      LittleEndian(bytes, kCompressionField, 4) != 0)
    throw fail("not an uncompressed 24-bit BMP");
  if (width <= 0 || height <= 0) throw fail("not a bottom-up BMP with a positive size");
  // Rows are padded to a multiple of 4 bytes: a width of 5 has 15 bytes of colour and takes 16.
  const std::size_t rowBytes = (std::size_t(width) * 3 + 3) / 4 * 4;
  const std::size_t offset = LittleEndian(bytes, kPixelDataOffsetField, 4);
  if (offset + rowBytes * std::size_t(height) > bytes.size()) throw fail("pixel data cut short");

  RgbImage image(width, height);
  for (int y = 0; y < height; ++y) {
    // The file's first row is the picture's lowest: with a height of 3, y 0 reads stored row 2.
    const std::uint8_t* row = bytes.data() + offset + rowBytes * std::size_t(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* bgr = row + 3 * x;
      image.Set(x, y, {bgr[2], bgr[1], bgr[0]});
    }
  }
  return image;
}

}  // namespace e2e
