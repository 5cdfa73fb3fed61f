#pragma once

#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

#include "Geometry.h"

namespace e2e {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

inline bool operator==(Rgb a, Rgb b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}
inline bool operator!=(Rgb a, Rgb b) { return !(a == b); }

inline std::ostream& operator<<(std::ostream& out, Rgb c) {
  return out << "rgb(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ")";
}

// A rectangle of pixels, row by row from the top.
class RgbImage {
 public:
  RgbImage() = default;
  RgbImage(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  Rgb At(int x, int y) const;
  Rgb At(Point p) const { return At(p.x, p.y); }
  void Set(int x, int y, Rgb colour);
  const std::vector<Rgb>& Pixels() const& { return pixels_; }
  // A temporary image hands its pixels over, so a range-for over
  // Capture(...).Pixels() does not read freed memory.
  std::vector<Rgb> Pixels() && { return std::move(pixels_); }
  // The pixels of `area`, which must lie inside the image.
  RgbImage Crop(const Rect& area) const;

 private:
  std::size_t IndexOf(int x, int y) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<Rgb> pixels_;
};

}  // namespace e2e
