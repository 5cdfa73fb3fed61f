#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ClientSession.h"
#include "Platform.h"
#include "ProgramUnderTest.h"
#include "SwayCompositor.h"
#include "VirtualInput.h"
#include "WaylandGlobalFilter.h"
#include "WaylandScreen.h"

namespace e2e {

// The Linux program on a headless sway of its own, as a Wayland client: the
// client session on Wayland. Input comes from the tests' own virtual
// pointer and keyboard, pixels from grim. Nothing a third party can ask
// shows that the program has handled an event, so a catch-up waits until
// it sleeps in poll with nothing left to read and its CPU time stands
// still across two more round trips of the input.
class WaylandSession : public ClientSession {
 public:
  // Throws std::runtime_error (with the program's exit status and standard
  // error, if it ended) when the window is not shown in time.
  explicit WaylandSession(const ProgramFiles& program);
  // On an output of the given integer scale: captures are then in device
  // pixels, scale x scale of them a client pixel.
  explicit WaylandSession(const std::vector<std::string>& command, int scale = 1);
  // Who draws the window's title bar. ByLibdecor: the program reaches sway
  // through a socket that hides xdg-decoration from it (a compositor that
  // offers none, as GNOME's), so libdecor draws it in the program (sway
  // 1.7 then draws no border of its own, as for any window without
  // xdg-decoration); the client area is the content below the title bar.
  // Missing: the same socket, and the program draws no decorations either (it
  // has no libdecor): the client area is the whole window.
  enum class Decorations { ByCompositor, ByLibdecor, Missing };
  WaylandSession(const std::vector<std::string>& command, int scale, Decorations decorations);

  SwayCompositor& Compositor() { return compositor_; }
  // The window's place as the compositor has it: with libdecor's title bar,
  // the content's place below it.
  Rect WindowOnScreen() const;
  // The window was moved (its title bar dragged): reads its place again.
  void FollowWindow() { origin_ = ContentOnScreen().TopLeft(); }
  VirtualInput& Input() { return input_; }
  ProgramUnderTest& Program() { return *program_; }
  Point ToScreen(Point client) const { return client + origin_; }

  const Platform& OnPlatform() const override { return Platform::Wayland(); }
  const Rect& ClientArea() const override { return client_; }
  Rect ClientOnScreen() override;
  Rect ScreenInClient() override;
  // Button1 is drawn into the form's one surface: no window of its own.
  std::vector<Rect> ChildWindowsOnScreen() override { return {}; }
  // The toplevel's title, as the compositor has it.
  std::string FormCaption() override;

  using ClientSession::CaptureClient;
  RgbImage CaptureClient(const Rect& area) const override;
  Rgb ClientPixel(Point client) const override { return CaptureClient({client.x, client.y, 1, 1}).At(0, 0); }
  RgbImage LookOfClient(const Rect& area) override { return CaptureClient(area); }

  void MoveTo(Point client) override { input_.MoveTo(ToScreen(client)); }
  // The compositor then reads many motions at once and sends them on in
  // few writes: a stopped client's socket fills with writes, not bytes,
  // and a compositor drops a client whose socket is full.
  void QueueMoveTo(Point client) override { input_.QueueMoveTo(ToScreen(client)); }
  void FlushInput() override { input_.RoundTrip(); }
  void Press(MouseButton button) override { input_.Press(button); }
  void QueuePress(MouseButton button) override { input_.QueuePress(button); }
  void Release(MouseButton button) override { input_.Release(button); }
  void FocusForm() override;
  void TypeKey(Key key, const std::vector<Modifier>& modifiers = {}) override;
  void HoldKey(Key key) override { input_.PressKey(EvdevKeyOf(key)); }
  void LetGoOfKey(Key key) override { input_.ReleaseKey(EvdevKeyOf(key)); }
  void HoldKey(Modifier modifier) override { input_.PressKey(EvdevKeyOf(modifier)); }
  void LetGoOfKey(Modifier modifier) override { input_.ReleaseKey(EvdevKeyOf(modifier)); }

  // Nothing wipes a window that another covered: the compositor keeps its
  // pixels. Waits until the program is idle and the area shows `expected`.
  bool ExposeAndWaitFor(const Rect& area, const RgbImage& expected) override;
  // Sizes the window 8 pixels wider and back, as a user dragging its edge
  // would: each configure repaints the whole window.
  bool RepaintWholeWindowAndWaitFor(const RgbImage& expected) override;
  bool CatchUpShowing(const Rect& quietArea, const RgbImage& expected) override;
  // Returns once the program has handled everything sent so far; throws
  // std::runtime_error if it is still busy after the timeout.
  void WaitUntilIdle();

  bool ProgramRunning() override { return program_->IsRunning(); }
  std::optional<pid_t> ProgramProcess() override { return program_->Pid(); }
  // How it ended and its standard error, and what the compositor logged.
  std::string ProgramReport() override { return program_->Report() + "sway's log:\n" + compositor_.Log(); }

 private:
  static unsigned EvdevKeyOf(Key key);
  static unsigned EvdevKeyOf(Modifier modifier);
  void AwaitForm();
  bool Painted() const;
  std::runtime_error StartFailure(const std::string& awaited);

  Rect ContentOnScreen() const;

  Decorations decorations_;
  SwayCompositor compositor_;
  VirtualInput input_;
  WaylandScreen screen_;
  std::optional<WaylandGlobalFilter> filter_;
  std::optional<ProgramUnderTest> program_;
  Point origin_;
  Rect client_;
};

}  // namespace e2e
