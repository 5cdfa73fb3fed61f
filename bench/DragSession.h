#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "DragRun.h"
#include "Environment.h"
#include "Geometry.h"
#include "RgbImage.h"
#include "Screen.h"
#include "TemporaryFile.h"
#include "UserInput.h"
#include "Windows.h"
#include "XConnection.h"

namespace bench {

// One drag subject on a display, from its start to its close: what every
// drag run does around the part it times. Client points are turned into
// root points by where the subject's client area shows on the root window.
class DragSession {
 public:
  static constexpr int kLineRow = 200;  // on both lines, inside the picture copy

  DragSession(const DragSubject& subject, e2e::Environment environment,
              const std::string& displayName, const e2e::Rect& clientOnRoot,
              const e2e::RgbImage& picture);

  // Starts the subject and waits until its first frame shows (its picture
  // at Image1's place and, if it has one, Button1's caption) and its window
  // is where it belongs; returns the milliseconds from exec to that frame.
  double StartAndWaitForFirstFrame();
  // Clicks "Draw Lines" if the subject needs it, presses on the red line
  // and drags it one step, to see the drag has begun.
  void GrabRedLine();
  // Asks the window to close, as a window manager's close button does, and
  // waits until the subject has ended.
  void Close();

  pid_t Pid() const { return process_->Pid(); }
  Window TopLevel() const { return window_; }
  Display* Connection() const { return connection_.Get(); }
  const e2e::Screen& Screen() const { return screen_; }
  e2e::UserInput& Input() { return input_; }
  e2e::Point Root(e2e::Point client) const { return client + clientOnRoot_.TopLeft(); }

  // Polls `done` every `interval` until it holds; throws a Failure when the
  // subject ends or a minute passes first.
  template <class Predicate, class Interval>
  void WaitFor(Predicate&& done, const std::string& what, Interval interval) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
      if (!process_->IsRunning()) throw Failure("ended before it would " + what);
      if (std::chrono::steady_clock::now() > deadline)
        throw Failure("did not " + what + " in time");
      std::this_thread::sleep_for(interval);
    }
  }
  // An error naming the subject, with its standard error so far.
  std::runtime_error Failure(const std::string& what) const;

 private:
  bool RedAt(int column) const;
  bool CaptionShows() const;

  const DragSubject& subject_;
  e2e::Environment environment_;
  e2e::Rect clientOnRoot_;
  const e2e::RgbImage& picture_;
  e2e::XConnection connection_;
  e2e::Screen screen_;
  e2e::Windows windows_;
  e2e::UserInput input_;
  e2e::TemporaryFile stderr_{"drag-subject-stderr"};
  std::unique_ptr<e2e::ChildProcess> process_;
  Window window_ = None;
};

}  // namespace bench
