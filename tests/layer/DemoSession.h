#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

#include "Desktop.h"
#include "Geometry.h"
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
inline constexpr e2e::Rgb kBackground{240, 240, 240};
inline constexpr e2e::Rgb kMark{255, 0, 0};  // what a press on the form paints

// The error box demo on a virtual display of its own, with a start-up
// fault chosen by name ("" for none; see ErrorBoxDemo.cpp).
class DemoSession {
 public:
  // Generous, for sanitizer builds and a first fontconfig run; waits poll.
  static constexpr std::chrono::milliseconds kTimeout{30000};

  explicit DemoSession(const std::string& fault);

  e2e::ProgramUnderTest& Program() { return program_; }
  e2e::Windows& WindowTree() { return windows_; }
  e2e::UserInput& Input() { return input_; }
  e2e::Desktop& DesktopActions() { return desktop_; }

  // Throws std::runtime_error, with the program's exit status and standard
  // error, when no viewable top-level window of that name comes in time.
  Window WaitForWindow(const std::string& name);
  bool WaitUntilGone(const std::string& name);

  // The box's one child window, its OK button.
  Window OkButton(Window box);
  void ClickCentreOf(Window window);
  // Waits until the box has painted, then tells whether it shows any text:
  // dark grey pixels above its OK button (the error icon has none).
  bool BoxShowsText(Window box);
  // Presses on the form at a client point and waits for the mark to appear.
  bool FormPaintsMarkAt(Window form, e2e::Point client);

 private:
  std::runtime_error Failure(const std::string& what);

  e2e::VirtualDisplay display_;
  e2e::ProgramUnderTest program_;
  e2e::XConnection connection_;
  e2e::Screen screen_;
  e2e::Windows windows_;
  e2e::Desktop desktop_;
  e2e::UserInput input_;
};

}  // namespace layer
