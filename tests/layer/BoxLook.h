#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "ProgramUnderTest.h"
#include "RgbImage.h"

namespace layer {

// What the error box shows, told from captures of its body (the part
// above its OK button), on a platform whose box is a window. Each waits
// until the capture shows it, or the time passes.
using BodyCapture = std::function<e2e::RgbImage()>;
// Black text smoothed with greys.
bool ShowsText(const BodyCapture& body, std::chrono::milliseconds timeout);
// The error icon's red disc: the layer's (208, 32, 32) or Wine's shades.
bool ShowsErrorIcon(const BodyCapture& body, std::chrono::milliseconds timeout);
// Whether the capture shows any pixel of the colour.
bool ShowsColour(const e2e::RgbImage& image, e2e::Rgb colour);

// After the box of a failed start-up closed: the demo ended with exit code 0.
::testing::AssertionResult EndedCleanly(e2e::ProgramUnderTest& program, std::chrono::milliseconds timeout);
// "the error box demo <what> within <timeout> ms", how it ended and its errors.
std::runtime_error DemoFailure(e2e::ProgramUnderTest& program, const std::string& what,
                               std::chrono::milliseconds timeout);
// The demo's standard error for a failure message, or "".
std::string DemoReport(e2e::ProgramUnderTest& program);

}  // namespace layer
