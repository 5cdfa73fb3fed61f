/*
 * Decodes in libpng's two steps: the first reads the header and fills in the size, the second
 * unpacks the pixels into a buffer that is then copied into an RgbImage.
 */
#include "PngReader.h"

#include <png.h>

#include <stdexcept>
#include <vector>

namespace e2e {

RgbImage ReadPng(const std::string& bytes) {
  png_image description{};
  description.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&description, bytes.data(), bytes.size()))
    throw std::runtime_error(std::string("not a PNG image: ") + description.message);
  // Must be set before the buffer is sized: at 3 bytes a pixel, a 4 x 2 image needs 24 bytes.
  description.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(description));
  if (!png_image_finish_read(&description, nullptr, pixels.data(), 0, nullptr)) {
    // The message is stored inside the description, so it is copied before that is released.
    const std::string reason = description.message;
    png_image_free(&description);
    throw std::runtime_error("cannot decode a PNG image: " + reason);
  }
  RgbImage image(int(description.width), int(description.height));
  std::size_t at = 0;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x, at += 3)
      image.Set(x, y, {pixels[at], pixels[at + 1], pixels[at + 2]});
  return image;
}

}  // namespace e2e
