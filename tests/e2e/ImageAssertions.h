#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "ClientSession.h"
#include "RgbImage.h"
#include "WaitUntil.h"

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

// Polls `check` (returning an AssertionResult) until it succeeds or
// `timeout` passes, and returns its last answer: for a state the program,
// or the system's button beside it, reaches in its own time on a busy
// machine.
template <class Check>
::testing::AssertionResult Eventually(Check&& check,
                                      std::chrono::milliseconds timeout = ClientSession::kTimeout) {
  ::testing::AssertionResult last = ::testing::AssertionFailure() << "never checked";
  WaitUntil([&] { return bool(last = check()); }, timeout);
  return last;
}

}  // namespace e2e
