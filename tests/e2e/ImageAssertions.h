#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "RgbImage.h"

namespace e2e {

using PixelFilter = std::function<bool(int x, int y)>;

// Same size and the same pixels, except where `ignored` says so; a failure
// names the first differing pixel and how many differ.
::testing::AssertionResult SamePixels(const RgbImage& expected, const RgbImage& actual,
                                      const PixelFilter& ignored = nullptr);

// Every pixel, except where `ignored` says so, is `colour`.
::testing::AssertionResult AllPixelsAre(const RgbImage& image, Rgb colour,
                                        const PixelFilter& ignored = nullptr);

int CountPixels(const RgbImage& image, Rgb colour);

}  // namespace e2e
