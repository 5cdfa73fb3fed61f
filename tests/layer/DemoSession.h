#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

#include "Desktop.h"
#include "Geometry.h"
#include "Platform.h"
#include "ProgramUnderTest.h"
#include "Screen.h"
#include "UserInput.h"
#include "VirtualDisplay.h"
#include "Windows.h"
#include "XConnection.h"

namespace layer {

// What the error box demo shows.
inline constexpr char kFormTitle[] = "Demo";
// The application's title: the executable's name, cut at its first full
// stop, letters after the first in lower case.
inline constexpr char kBoxTitle[] = "error_box_demo";
inline constexpr e2e::Rgb kMark{255, 0, 0};  // what a press on the form paints
// The demo form's button, which throws, in client coordinates.
inline constexpr e2e::Rect kBoomButton{16, 16, 120, 32};

// The error box demo on a virtual display of its own, on the platform
// QUENSTREL_TEST_PLATFORM names, with a start-up fault chosen by name (""
// for none; see ErrorBoxDemo.cpp). The error box is the layer's own on
// X11 and the system's message box on Windows.
class DemoSession {
 public:
  // Generous, for sanitizer builds and a first fontconfig run; waits poll.
  static constexpr std::chrono::milliseconds kTimeout{30000};
  // Long enough for a busy Wine to finish painting a box it has shown.
  static constexpr std::chrono::milliseconds kQuietTime{3000};

  explicit DemoSession(const std::string& fault);

  e2e::ProgramUnderTest& Program() { return program_; }
  e2e::Windows& WindowTree() { return windows_; }
  e2e::UserInput& Input() { return input_; }
  e2e::Desktop& DesktopActions() { return desktop_; }

  // Throws std::runtime_error, with the program's exit status and standard
  // error, when no viewable top-level window of that name comes in time.
  Window WaitForWindow(const std::string& name);
  bool WaitUntilGone(const std::string& name);

  // Clicks the form's button that throws.
  void ClickBoomButton(Window form);
  // Clicks the box's OK button.
  void ClickOkButton(Window box);
  // Whether the box shows any text: dark grey pixels above its OK button
  // (the error icon has none). Waits for it until kTimeout passes.
  bool BoxShowsText(Window box);
  // Whether the box goes on showing no text while kQuietTime passes.
  bool BoxStaysWithoutText(Window box);
  // Whether the part above the OK button shows a red error icon; waits for
  // it as for the text.
  bool BoxShowsErrorIcon(Window box);
  // Presses on the form at a client point and waits for the mark to appear.
  bool FormPaintsMarkAt(Window form, e2e::Point client);

 private:
  std::runtime_error Failure(const std::string& what);
  // Root coordinates: where the OK button is, and what lies above it.
  e2e::Rect OkButton(Window box);
  e2e::Rect BoxBody(Window box);

  e2e::VirtualDisplay display_;
  e2e::ProgramUnderTest program_;
  e2e::XConnection connection_;
  e2e::Screen screen_;
  e2e::Windows windows_;
  e2e::Desktop desktop_;
  e2e::UserInput input_;
};

}  // namespace layer
