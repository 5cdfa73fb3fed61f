/*
 * Compares images pixel by pixel, row by row from the top, for use in test assertions. SamePixels
 * and AllPixelsAre write the first offending pixel into a failure prepared beforehand, count the
 * rest, and return that failure only if the count is above 0.
 */
#include "ImageAssertions.h"

namespace e2e {

::testing::AssertionResult SamePixels(const RgbImage& expected, const RgbImage& actual,
                                      const PixelFilter& ignored) {
  // Has to come first: the loops run over the expected size and read both images at the same
  // coordinates.
  if (expected.Width() != actual.Width() || expected.Height() != actual.Height())
    return ::testing::AssertionFailure()
           << "sizes differ: expected " << expected.Width() << "x" << expected.Height()
           << ", got " << actual.Width() << "x" << actual.Height();
  int differing = 0;
  auto failure = ::testing::AssertionFailure();
  for (int y = 0; y < expected.Height(); ++y)
    for (int x = 0; x < expected.Width(); ++x) {
      // The filter is null by default, and calling an empty std::function throws, so it is tested
      // before the call.
      if ((ignored && ignored(x, y)) || expected.At(x, y) == actual.At(x, y)) continue;
      if (differing++ == 0)
        failure << "first difference at (" << x << ", " << y << "): expected "
                << expected.At(x, y) << ", got " << actual.At(x, y);
    }
  if (differing == 0) return ::testing::AssertionSuccess();
  return failure << "; " << differing << " pixels differ";
}

::testing::AssertionResult AllPixelsAre(const RgbImage& image, Rgb colour,
                                        const PixelFilter& ignored) {
  // An image without pixels passes, since the loops never run and this stays 0.
  int other = 0;
  auto failure = ::testing::AssertionFailure();
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      if ((ignored && ignored(x, y)) || image.At(x, y) == colour) continue;
      if (other++ == 0)
        failure << "expected every pixel " << colour << ", but (" << x << ", " << y
                << ") is " << image.At(x, y);
    }
  if (other == 0) return ::testing::AssertionSuccess();
  return failure << "; " << other << " pixels are not";
}

int CountPixels(const RgbImage& image, Rgb colour) {
  int count = 0;
  for (Rgb pixel : image.Pixels()) count += pixel == colour;
  return count;
}

}  // namespace e2e
