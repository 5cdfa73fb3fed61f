/*
 * Reads screen pixels through Xlib and turns them into RgbImages. Capture checks the area, fetches
 * it from the root window, and scales each colour by the masks that came with the image; Pixel is
 * a capture of one pixel. The display connection is borrowed: it is not closed here and must
 * outlive the Screen.
 */
#include "Screen.h"

#include <X11/Xutil.h>

#include <memory>
#include <sstream>
#include <stdexcept>

namespace e2e {

namespace {

// XDestroyImage is a macro, so unique_ptr needs this wrapper to call it.
struct ImageDeleter {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

// Scales one channel of a pixel value, given its mask, to 0..255.
std::uint8_t Channel(unsigned long pixel, unsigned long mask) {
  // Without this, the search for the lowest set bit would not end.
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  // For mask 0xF800 the shift is 11 and the maximum 31, so a field of 31 becomes 255 and one of 16
  // becomes 131.
  const unsigned long maximum = mask >> shift;
  return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / maximum);
}

}  // namespace

Screen::Screen(Display* display) : display_(display) {}

Rect Screen::Bounds() const {
  const int screen = DefaultScreen(display_);
  return {0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
}

RgbImage Screen::Capture(const Rect& area) const {
  const Rect bounds = Bounds();
  // Checked first because the server answers an area off the root window with an X error, and
  // Xlib's default handler for that ends the process.
  if (area.width <= 0 || area.height <= 0 || area.x < 0 || area.y < 0 ||
      area.x + area.width > bounds.width || area.y + area.height > bounds.height) {
    std::ostringstream message;
    message << "cannot capture " << area << ": the screen is " << bounds;
    throw std::out_of_range(message.str());
  }
  std::unique_ptr<XImage, ImageDeleter> image(
      XGetImage(display_, DefaultRootWindow(display_), area.x, area.y, unsigned(area.width),
                unsigned(area.height), AllPlanes, ZPixmap));
  if (!image) throw std::runtime_error("XGetImage of the root window failed");
  RgbImage result(area.width, area.height);
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x) {
      const unsigned long pixel = XGetPixel(image.get(), x, y);
      result.Set(x, y, {Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                        Channel(pixel, image->blue_mask)});
    }
  return result;
}

Rgb Screen::Pixel(Point point) const { return Capture({point.x, point.y, 1, 1}).At(0, 0); }

}  // namespace e2e
