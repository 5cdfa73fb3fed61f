#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "DevToolsPipe.h"
#include "Geometry.h"
#include "RgbImage.h"

namespace e2e {

// A box the page opened (alert, confirm, prompt) and the browser shows.
struct PageDialog {
  std::string type;
  std::string message;
};

// A device the page is shown on, as DevTools emulates it: the viewport in
// CSS pixels, its pixel ratio, a phone's or tablet's page handling and
// touch input.
struct DeviceEmulation {
  int width = 0;
  int height = 0;
  double deviceScaleFactor = 1;
  bool mobile = false;
  bool touch = false;
};

// What a browser started for a test is like.
struct BrowserOptions {
  int windowWidth = 1024;
  int windowHeight = 768;
  // CSS pixels per device pixel (--force-device-scale-factor).
  int deviceScaleFactor = 1;
  // Boxes the page opens: accepted at once (and remembered, see Dialogs())
  // or left open for the test to look at and close.
  enum class DialogHandling { AcceptAtOnce, LeaveOpen } dialogs = DialogHandling::AcceptAtOnce;
  // JavaScript that runs in every page before the page's own scripts.
  std::string scriptBeforePage;
  // Shown as on this device rather than in the browser's window.
  std::optional<DeviceEmulation> device;
};

// A message the page wrote to its console.
struct ConsoleMessage {
  std::string type;  // "log", "debug", "error", ...
  std::string text;
};

// Headless Chromium with one page, driven over the DevTools protocol. Every
// wait handles the events that come meanwhile: a box the page opens, a
// JavaScript error that escaped to the page, a crash of the page.
class Browser {
 public:
  // Generous: a first start of the browser, a busy machine.
  static constexpr std::chrono::milliseconds kTimeout{30000};

  // Starts /usr/bin/chromium and attaches to its page. Throws
  // std::runtime_error naming the problem.
  explicit Browser(const BrowserOptions& options = {});

  // Loads the page and waits for its load event, or a box it opens first.
  void Navigate(const std::string& url);

  // A command to the page; the reply's result. Throws std::runtime_error
  // for an error reply, no reply within kTimeout, a browser that ended, or
  // a box that keeps the page from answering.
  nlohmann::json Call(const std::string& method, const nlohmann::json& params = nlohmann::json::object());
  // The same for input: false when the input opened a box, which the
  // browser then waits for before it answers.
  bool CallUnlessABoxOpens(const std::string& method, const nlohmann::json& params);
  // Sends all the commands before it waits for any reply: the browser gets
  // them as fast as it reads them.
  void CallAtOnce(const std::string& method, const std::vector<nlohmann::json>& params);
  // The value of a JavaScript expression (a promise is awaited). Throws
  // std::runtime_error with the exception's text if it throws.
  nlohmann::json Evaluate(const std::string& expression);

  // The part of the page's viewport at `area` (CSS pixels), as shown.
  RgbImage Screenshot(const Rect& area);
  // The same in the screen's own pixels: device pixels, devicePixelRatio
  // of them to a CSS pixel.
  RgbImage DeviceScreenshot(const Rect& area);

  // Handles events for `time`, or until `done` holds.
  template <class Predicate>
  bool HandleEventsUntil(Predicate&& done, std::chrono::milliseconds time) {
    const auto deadline = std::chrono::steady_clock::now() + time;
    while (!done()) {
      const auto left = deadline - std::chrono::steady_clock::now();
      if (left <= decltype(left)::zero()) return false;
      HandleOneMessage(std::chrono::duration_cast<std::chrono::milliseconds>(left));
    }
    return true;
  }

  const std::optional<PageDialog>& OpenBox() const { return openBox_; }
  bool WaitForBox(std::chrono::milliseconds timeout = kTimeout);
  // Asks the browser to close the open box; it reports when it did.
  void CloseBox(bool accept = true);
  bool WaitUntilBoxesClosed(std::chrono::milliseconds timeout = kTimeout);
  // Every box the page opened so far.
  const std::vector<PageDialog>& Boxes() const { return boxes_; }
  // JavaScript exceptions that reached the page's top (Runtime.exceptionThrown).
  const std::vector<std::string>& UncaughtErrors() const { return uncaughtErrors_; }
  // What the page wrote with console.error.
  std::vector<std::string> ConsoleErrors() const;
  const std::vector<ConsoleMessage>& Console() const { return console_; }
  bool Crashed() const { return crashed_; }
  std::string BrowserErrors() const { return pipe_.BrowserErrors(); }

 private:
  int Send(const std::string& method, const nlohmann::json& params, bool toPage = true);
  // The reply's result; nothing if `untilABoxOpens` and a box opened first.
  std::optional<nlohmann::json> Await(int id, bool untilABoxOpens);
  // Waits at most `timeout` for one message and handles it.
  void HandleOneMessage(std::chrono::milliseconds timeout);
  void HandleEvent(const nlohmann::json& event);
  void AttachToPage();
  std::runtime_error Failure(const std::string& what) const;

  BrowserOptions options_;
  DevToolsPipe pipe_;
  std::string session_;
  int lastId_ = 0;
  std::map<int, std::string> methods_;  // of commands not answered yet
  std::map<int, nlohmann::json> replies_;
  std::optional<PageDialog> openBox_;
  std::vector<PageDialog> boxes_;
  std::vector<std::string> uncaughtErrors_;
  std::vector<ConsoleMessage> console_;
  std::size_t closedBoxes_ = 0;
  bool loaded_ = false;
  bool crashed_ = false;
};

}  // namespace e2e
