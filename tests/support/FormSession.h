#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Desktop.h"
#include "Geometry.h"
#include "ProgramUnderTest.h"
#include "RgbImage.h"
#include "Screen.h"
#include "UserInput.h"
#include "VirtualDisplay.h"
#include "Windows.h"
#include "XConnection.h"

namespace e2e {

// The program running on a virtual display of its own, with its window
// found and painted, and the means to look at it and act on it in client
// coordinates.
class FormSession {
 public:
  // Generous, for sanitizer builds and a first fontconfig run; waits poll.
  static constexpr std::chrono::milliseconds kTimeout{30000};

  // Throws std::runtime_error (with the program's exit status and standard
  // error, if it ended) when the window is not shown in time.
  explicit FormSession(const std::string& executable);
  // The program started by a command that wraps it (valgrind, for one).
  explicit FormSession(const std::vector<std::string>& command);

  ProgramUnderTest& Program() { return program_; }
  Screen& Pixels() { return screen_; }
  Windows& WindowTree() { return windows_; }
  Desktop& DesktopActions() { return desktop_; }
  UserInput& Input() { return input_; }
  Window Form() const { return form_; }

  Point ToRoot(Point client) const { return client + origin_; }
  Rect ToRoot(const Rect& client) const { return client.MovedBy(origin_); }
  RgbImage CaptureClient(const Rect& area) const;
  RgbImage CaptureClient() const;
  Rgb ClientPixel(Point client) const { return screen_.Pixel(ToRoot(client)); }

  void ClickDrawLines();
  // Both lines over their whole length at the given columns.
  bool ShowsLines(int redColumn, int blueColumn) const;
  bool WaitForLines(int redColumn, int blueColumn);
  // Covers a client area, uncovers it and waits until the program has
  // painted it again (until it shows `expected`).
  bool ExposeAndWaitFor(const Rect& area, const RgbImage& expected);
  // Returns once the program has handled every event sent before the call:
  // it repaints a corner of Image1 that must not be drawn on meanwhile.
  void WaitUntilProgramCaughtUp();

 private:
  std::runtime_error StartFailure(const std::string& awaited);
  bool Painted() const;
  // Polls `shown` until it holds, the program ends, or kTimeout passes.
  bool WaitWhileRunning(const std::function<bool()>& shown);
  // Waits until two captures of the client area in a row are the same.
  bool WaitUntilSettled();

  VirtualDisplay display_;
  ProgramUnderTest program_;
  XConnection connection_;
  Screen screen_;
  Windows windows_;
  Desktop desktop_;
  UserInput input_;
  Window form_ = None;
  Point origin_;
};

}  // namespace e2e
