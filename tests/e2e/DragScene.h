#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "RgbImage.h"

namespace e2e {

// What the window should show after drag steps: where the lines are (a
// column may lie outside the client area, where nothing of it shows), the
// background column a step leaves in the picture copy, and the red segments
// "Draw Lines" leaves above and below the copy when it puts a line back.
struct DragScene {
  int red = 0;
  int blue = 0;
  std::optional<int> trail;
  std::optional<int> staleRed;

  DragScene WithTrailAt(int column) const;
  DragScene WithStaleRedAt(int column) const;
};

DragScene Lines(int redColumn, int blueColumn);

std::ostream& operator<<(std::ostream& out, const DragScene& scene);

// Checks a capture of the whole client area against `scene`: the picture
// copy pixel for pixel, both lines over their whole length (except where
// Button1 hides them), the trail, and no pure red or blue pixel anywhere
// else. `picture` is the program's picture as read from its file.
::testing::AssertionResult ShowsScene(const RgbImage& client, const RgbImage& picture,
                                      const DragScene& scene);

}  // namespace e2e
