/*
 * Runs the demo as a page in a browser, where the error box is the browser's alert. An open alert
 * blocks scripts, so each method that reads the page first makes sure no box is open, or uses what
 * the page noted on its console beforehand. WaitForForm stores the canvas rectangle that later
 * clicks need. With no process to watch, crashes and uncaught errors decide whether the program
 * still runs.
 */
#include "WebDemoSession.h"

#include <sstream>

#include "Platform.h"
#include "WaitUntil.h"

namespace layer {

namespace {

// Written by the script below and searched for by FormShown, which relies on the count following
// it after one space.
constexpr char kWindowsShownNote[] = "windows shown with the box:";

// The page cannot be read while its box is open, so just before a box
// opens the page notes on its console how many windows it shows.
e2e::BrowserOptions DemoBrowser() {
  e2e::BrowserOptions options;
  options.dialogs = e2e::BrowserOptions::DialogHandling::LeaveOpen;
  // Runs before the page's own scripts, so the program's calls to alert reach the wrapper. The
  // note must be written before the real alert is called, because that call returns only once the
  // box is closed.
  options.scriptBeforePage = std::string(
      "(() => { const alertOfThePage = window.alert;"
      " window.alert = function(message) {"
      "   const shown = [...document.querySelectorAll('.qs-window')]"
      "     .filter(w => getComputedStyle(w).display !== 'none').length;"
      "   console.debug('") + kWindowsShownNote + " ' + shown);"
      "   return alertOfThePage.call(window, message); }; })()";
  return options;
}

std::string Query(const std::string& fault) { return fault.empty() ? "" : "?fault=" + fault; }

}  // namespace

WebDemoSession::WebDemoSession(const std::string& fault)
    : page_(e2e::Platform::Web().WebPage({ERROR_BOX_DEMO, "", ERROR_BOX_DEMO_WEB}), Query(fault),
            DemoBrowser()) {}

void WebDemoSession::WaitForForm() {
  const bool shown = e2e::WaitUntil(
      [&] {
        // Ends the wait early when the form can no longer be expected; an open box is then turned
        // into a failure below. It also keeps the canvas from being read behind a box.
        if (page_.Driver().OpenBox() || !ProgramRunning()) return true;
        // A canvas alone is not enough: the form must also have painted at least once.
        return (client_ = page_.ClientCanvas()).has_value() && page_.Paints() > 0;
      },
      kTimeout);
  if (!shown || !client_ || page_.Driver().OpenBox()) throw Failure("showed no painted form");
}

void WebDemoSession::WaitForBox() {
  if (!page_.Driver().WaitForBox(kTimeout)) throw Failure("opened no box");
}

bool WebDemoSession::FormShown() {
  if (!page_.Driver().OpenBox())
    return page_.Driver()
               .Evaluate("[...document.querySelectorAll('.qs-window')]"
                         ".some(w => getComputedStyle(w).display !== 'none')")
               .get<bool>();
  const auto& console = page_.Driver().Console();
  // Searches from the newest message back, so the note belongs to the latest box. A note ending in
  // " 0" gives false, one ending in " 1" gives true.
  for (auto it = console.rbegin(); it != console.rend(); ++it)
    if (it->text.rfind(kWindowsShownNote, 0) == 0)
      return it->text != std::string(kWindowsShownNote) + " 0";
  throw Failure("left no note of its windows before its box opened");
}

e2e::Point WebDemoSession::ToPage(e2e::Point client) {
  if (!client_) throw std::logic_error("the form was not seen: WaitForForm first");
  return client + client_->TopLeft();
}

void WebDemoSession::Click(e2e::Point onPage) {
  // The release opens the box here: then the browser answers once it is closed.
  if (page_.MovePointer(onPage) && page_.PressButton(e2e::MouseButton::Left))
    page_.ReleaseButton(e2e::MouseButton::Left);
}

void WebDemoSession::ClickBoomButton() { Click(ToPage(kBoomButton.Centre())); }

bool WebDemoSession::FormPaintsMarkAt(e2e::Point client) {
  Click(ToPage(client));
  // The test for an open box comes first and short-circuits, so the canvas is not read while a box
  // blocks the page.
  return e2e::WaitUntil(
      [&] { return !page_.Driver().OpenBox() && page_.ReadClientCanvas({client.x, client.y, 1, 1}).At(0, 0) == kMark; },
      kTimeout);
}

std::string WebDemoSession::BoxTitle() {
  throw std::logic_error("the browser's box has no title of the program's");
}

bool WebDemoSession::BoxShowsText() {
  // False when no box is open, as in BoxStaysWithoutText, so the two are not opposites: without a
  // box both are false.
  return page_.Driver().OpenBox() && !page_.Driver().OpenBox()->message.empty();
}

bool WebDemoSession::BoxStaysWithoutText() {
  // The browser shows the alert's whole message at once.
  return page_.Driver().OpenBox() && page_.Driver().OpenBox()->message.empty();
}

bool WebDemoSession::BoxShowsErrorIcon() {
  throw std::logic_error("the browser's box has no icon");
}

// Escape passes false and every other way true, so Enter and Space act here just as the OK button
// does.
void WebDemoSession::CloseBox(CloseBy way) { page_.Driver().CloseBox(way != CloseBy::Escape); }

bool WebDemoSession::WaitUntilBoxGone() { return page_.Driver().WaitUntilBoxesClosed(kTimeout); }

bool WebDemoSession::ProgramRunning() {
  return !page_.Driver().Crashed() && page_.Driver().UncaughtErrors().empty();
}

::testing::AssertionResult WebDemoSession::EndsCleanly() {
  // The box has to be gone before anything else, since the checks that follow read the page.
  if (!WaitUntilBoxGone()) return ::testing::AssertionFailure() << "the box did not close";
  page_.WaitForAFrame();
  if (!ProgramRunning()) return ::testing::AssertionFailure() << page_.Troubles();
  if (FormShown()) return ::testing::AssertionFailure() << "the page shows a window";
  // Boxes that have closed still count, so the one box of the failed start-up makes exactly 1.
  if (page_.Driver().Boxes().size() != 1)
    return ::testing::AssertionFailure() << "the page opened another box; " << page_.Troubles();
  // The program has ended: the page says so rather than go on loading.
  std::string status;
  const bool said = e2e::WaitUntil(
      [&] {
        const auto text = page_.Driver().Evaluate(
            "(() => { const s = document.getElementById('qs-status'); return s ? s.innerText : ''; })()");
        // Kept outside the lambda so that a failure can quote the last text read; a missing status
        // element reads as "".
        status = text.is_string() ? text.get<std::string>() : "";
        return status.find("stopped while it was starting") != std::string::npos;
      },
      kTimeout);
  if (!said) return ::testing::AssertionFailure() << "the page says \"" << status << "\" after the box";
  return ::testing::AssertionSuccess();
}

// The page's counterpart of DemoFailure: it adds the page's troubles where that one adds exit
// status and standard error.
std::runtime_error WebDemoSession::Failure(const std::string& what) {
  std::ostringstream message;
  message << "the error box demo's page " << what << " within " << kTimeout.count() << " ms";
  const std::string troubles = page_.Troubles();
  if (!troubles.empty()) message << "; " << troubles;
  return std::runtime_error(message.str());
}

}  // namespace layer
