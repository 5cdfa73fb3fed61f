#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>

#include "Geometry.h"
#include "RgbImage.h"

namespace layer {

// What the error box demo shows.
inline constexpr char kFormTitle[] = "Demo";
// The application's title: the executable's name, cut at its first full
// stop, letters after the first in lower case.
inline constexpr char kBoxTitle[] = "error_box_demo";
inline constexpr e2e::Rgb kMark{255, 0, 0};  // what a press on the form paints
// The demo form's button, which throws, in client coordinates.
inline constexpr e2e::Rect kBoomButton{16, 16, 120, 32};

// The ways a user closes the error box.
enum class CloseBy { OkButton, Enter, Escape, Space };

inline void PrintTo(CloseBy way, std::ostream* out) {
  const char* names[] = {"OkButton", "Enter", "Escape", "Space"};
  *out << names[static_cast<int>(way)];
}

// The error box demo, with a start-up fault chosen by name ("" for none;
// see ErrorBoxDemo.cpp), on the platform QUENSTREL_TEST_PLATFORM names,
// looked at and acted on as a user would. The error box is the layer's own
// on X11, the system's message box on Windows, the browser's alert in a
// page.
class DemoSession {
 public:
  // Generous, for sanitizer builds and a first fontconfig run; waits poll.
  static constexpr std::chrono::milliseconds kTimeout{30000};
  // Long enough for a busy Wine to finish painting a box it has shown.
  static constexpr std::chrono::milliseconds kQuietTime{3000};

  // Starts the demo on the current platform.
  static std::unique_ptr<DemoSession> Start(const std::string& fault);
  virtual ~DemoSession() = default;

  // Wait until the form, or the error box, shows. Throw std::runtime_error,
  // with what the program reported, when it does not come in time.
  virtual void WaitForForm() = 0;
  virtual void WaitForBox() = 0;
  // Whether the form shows now.
  virtual bool FormShown() = 0;

  // Clicks the form's button that throws.
  virtual void ClickBoomButton() = 0;
  // Presses on the form at a client point and waits for the mark to appear.
  virtual bool FormPaintsMarkAt(e2e::Point client) = 0;

  // The box's window title, as a window manager would show it.
  virtual std::string BoxTitle() = 0;
  // Whether the box shows a message; waits for it until kTimeout passes.
  virtual bool BoxShowsText() = 0;
  // Whether the box goes on showing no message while kQuietTime passes.
  virtual bool BoxStaysWithoutText() = 0;
  // Whether it shows a red error icon; waits for it as for the text.
  virtual bool BoxShowsErrorIcon() = 0;
  virtual void CloseBox(CloseBy way) = 0;
  virtual bool WaitUntilBoxGone() = 0;

  virtual bool ProgramRunning() = 0;
  // After the box of a failed start-up closed: the program ended with exit
  // code 0 (in a browser: the page went on without an error escaping to
  // it, and shows no window).
  virtual ::testing::AssertionResult EndsCleanly() = 0;
  // What the program reported, for a failure message.
  virtual std::string Report() = 0;
};

}  // namespace layer
