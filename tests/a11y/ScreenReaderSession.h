#pragma once

#include <X11/X.h>

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Geometry.h"
#include "ProgramDesktop.h"
#include "RgbImage.h"
#include "TemporaryFile.h"
#include "VirtualDisplay.h"
#include "XConnection.h"

namespace a11y {

// Orca, Debian's screen reader, running headless as a user runs it, with
// every utterance captured: a virtual display, a session bus of its own
// that starts the accessibility bus on demand, speech-dispatcher whose one
// voice appends each utterance to a file, and Orca itself with its debug
// log. The programs it reads show their windows on that display (with
// openbox or no window manager) or on a headless Wayland compositor of the
// session's own; Orca keeps the X display for its own GTK either way, and
// hears the programs' keys from their bridge to the bus. The test
// process's own environment becomes the session's (as a desktop session's
// programs have it), so programs and AT-SPI clients started from it join
// the session. Orca runs once per user: the constructor first waits until
// no other Orca runs, and the destructor until its own has gone.
class ScreenReaderSession {
 public:
  enum class Desktop { XWithOpenbox, XWithoutWindowManager, Wayland };
  // Orca's keyboard layouts: the desktop one (the keypad's keys) and the
  // laptop one (Caps Lock as the Orca key, commands on the main keys).
  enum class KeyboardLayout { Desktop, Laptop };
  static constexpr std::chrono::milliseconds kTimeout{30000};

  // Returns once Orca has said that it is on; throws std::runtime_error
  // if it never does.
  explicit ScreenReaderSession(Desktop desktop, KeyboardLayout layout = KeyboardLayout::Desktop);
  ~ScreenReaderSession();
  ScreenReaderSession(const ScreenReaderSession&) = delete;
  ScreenReaderSession& operator=(const ScreenReaderSession&) = delete;

  // Starts the program on the desktop and waits until its top-level
  // window titled `title` is shown; throws std::runtime_error if it is
  // not. The first program started is the one ClientPixel looks at.
  void StartProgram(const std::string& executable, const std::string& title);
  // Starts a program with arguments (a browser and its page) without
  // waiting for a window of it.
  void Launch(const std::vector<std::string>& command);
  const std::string& ProgramTitle() const { return programTitle_; }

  // Hears and Heard look at what is said after this call only.
  void ForgetSpeech();
  // Waits until the utterances were heard, in this order (each one within
  // a line of speech; others may come between); false if not within
  // `timeout`.
  bool Hears(const std::vector<std::string>& utterances, std::chrono::milliseconds timeout = kTimeout);
  std::string Heard() const;
  // What Orca logged about keys and events, the program's standard error:
  // for failure messages.
  std::string Report() const;

  // One stroke of the key on the desktop, with the modifiers held.
  void TypeKey(KeySym key, const std::vector<KeySym>& modifiers = {});
  // Key strokes typed so far, each modifier held counted as one.
  std::size_t KeysTyped() const { return keysTyped_; }
  // The key releases Orca has finished with, as its log tells.
  std::size_t KeyReleasesOrcaHandled() const;
  // Gives the keyboard focus to the window, as a window manager does.
  void GiveFocus(const std::string& title);
  // A pixel of the program's window, in its client coordinates.
  e2e::Rgb ClientPixel(e2e::Point client);

 private:
  void WaitForNoOtherOrca();
  void StartBus();
  void StartSpeech();
  void StartOrca();
  void StopOrca();

  e2e::TemporaryFolder folder_{"screen-reader"};  // first made, last removed
  const std::string& dir_ = folder_.Path();
  size_t speechMark_ = 0;
  std::unique_ptr<e2e::VirtualDisplay> display_;
  std::unique_ptr<e2e::XConnection> connection_;
  std::unique_ptr<ProgramDesktop> desktop_;
  std::unique_ptr<e2e::TemporaryFile> busAddress_;
  std::unique_ptr<e2e::ChildProcess> bus_;
  std::unique_ptr<e2e::ChildProcess> speech_;
  std::unique_ptr<e2e::ChildProcess> orca_;  // `script`, which runs Orca on a pty
  std::unique_ptr<e2e::TemporaryFile> programErrors_;
  std::vector<std::unique_ptr<e2e::ChildProcess>> programs_;
  std::string programTitle_;
  std::size_t keysTyped_ = 0;
};

}  // namespace a11y
