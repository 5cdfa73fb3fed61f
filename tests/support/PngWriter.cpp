/*
 * Flattens the image into packed red, green and blue bytes and has libpng write them to the file
 * in one call.
 */
#include "PngWriter.h"

#include <png.h>

#include <stdexcept>
#include <vector>

namespace e2e {

void WritePng(const RgbImage& image, const std::string& path) {
  std::vector<png_byte> bytes;
  bytes.reserve(image.Pixels().size() * 3);
  for (Rgb pixel : image.Pixels()) {
    bytes.push_back(pixel.red);
    bytes.push_back(pixel.green);
    bytes.push_back(pixel.blue);
  }
  png_image description{};
  description.version = PNG_IMAGE_VERSION;
  description.width = png_uint_32(image.Width());
  description.height = png_uint_32(image.Height());
  description.format = PNG_FORMAT_RGB;
  // The row stride is the width times 3, with no padding: 30 for 10 pixels.
  const bool written = png_image_write_to_file(&description, path.c_str(), 0, bytes.data(),
                                               image.Width() * 3, nullptr);
  // The reason is copied and the description released on success and failure alike, before
  // anything is thrown.
  const std::string reason = description.message;
  png_image_free(&description);
  if (!written) throw std::runtime_error("cannot write " + path + ": " + reason);
}

}  // namespace e2e
