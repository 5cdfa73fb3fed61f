/*
 * Keeps the pixels in one vector, row after row. At and Set both go through IndexOf, so a position
 * outside the image throws instead of touching other memory, and Crop inherits that check.
 */
#include "RgbImage.h"

#include <stdexcept>
#include <string>

namespace e2e {

RgbImage::RgbImage(int width, int height)
    : width_(width), height_(height) {
  // Checked before the resize, where a negative number would turn into a huge unsigned one. Zero
  // is allowed and gives an image without pixels.
  if (width < 0 || height < 0)
    throw std::invalid_argument("negative image size " + std::to_string(width) + "x" +
                                std::to_string(height));
  pixels_.resize(std::size_t(width) * std::size_t(height));
}

Rgb RgbImage::At(int x, int y) const { return pixels_[IndexOf(x, y)]; }

void RgbImage::Set(int x, int y, Rgb colour) { pixels_[IndexOf(x, y)] = colour; }

RgbImage RgbImage::Crop(const Rect& area) const {
  RgbImage part(area.width, area.height);
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x) part.Set(x, y, At(area.x + x, area.y + y));
  return part;
}

std::size_t RgbImage::IndexOf(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                            ") outside a " + std::to_string(width_) + "x" +
                            std::to_string(height_) + " image");
  // In an image 10 wide, (3, 2) is at index 23.
  return std::size_t(y) * std::size_t(width_) + std::size_t(x);
}

}  // namespace e2e
