// The Wayland backend's picture: drawing stays inside its clip, the layer's
// line rule holds, and text blends as X's Render extension blends it.
#include <gtest/gtest.h>

#include "PixelCanvas.h"
#include "WindowPicture.h"

namespace {

constexpr std::uint32_t kGrey = 0xF0F0F0, kRed = 0xFF0000, kBlue = 0x0000FF;

// Compares whole pixel values over the entire canvas, so an expected count also fails when drawing
// spills outside the area a test meant to touch.
int Count(const PixelCanvas& canvas, std::uint32_t pixel) {
    int n = 0;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) n += canvas.At(x, y) == pixel;
    return n;
}

TEST(PixelCanvas, ColoursConvertBothWays) {
    EXPECT_EQ(PixelOf(clRed), kRed);
    EXPECT_EQ(PixelOf(clBlue), kBlue);
    EXPECT_EQ(ColorOf(0x123456), ColorFromRGB(0x12, 0x34, 0x56));
}

TEST(PixelCanvas, FillStaysInsideClipAndCanvas) {
    PixelCanvas canvas(20, 10, kGrey);
    // Rectangles are left, top, right, bottom with the last two left out: this clip covers columns
    // 2 to 5 and rows 3 to 4, hence the 4 * 2 pixels, and column 6 stays grey.
    canvas.Fill({-5, -5, 30, 30}, kRed, {2, 3, 6, 5});
    EXPECT_EQ(Count(canvas, kRed), 4 * 2);
    EXPECT_EQ(canvas.At(2, 3), kRed);
    EXPECT_EQ(canvas.At(6, 3), kGrey);
}

TEST(PixelCanvas, VerticalLineLeavesOutItsEndPoint) {
    PixelCanvas canvas(200, 300, kGrey);
    // Rows 8 to 267 are painted, 268 - 8 = 260 pixels.
    canvas.Line({100, 8}, {100, 268}, kRed, canvas.Bounds());
    EXPECT_EQ(Count(canvas, kRed), 260);
    EXPECT_EQ(canvas.At(100, 267), kRed);
    EXPECT_EQ(canvas.At(100, 268), kGrey);
}

TEST(PixelCanvas, LineIsClipped) {
    PixelCanvas canvas(50, 50, kGrey);
    // Both ends lie off the canvas; only columns 10 to 19 of row 10 are within the clip.
    canvas.Line({-100, 10}, {100, 10}, kBlue, {10, 0, 20, 50});
    EXPECT_EQ(Count(canvas, kBlue), 10);
}

TEST(PixelCanvas, CopyTakesThePartAndClips) {
    const std::uint32_t image[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // 3 x 3
    PixelCanvas canvas(4, 4, 0);
    // The part holds 5, 6, 8 and 9, so 5 lands at (2, 2) and 9 at (3, 3).
    canvas.Copy(image, 3, {1, 1, 3, 3}, 2, 2, canvas.Bounds());
    EXPECT_EQ(canvas.At(2, 2), 5u);
    EXPECT_EQ(canvas.At(3, 3), 9u);
    // Placed at (-1, -1), the image loses its first row and column, so its middle value 5 falls on
    // (0, 0). The 6 beside it would fall on (1, 0), which the one-column clip keeps at 0.
    canvas.Copy(image, 3, {0, 0, 3, 3}, -1, -1, {0, 0, 1, 4});
    EXPECT_EQ(canvas.At(0, 0), 5u);
    EXPECT_EQ(canvas.At(1, 0), 0u) << "outside the clip";
}

// pixman's OVER of a solid source through an 8-bit mask.
TEST(PixelCanvas, BlendRoundsAsPixmanDoes) {
    PixelCanvas canvas(3, 1, 0xF0F0F0);
    const std::uint8_t coverage[] = {0, 128, 255};
    canvas.Blend({3, 1, 3, coverage}, 0, 0, 0x000000, canvas.Bounds());
    EXPECT_EQ(canvas.At(0, 0), 0xF0F0F0u);
    // 240 * 127 / 255 = 119.53 -> 120 with pixman's rounding.
    EXPECT_EQ(canvas.At(1, 0), 0x777777u + 0x010101u);
    EXPECT_EQ(canvas.At(2, 0), 0x000000u);
}

// Subpixel text: each colour through its own coverage, as pixman's OVER
// with a component-alpha mask, the rows Pitch bytes apart.
TEST(PixelCanvas, BlendWithThreeChannelsTakesEachColoursCoverage) {
    PixelCanvas canvas(2, 2, 0xF0F0F0);
    // Two pixels of three bytes fill 6 of the 8 bytes in a row. Rows read as if packed tightly
    // would take the 9s as coverage and change the second row.
    const std::uint8_t coverage[] = {255, 128, 0, 0, 0, 0, /* padding */ 9, 9,
                                     0, 0, 255, 64, 64, 64, 9, 9};
    canvas.Blend({2, 2, 8, coverage, 3}, 0, 0, 0x000000, canvas.Bounds());
    // Green is 240 * 127 / 255, rounded to 120, which is 0x78.
    EXPECT_EQ(canvas.At(0, 0), 0x0078F0u) << "red covered, green half, blue not";
    EXPECT_EQ(canvas.At(1, 0), 0xF0F0F0u) << "nothing covered";
    EXPECT_EQ(canvas.At(0, 1), 0xF0F000u) << "blue covered";
    // 240 * 191 / 255 = 179.76 -> 180.
    EXPECT_EQ(canvas.At(1, 1), 0xB4B4B4u) << "a grey coverage in all three";
}

TEST(PixelCanvas, CopyToBufferCopiesTheRectangleOnly) {
    PixelCanvas canvas(4, 2, 7);
    std::uint32_t buffer[8] = {};
    // The rectangle reaches down to row 5 but the canvas has two rows, so the copy has to stop at
    // the canvas's edge to stay within the eight elements. Row 1, columns 1 and 2, are elements 4
    // + 1 and 4 + 2.
    CopyToBuffer(canvas, {1, 1, 3, 5}, buffer);
    EXPECT_EQ(buffer[5], 7u);
    EXPECT_EQ(buffer[6], 7u);
    EXPECT_EQ(buffer[4], 0u);
    EXPECT_EQ(buffer[1], 0u);
}

}  // namespace

// At scale 2 every operation draws the client picture and, in device
// pixels, the same as 2 x 2 blocks.
namespace {

// Halving the device coordinates makes this check valid for scale 2 only.
bool DeviceMatchesClient(const WindowPicture& picture) {
  const PixelCanvas& client = picture.Client();
  const PixelCanvas& device = picture.Shown();
  for (int y = 0; y < device.Height(); ++y)
    for (int x = 0; x < device.Width(); ++x)
      if (device.At(x, y) != client.At(x / 2, y / 2)) return false;
  return true;
}

TEST(WindowPicture, AtScale2EachClientPixelIsABlock) {
  WindowPicture picture(40, 30, kGrey, 2);
  ASSERT_EQ(picture.Shown().Width(), 80);
  picture.Fill({3, 4, 9, 7}, kRed, {0, 0, 8, 30});
  const std::uint32_t image[] = {1, 2, 3, 4, 5, 6};  // 3 x 2
  picture.Copy(image, 3, {0, 0, 3, 2}, -1, 10, {0, 0, 40, 30});
  picture.Line({20, 2}, {20, 25}, kBlue, {0, 5, 40, 20});
  // A sloping line shows whether its steps are 2 x 2 blocks too; one traced afresh in device
  // pixels could step more finely.
  picture.Line({2, 28}, {30, 20}, kBlue, picture.Client().Bounds());
  EXPECT_TRUE(DeviceMatchesClient(picture));
  EXPECT_EQ(picture.Client().At(7, 5), kRed);
  EXPECT_EQ(picture.Client().At(8, 5), kGrey) << "outside the clip";
  EXPECT_EQ(picture.Client().At(0, 10), 2u) << "the image's part left of the picture is cut";
  EXPECT_EQ(picture.Client().At(20, 4), kGrey);
  EXPECT_EQ(picture.Client().At(20, 19), kBlue);
  EXPECT_EQ(picture.ToDevice({1, 2, 3, 4}).Right, 6);
}

TEST(WindowPicture, AtScale1ThereIsOnePicture) {
  WindowPicture picture(10, 10, kGrey, 1);
  picture.Fill({0, 0, 5, 5}, kRed, picture.Client().Bounds());
  // Compares addresses, not contents: at scale 1 both names must give the same canvas.
  EXPECT_EQ(&picture.Shown(), &picture.Client());
  EXPECT_EQ(picture.Shown().At(4, 4), kRed);
}

}  // namespace
