#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Desktop.h"
#include "Environment.h"
#include "Geometry.h"
#include "Platform.h"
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
  explicit FormSession(const ProgramFiles& program);
  // The same on the given platform, whatever QUENSTREL_TEST_PLATFORM says.
  FormSession(const ProgramFiles& program, const Platform& platform);
  // Exactly this native executable, or a command that wraps it (valgrind,
  // for one).
  explicit FormSession(const std::string& executable);
  explicit FormSession(const std::vector<std::string>& command);

  ProgramUnderTest& Program() { return program_; }
  // The virtual display's name, for connections of a test's own.
  const std::string& DisplayName() const { return display_.Name(); }
  Screen& Pixels() { return screen_; }
  Windows& WindowTree() { return windows_; }
  Desktop& DesktopActions() { return desktop_; }
  UserInput& Input() { return input_; }
  Window Form() const { return form_; }
  const Platform& OnPlatform() const { return platform_; }
  // The client area, in client coordinates.
  const Rect& ClientArea() const { return client_; }

  Point ToRoot(Point client) const { return client + origin_; }
  Rect ToRoot(const Rect& client) const { return client.MovedBy(origin_); }
  RgbImage CaptureClient(const Rect& area) const;
  RgbImage CaptureClient() const;
  Rgb ClientPixel(Point client) const { return screen_.Pixel(ToRoot(client)); }

  void ClickDrawLines();
  // Both lines over their whole length at the given columns.
  bool ShowsLines(int redColumn, int blueColumn) const;
  bool WaitForLines(int redColumn, int blueColumn);
  // Covers a client area, uncovers it and waits until it shows `expected`
  // again: repainted by the program, or (where exposes do not repaint)
  // put back by the platform from its copy of the window. Button1 counts
  // as it looks meanwhile, with or without its focus mark.
  bool ExposeAndWaitFor(const Rect& area, const RgbImage& expected);
  // Makes the platform repaint the whole client area, as a user can (on
  // X11 by uncovering it; under Wine by minimising and restoring the
  // window), and waits until it shows `expected`, Button1 as above.
  bool RepaintWholeWindowAndWaitFor(const RgbImage& expected);
  // Returns once the program has handled every event sent before the call:
  // a corner of Image1 that must not be drawn on meanwhile is covered and
  // uncovered, and shows again only after that. (Wine, too, puts it back
  // only once the program has emptied its message queue: it sends its copy
  // of a window to the X server when the program waits for messages.)
  void WaitUntilProgramCaughtUp();

 private:
  // Whether the command runs as given or in the current platform's
  // environment (Wine's, with the tests' own prefix).
  enum class Launch { AsGiven, OnPlatform };
  FormSession(const std::vector<std::string>& command, Launch launch, const Platform& platform);
  static Environment ProgramEnvironment(const std::string& display, Launch launch,
                                        const Platform& platform);
  // Waits until the program shows its window and has painted it.
  void AwaitForm();
  std::runtime_error StartFailure(const std::string& awaited);
  bool Painted() const;
  // Polls `shown` until it holds, the program ends, or kTimeout passes.
  bool WaitWhileRunning(const std::function<bool()>& shown);
  // Waits until two captures of the client area in a row are the same.
  bool WaitUntilSettled();
  // Polls until the client `area` shows `expected` (Button1 as it is).
  bool WaitUntilShown(const Rect& area, const RgbImage& expected);

  const Platform& platform_;
  VirtualDisplay display_;
  ProgramUnderTest program_;
  XConnection connection_;
  Screen screen_;
  Windows windows_;
  Desktop desktop_;
  UserInput input_;
  Window form_ = None;
  Point origin_;
  Rect client_;
};

}  // namespace e2e
