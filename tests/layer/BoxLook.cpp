/*
 * Judges the error box from captured pixels and the demo program from its exit status and standard
 * error. The two waiting looks take a function instead of an image, so that every poll judges a
 * fresh capture. The last three functions word results and failures for the sessions that run the
 * demo as a process.
 */
#include "BoxLook.h"

#include <sstream>

#include "WaitUntil.h"

namespace layer {

namespace {

bool IsTextInk(e2e::Rgb pixel) {
  return pixel.red == pixel.green && pixel.green == pixel.blue && pixel.red < 128;
}

// The layer's disc colour (208, 32, 32) passes: 208 is at least 160 and both 32s are at most 90.
bool IsIconRed(e2e::Rgb pixel) { return pixel.red >= 160 && pixel.green <= 90 && pixel.blue <= 90; }

// A 32 x 32 icon's disc holds hundreds; nothing else in the box is red.
constexpr int kIconRedPixels = 100;

}  // namespace

bool ShowsText(const BodyCapture& body, std::chrono::milliseconds timeout) {
  return e2e::WaitUntil(
      [&] {
        for (e2e::Rgb pixel : body().Pixels())
          if (IsTextInk(pixel)) return true;
        return false;
      },
      timeout);
}

bool ShowsErrorIcon(const BodyCapture& body, std::chrono::milliseconds timeout) {
  return e2e::WaitUntil(
      [&] {
        int red = 0;
        for (e2e::Rgb pixel : body().Pixels()) red += IsIconRed(pixel);
        return red >= kIconRedPixels;
      },
      timeout);
}

bool ShowsColour(const e2e::RgbImage& image, e2e::Rgb colour) {
  for (e2e::Rgb pixel : image.Pixels())
    if (pixel == colour) return true;
  return false;
}

::testing::AssertionResult EndedCleanly(e2e::ProgramUnderTest& program, std::chrono::milliseconds timeout) {
  // No status means the program was still running when the timeout passed, which is reported apart
  // from a bad exit.
  const auto status = program.WaitForExit(timeout);
  if (!status) return ::testing::AssertionFailure() << "the demo still runs after the box was closed";
  if (!status->exitedNormally || status->code != 0)
    return ::testing::AssertionFailure() << "the demo ended with " << *status;
  return ::testing::AssertionSuccess();
}

std::runtime_error DemoFailure(e2e::ProgramUnderTest& program, const std::string& what,
                               std::chrono::milliseconds timeout) {
  std::ostringstream message;
  message << "the error box demo " << what << " within " << timeout.count() << " ms";
  // The zero timeout only asks whether the program has already ended, so composing the message
  // adds no further wait.
  if (const auto status = program.WaitForExit(std::chrono::milliseconds(0))) message << "; it ended with " << *status;
  const std::string errors = program.StandardError();
  if (!errors.empty()) message << "; its standard error:\n" << errors;
  return std::runtime_error(message.str());
}

std::string DemoReport(e2e::ProgramUnderTest& program) {
  const std::string errors = program.StandardError();
  return errors.empty() ? "" : "The demo's standard error:\n" + errors;
}

}  // namespace layer
