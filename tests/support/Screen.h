#pragma once

#include <X11/Xlib.h>

#include "Geometry.h"
#include "RgbImage.h"

namespace e2e {

// What the X server shows: pixels read back from the root window, so every
// window's content is seen exactly as a user would see it.
class Screen {
 public:
  explicit Screen(Display* display);

  Rect Bounds() const;
  // Throws std::out_of_range for an area not wholly on the screen.
  RgbImage Capture(const Rect& area) const;
  Rgb Pixel(Point point) const;
  RgbImage Row(int y, int x, int width) const { return Capture({x, y, width, 1}); }
  RgbImage Column(int x, int y, int height) const { return Capture({x, y, 1, height}); }

 private:
  Display* display_;
};

}  // namespace e2e
