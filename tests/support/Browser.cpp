/*
 * Drives a headless Chromium over a pipe with JSON messages, for tests that load a page, evaluate
 * expressions in it and take screenshots. Each command gets its own id, and Await finds the reply
 * by that id while HandleOneMessage takes in whatever arrives first. Events in between update
 * shared state such as the open box, the load flag, the console lines and the crash flag, so that
 * state changes only while some call is reading the pipe. The constructor attaches to a page
 * before anything else, since page commands need its session. Failures are thrown as
 * std::runtime_error built by Failure.
 */
#include "Browser.h"

#include <sstream>
#include <stdexcept>

#include "Base64.h"
#include "PngReader.h"

using nlohmann::json;

namespace e2e {

namespace {

constexpr char kChromium[] = "/usr/bin/chromium";

std::vector<std::string> Flags(const BrowserOptions& options) {
  std::vector<std::string> flags{
      "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      // Else every input command waits for the next frame, 16.7 ms.
      "--disable-frame-rate-limit",
      "--window-size=" + std::to_string(options.windowWidth) + "," +
          std::to_string(options.windowHeight)};
  if (options.deviceScaleFactor != 1)
    flags.push_back("--force-device-scale-factor=" + std::to_string(options.deviceScaleFactor));
  return flags;
}

// Prefers the description, then the thrown value as JSON, then the general text. A thrown string
// therefore shows with its quotes.
std::string ExceptionText(const json& details) {
  if (details.contains("exception") && details["exception"].contains("description"))
    return details["exception"]["description"].get<std::string>();
  if (details.contains("exception") && details["exception"].contains("value"))
    return details["exception"]["value"].dump();
  return details.value("text", std::string("an exception"));
}

// Joins the arguments with single spaces. Strings go in without quotes, and the description comes
// before the dumped value, so console.log("a", 3) gives: a 3.
std::string ConsoleText(const json& arguments) {
  std::string text;
  for (const json& argument : arguments) {
    if (!text.empty()) text += ' ';
    if (argument.contains("value") && argument["value"].is_string())
      text += argument["value"].get<std::string>();
    else if (argument.contains("description"))
      text += argument["description"].get<std::string>();
    else if (argument.contains("value"))
      text += argument["value"].dump();
  }
  return text;
}

}  // namespace

Browser::Browser(const BrowserOptions& options)
    : options_(options), pipe_(kChromium, Flags(options)) {
  AttachToPage();
}

void Browser::AttachToPage() {
  // A page of our own: the browser's first tab may come a while after its
  // first answer, or not be listed at all.
  const std::string page =
      Call("Target.createTarget", {{"url", "about:blank"}})["targetId"].get<std::string>();
  // Commands and events of the page then travel on the same pipe, marked
  // with the session.
  const int attach = Send("Target.attachToTarget", {{"targetId", page}, {"flatten", true}}, false);
  // Until this assignment session_ is empty and commands go to the browser itself; from here on
  // Send marks them for the page by default.
  session_ = (*Await(attach, false))["sessionId"].get<std::string>();
  Call("Page.enable");
  if (options_.device) {
    const DeviceEmulation& device = *options_.device;
    Call("Emulation.setDeviceMetricsOverride", {{"width", device.width},
                                                {"height", device.height},
                                                {"deviceScaleFactor", device.deviceScaleFactor},
                                                {"mobile", device.mobile}});
    if (device.touch) Call("Emulation.setTouchEmulationEnabled", {{"enabled", true}, {"maxTouchPoints", 5}});
  }
  // Registered before any Navigate, because such a script runs only in documents created
  // afterwards.
  if (!options_.scriptBeforePage.empty())
    Call("Page.addScriptToEvaluateOnNewDocument", {{"source", options_.scriptBeforePage}});
  Call("Runtime.enable");
  Call("Inspector.enable");
  // The page counts as focused, as the one window on a desktop would.
  Call("Emulation.setFocusEmulationEnabled", {{"enabled", true}});
}

void Browser::Navigate(const std::string& url) {
  // Cleared before the command goes out: the load event may be handled while Call still waits for
  // the reply, and clearing it later would lose that event and run into the timeout.
  loaded_ = false;
  const json result = Call("Page.navigate", {{"url", url}});
  if (result.contains("errorText") && !result["errorText"].get<std::string>().empty())
    throw Failure("could not load " + url + ": " + result["errorText"].get<std::string>());
  // A box the page opens while it loads holds the load until it closes.
  if (!HandleEventsUntil([this] { return loaded_ || openBox_; }, kTimeout))
    throw Failure("did not finish loading " + url);
}

// Returns without waiting. The method's name is kept under the id so that Await can name the
// command in its errors.
int Browser::Send(const std::string& method, const json& params, bool toPage) {
  const int id = ++lastId_;
  json message{{"id", id}, {"method", method}, {"params", params}};
  if (toPage && !session_.empty()) message["sessionId"] = session_;
  pipe_.Send(message.dump());
  methods_[id] = method;
  return id;
}

json Browser::Call(const std::string& method, const json& params) {
  return *Await(Send(method, params), false);
}

// Sends every command before waiting for the first reply, so they don't cost one round trip each.
// Replies that come in early wait in replies_ until their id's turn.
void Browser::CallAtOnce(const std::string& method, const std::vector<json>& params) {
  std::vector<int> ids;
  for (const json& each : params) ids.push_back(Send(method, each));
  for (int id : ids) Await(id, false);
}

// False means a box opened before the reply came. The command is not cancelled; its reply may
// still arrive later and is then kept in replies_ unclaimed.
bool Browser::CallUnlessABoxOpens(const std::string& method, const json& params) {
  return Await(Send(method, params), true).has_value();
}

std::optional<json> Browser::Await(int id, bool untilABoxOpens) {
  // A copy, since HandleOneMessage erases the entry when the reply arrives, and the error text
  // below still needs the name.
  const std::string method = methods_[id];
  const auto deadline = std::chrono::steady_clock::now() + kTimeout;
  for (;;) {
    // Looked up before the box and crash checks, so a reply that has already arrived is returned
    // even if a box opened or the page crashed after it.
    const auto reply = replies_.find(id);
    if (reply != replies_.end()) {
      const json answer = std::move(reply->second);
      replies_.erase(reply);
      if (answer.contains("error"))
        throw Failure(method + " failed: " + answer["error"].value("message", answer["error"].dump()));
      return answer.value("result", json::object());
    }
    if (openBox_) {
      if (untilABoxOpens) return std::nullopt;
      throw Failure("cannot answer " + method + " while the page shows a box (\"" +
                    openBox_->message + "\")");
    }
    if (crashed_) throw Failure("the page crashed before it answered " + method);
    // Computed anew from the fixed deadline on each pass, so a stream of unrelated events can't
    // prolong the wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      throw Failure("did not answer " + method + " within " + std::to_string(kTimeout.count()) + " ms");
    HandleOneMessage(left);
  }
}

// Handles at most one message. A plain timeout returns silently and leaves the deadline to the
// caller; only a closed pipe throws.
void Browser::HandleOneMessage(std::chrono::milliseconds timeout) {
  std::string text;
  if (!pipe_.Receive(text, timeout)) {
    if (pipe_.Closed()) throw Failure("ended");
    return;
  }
  json message = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (message.is_discarded()) throw Failure("sent a message that is not JSON: " + text.substr(0, 200));
  if (message.contains("id")) {
    const int id = message["id"].get<int>();
    methods_.erase(id);
    replies_[id] = std::move(message);
    // Input answered only after a box closed, long after anybody waited.
    if (replies_.size() > 64) replies_.erase(replies_.begin());
    return;
  }
  HandleEvent(message);
}

void Browser::HandleEvent(const json& event) {
  const std::string method = event.value("method", "");
  const json& params = event.contains("params") ? event["params"] : json::object();
  if (method == "Page.javascriptDialogOpening") {
    PageDialog box{params.value("type", ""), params.value("message", "")};
    boxes_.push_back(box);
    // Set before CloseBox, which throws when no box is open. With AcceptAtOnce it is empty again
    // on return, so Await never sees the box and goes on waiting for its reply.
    openBox_ = box;
    if (options_.dialogs == BrowserOptions::DialogHandling::AcceptAtOnce) CloseBox(true);
  } else if (method == "Page.javascriptDialogClosed") {
    openBox_.reset();
    ++closedBoxes_;
  } else if (method == "Page.loadEventFired") {
    loaded_ = true;
  } else if (method == "Runtime.exceptionThrown") {
    uncaughtErrors_.push_back(ExceptionText(params["exceptionDetails"]));
  } else if (method == "Runtime.consoleAPICalled") {
    console_.push_back({params.value("type", ""), ConsoleText(params["args"])});
  } else if (method == "Inspector.targetCrashed" || method == "Target.targetCrashed") {
    crashed_ = true;
  }
}

// Sees only boxes that stay open: one accepted at once is recorded in boxes_ but is gone before
// the condition is tested.
bool Browser::WaitForBox(std::chrono::milliseconds timeout) {
  return HandleEventsUntil([this] { return openBox_.has_value(); }, timeout);
}

// Compares counts because CloseBox empties openBox_ before the browser has confirmed the closing.
// With two boxes opened and one closing reported, 1 is not 2 and the wait goes on.
bool Browser::WaitUntilBoxesClosed(std::chrono::milliseconds timeout) {
  return HandleEventsUntil([this] { return closedBoxes_ == boxes_.size(); }, timeout);
}

std::vector<std::string> Browser::ConsoleErrors() const {
  std::vector<std::string> errors;
  for (const ConsoleMessage& message : console_)
    if (message.type == "error") errors.push_back(message.text);
  return errors;
}

void Browser::CloseBox(bool accept) {
  if (!openBox_) throw Failure("shows no box to close");
  // Not awaited: the page answers once the box is gone, and the closing is
  // reported as an event.
  Send("Page.handleJavaScriptDialog", {{"accept", accept}});
  // Emptied without waiting for the event, so that the next Await doesn't take the box for one
  // still open.
  openBox_.reset();
}

// A promise is awaited and its settled value returned; a rejection throws like any exception. A
// result without a value, such as undefined, comes back as JSON null.
json Browser::Evaluate(const std::string& expression) {
  const json result = Call("Runtime.evaluate", {{"expression", expression},
                                                {"returnByValue", true},
                                                {"awaitPromise", true}});
  if (result.contains("exceptionDetails"))
    throw Failure("threw " + ExceptionText(result["exceptionDetails"]) + " evaluating " +
                  expression.substr(0, 200));
  return result["result"].value("value", json());
}

// The scale cancels the device scale factor, giving one image pixel per page pixel: at factor 2 an
// area of 300x200 is scaled by 0.5 and comes out as 300x200, not 600x400. The emulated device's
// factor takes precedence over the browser's own.
RgbImage Browser::Screenshot(const Rect& area) {
  const json clip{{"x", area.x}, {"y", area.y}, {"width", area.width}, {"height", area.height},
                  {"scale", 1.0 / (options_.device ? options_.device->deviceScaleFactor
                                                    : options_.deviceScaleFactor)}};
  const json shot = Call("Page.captureScreenshot", {{"format", "png"}, {"clip", clip}});
  const RgbImage image = ReadPng(DecodeBase64(shot["data"].get<std::string>()));
  if (image.Width() != area.width || image.Height() != area.height) {
    std::ostringstream message;
    message << "took a screenshot of " << image.Width() << "x" << image.Height()
            << " pixels for " << area;
    throw Failure(message.str());
  }
  return image;
}

// Keeps the device's own pixels: at factor 2 an area of 300x200 gives 600x400, so the size is not
// checked against the area.
RgbImage Browser::DeviceScreenshot(const Rect& area) {
  const json clip{{"x", area.x}, {"y", area.y}, {"width", area.width}, {"height", area.height}, {"scale", 1.0}};
  const json shot = Call("Page.captureScreenshot", {{"format", "png"}, {"clip", clip}});
  return ReadPng(DecodeBase64(shot["data"].get<std::string>()));
}

// Builds the exception and leaves the throwing to the caller. Standard error is added only once
// the pipe has closed, when it may tell why the browser ended.
std::runtime_error Browser::Failure(const std::string& what) const {
  std::string message = "the browser " + what;
  const std::string errors = pipe_.BrowserErrors();
  if (pipe_.Closed() && !errors.empty()) message += "; its standard error:\n" + errors;
  return std::runtime_error(message);
}

}  // namespace e2e
