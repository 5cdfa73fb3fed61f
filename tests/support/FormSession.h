#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ClientSession.h"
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

// The program running on a virtual X display of its own (natively, or its
// Windows build under Wine), with its window found and painted: the client
// session on X, and the X means to look at it and act on it in root
// coordinates.
class FormSession : public ClientSession {
 public:
  // Throws std::runtime_error (with the program's exit status and standard
  // error, if it ended) when the window is not shown in time.
  explicit FormSession(const ProgramFiles& program);
  // The same on the given platform, whatever QUENSTREL_TEST_PLATFORM says.
  FormSession(const ProgramFiles& program, const Platform& platform);
  // Exactly this native executable, or a command that wraps it (valgrind,
  // for one).
  explicit FormSession(const std::string& executable);
  explicit FormSession(const std::vector<std::string>& command);

  ProgramUnderTest& Program() { return *program_; }
  // The virtual display's name, for connections of a test's own.
  const std::string& DisplayName() const { return display_.Name(); }
  Screen& Pixels() { return screen_; }
  Windows& WindowTree() { return windows_; }
  Desktop& DesktopActions() { return desktop_; }
  UserInput& Input() { return input_; }
  Window Form() const { return form_; }
  const Platform& OnPlatform() const override { return platform_; }
  const Rect& ClientArea() const override { return client_; }
  Rect ClientOnScreen() override;
  Rect ScreenInClient() override;
  std::vector<Rect> ChildWindowsOnScreen() override;
  // The window's name (WM_NAME), which a window manager shows.
  std::string FormCaption() override { return windows_.Name(form_); }

  Point ToRoot(Point client) const { return client + origin_; }
  Rect ToRoot(const Rect& client) const { return client.MovedBy(origin_); }
  using ClientSession::CaptureClient;
  RgbImage CaptureClient(const Rect& area) const override;
  Rgb ClientPixel(Point client) const override { return screen_.Pixel(ToRoot(client)); }
  // The X server's pixels: Button1 is one of the form's windows.
  RgbImage LookOfClient(const Rect& area) override { return CaptureClient(area); }

  void MoveTo(Point client) override { input_.MoveTo(ToRoot(client)); }
  void QueueMoveTo(Point client) override { input_.QueueMoveTo(ToRoot(client)); }
  void FlushInput() override { input_.Flush(); }
  void Press(MouseButton button) override { input_.Press(button); }
  void QueuePress(MouseButton button) override { input_.QueuePress(button); }
  void Release(MouseButton button) override { input_.Release(button); }
  // Without a window manager nobody activates the window: does what one would.
  void FocusForm() override { desktop_.GiveInputFocus(form_); }
  void TypeKey(Key key, const std::vector<Modifier>& modifiers = {}) override;
  void HoldKey(Key key) override;
  void LetGoOfKey(Key key) override;
  void HoldKey(Modifier modifier) override;
  void LetGoOfKey(Modifier modifier) override;

  bool ExposeAndWaitFor(const Rect& area, const RgbImage& expected) override;
  // On X11 by uncovering the window; under Wine by minimising and
  // restoring it.
  bool RepaintWholeWindowAndWaitFor(const RgbImage& expected) override;
  // Covers and uncovers `quietArea` and waits until it shows `expected`
  // again: events reach the program in the order they were made, so once
  // it has repainted after the uncovering it has handled everything
  // before. Under Wine, twice: Wine puts an uncovered area back from its
  // copy of the window as soon as it reads the Expose event, and on a busy
  // machine it reads that in one batch with the input sent just before,
  // not yet handled; the X server copies the pixels from the memory the
  // program draws into when it gets to the request, so the area may show
  // again beside a button still drawn pressed or a scene half redrawn.
  // Wine reads the next events only once the program waits for messages,
  // having handled and drawn that input: the second uncovering shows then.
  bool CatchUpShowing(const Rect& quietArea, const RgbImage& expected) override;

  bool ProgramRunning() override { return program_->IsRunning(); }
  std::optional<pid_t> ProgramProcess() override { return program_->Pid(); }
  std::string ProgramReport() override;

 private:
  // Whether the command runs as given or in the current platform's
  // environment (Wine's, with the tests' own prefix).
  enum class Launch { AsGiven, OnPlatform };
  FormSession(const std::vector<std::string>& command, Launch launch, const Platform& platform);
  static Environment ProgramEnvironment(const std::string& display, Launch launch,
                                        const Platform& platform);
  // Waits until the program shows its window and has painted it.
  void AwaitForm();
  // Under Wine, a program started while the desktop process of the case
  // before (whose X server is gone) may still be exiting ends at once, exit
  // code 1 or 0, before any window and without a word: then it is started
  // again (three starts at most).
  bool WineStartFailed();
  std::runtime_error StartFailure(const std::string& awaited);
  bool Painted() const;

  const Platform& platform_;
  VirtualDisplay display_;
  std::vector<std::string> command_;
  Environment environment_;
  std::optional<ProgramUnderTest> program_;  // started again only by WineStartFailed's case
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
