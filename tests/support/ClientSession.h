#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Geometry.h"
#include "Keys.h"
#include "MouseButton.h"
#include "Platform.h"
#include "RgbImage.h"

namespace e2e {

// The program under test with Form1 shown and painted, looked at and acted
// on as a user would, in the form's client coordinates, whatever it runs
// on: an X server (natively or under Wine: FormSession) or a browser page
// (WebSession). Points may lie outside the client area, and outside the
// screen.
class ClientSession {
 public:
  // Generous, for sanitizer builds, a first fontconfig run, a first browser
  // start; waits poll.
  static constexpr std::chrono::milliseconds kTimeout{30000};

  virtual ~ClientSession() = default;

  virtual const Platform& OnPlatform() const = 0;
  // The client area, in client coordinates.
  virtual const Rect& ClientArea() const = 0;
  // Where the client area lies on the screen (the root window, the page).
  virtual Rect ClientOnScreen() = 0;
  // The whole screen (the root window, the browser's viewport), in client
  // coordinates.
  virtual Rect ScreenInClient() = 0;
  // The form's child windows (X windows, page elements), on the screen.
  virtual std::vector<Rect> ChildWindowsOnScreen() = 0;
  // The caption the form's window shows.
  virtual std::string FormCaption() = 0;

  // What the form's own surface shows there. In a browser the system's
  // push buttons lie over the surface and are not part of it.
  virtual RgbImage CaptureClient(const Rect& area) const = 0;
  RgbImage CaptureClient() const { return CaptureClient(ClientArea()); }
  virtual Rgb ClientPixel(Point client) const = 0;
  // What the user sees there, the system's push buttons included.
  virtual RgbImage LookOfClient(const Rect& area) = 0;

  // The pointer: every call is one event the program gets (or, outside its
  // window and without a capture, that goes elsewhere).
  virtual void MoveTo(Point client) = 0;
  // Motions sent as fast as they go, without waiting for each to arrive,
  // until FlushInput: for floods. The defaults wait for each.
  virtual void QueueMoveTo(Point client) { MoveTo(client); }
  virtual void FlushInput() {}
  virtual void Press(MouseButton button) = 0;
  // A press sent without waiting, as QueueMoveTo sends motion.
  virtual void QueuePress(MouseButton button) { Press(button); }
  virtual void Release(MouseButton button) = 0;
  void Click(Point client, MouseButton button = MouseButton::Left);
  // Presses at the path's first point, moves through every further point
  // (one motion each) and releases at the last.
  void Drag(const std::vector<Point>& path, MouseButton button = MouseButton::Left);

  // Gives the form the keyboard focus, as activating its window does.
  virtual void FocusForm() = 0;
  // Holds the modifiers down around one key stroke.
  virtual void TypeKey(Key key, const std::vector<Modifier>& modifiers = {}) = 0;
  // A key held down until LetGoOfKey, which the platform repeats meanwhile
  // as it repeats a held key (X: the server; Wayland: the program, at the
  // compositor's pace). Throws std::logic_error where the tests' input
  // cannot hold a key (a browser's protocol sends what it is told).
  virtual void HoldKey(Key key);
  virtual void LetGoOfKey(Key key);
  // The same for a modifier, which repeats nothing itself.
  virtual void HoldKey(Modifier modifier);
  virtual void LetGoOfKey(Modifier modifier);

  void ClickDrawLines();
  // Both lines over their whole length at the given columns.
  bool ShowsLines(int redColumn, int blueColumn) const;
  bool WaitForLines(int redColumn, int blueColumn);

  // Covers a client area, uncovers it and waits until it shows `expected`
  // again: repainted by the program, or (where uncovering repaints
  // nothing) kept or put back by the platform. Button1 counts as it looks
  // meanwhile, with or without its focus mark.
  virtual bool ExposeAndWaitFor(const Rect& area, const RgbImage& expected) = 0;
  // Makes the platform repaint the whole client area, as happens to a
  // user's window (uncovered on X11, minimised and restored under Wine, a
  // lost canvas restored in a browser), and waits until it shows
  // `expected`, Button1 as above.
  virtual bool RepaintWholeWindowAndWaitFor(const RgbImage& expected) = 0;
  // Returns true once the program has handled every event sent before the
  // call and the client `quietArea`, which nothing the program draws
  // meanwhile reaches, shows `expected`; false if that does not happen in
  // time.
  virtual bool CatchUpShowing(const Rect& quietArea, const RgbImage& expected) = 0;
  // The same at a corner of Image1, showing what it shows now. Throws
  // std::runtime_error if the program does not catch up in time.
  void WaitUntilProgramCaughtUp();
  // The client area once the program has drawn everything it was given:
  // the same before and after a catch-up (the system's push button may
  // still be drawing itself let go when the program's own drawing shows).
  // Throws std::runtime_error if it does not settle in time.
  RgbImage SettledClient();

  // Whether the program still runs: its process, or (in a browser) the
  // page, with no JavaScript error escaped to it.
  virtual bool ProgramRunning() = 0;
  // The program's process, to stop and go on; none where it is a page.
  virtual std::optional<pid_t> ProgramProcess() { return std::nullopt; }
  // What the program reported, for a failure message: how it ended and
  // its standard error, or the page's escaped errors and boxes.
  virtual std::string ProgramReport() = 0;

 protected:
  // Polls `shown` until it holds, the program stops running, or kTimeout
  // passes.
  bool WaitWhileRunning(const std::function<bool()>& shown);
  // Waits until the client area shows the same before and after the
  // program catches up, and leaves that look in `settled`.
  bool WaitUntilSettled(RgbImage& settled);
  // Polls until the client `area` shows `expected` (Button1 as it is).
  bool WaitUntilShown(const Rect& area, const RgbImage& expected);
};

}  // namespace e2e
