/*
 * Runs a client session on the browser build, placing client pixels on the page by the canvas'
 * position and scale. Construction, Reload and GoTo each end in AwaitForm, which measures the
 * canvas afresh and then waits until the form is painted and still; before that, the stored place
 * may belong to the earlier page. ClientPixel reads the canvas itself, while LookOfClient takes a
 * screenshot that includes elements over it. Moves, presses, releases and key strokes throw if
 * they make the page open a box. The function at the end chooses the session class for a platform.
 */
#include "WebSession.h"

#include <cmath>
#include <sstream>

#include "FormLayout.h"
#include "FormSession.h"
#include "WaitUntil.h"
#include "WaylandSession.h"

namespace e2e {

namespace {

constexpr Point kBackgroundSpot{10, 10};
// A canvas nothing drew on reads as transparent black.
constexpr Rgb kUnpainted{0, 0, 0};

}  // namespace

WebSession::WebSession(const ProgramFiles& program, const BrowserOptions& options)
    : page_(Platform::Web().WebPage(program), "", options) {
  AwaitForm();
}

void WebSession::Reload() {
  page_.Reload();
  AwaitForm();
}

void WebSession::GoTo(const std::string& path) {
  page_.GoTo(path);
  AwaitForm();
}

void WebSession::AwaitForm() {
  // The canvas must be found first, because its place and size are the basis for everything done
  // in client coordinates afterwards.
  FindCanvas();
  if (!WaitWhileRunning([this] { return Painted(); }))
    throw StartFailure("painted the form and Image1");
  RgbImage settled;
  if (!WaitUntilSettled(settled)) throw StartFailure("finished painting its window");
}

void WebSession::FindCanvas() {
  std::optional<WebPage::CanvasPlace> canvas;
  // A canvas that exists but has width 0 has no layout yet, so the wait goes on.
  if (!WaitWhileRunning([&] { return (canvas = page_.ClientCanvasPlace()).has_value() && canvas->width > 0; }))
    throw StartFailure(std::string("showed a client canvas (") + WebPage::kClientCanvas + ")");
  left_ = canvas->left;
  top_ = canvas->top;
  // A canvas of 800 pixels shown 400 wide gives 0.5. One without pixels gets 1, which avoids
  // dividing by zero.
  scale_ = canvas->pixelsWide > 0 ? canvas->width / canvas->pixelsWide : 1;
  // The rounded origin serves whole-pixel coordinates; left_ and top_ keep the fractions that a
  // scaled page can have.
  origin_ = {int(std::lround(left_)), int(std::lround(top_))};
  // The client area is the canvas' own pixels, whatever the scale it is shown at.
  client_ = {0, 0, canvas->pixelsWide, canvas->pixelsHigh};
}

bool WebSession::Painted() {
  // The page's own count is checked first, so no pixels are read before the program has handled a
  // paint.
  if (page_.Paints() == 0) return false;
  if (ClientPixel(kBackgroundSpot) != OnPlatform().buttonFace) return false;
  // Neither the form's background nor untouched canvas proves that Image1 was drawn, so a pixel of
  // some third colour is needed.
  for (Rgb pixel : CaptureClient(form::kImage1).Pixels())
    if (pixel != OnPlatform().buttonFace && pixel != kUnpainted) return true;
  return false;
}

std::runtime_error WebSession::StartFailure(const std::string& awaited) {
  std::ostringstream message;
  message << "the page had not " << awaited << " after " << kTimeout.count() << " ms";
  const std::string troubles = page_.Troubles();
  if (!troubles.empty()) message << "; " << troubles;
  return std::runtime_error(message.str());
}

std::string WebSession::FormCaption() {
  const auto caption = page_.Driver().Evaluate(
      "(() => { const c = document.querySelector('.qs-window .qs-caption');"
      " return c ? c.textContent.trim() : null; })()");
  return caption.is_string() ? caption.get<std::string>() : "(no caption)";
}

Rect WebSession::ScreenInClient() {
  // With the canvas at (8, 40) on the page, the viewport starts at (-8, -40) in client
  // coordinates.
  return page_.Viewport().MovedBy({-origin_.x, -origin_.y});
}

Rgb WebSession::ClientPixel(Point client) const {
  return page_.ReadClientCanvas({client.x, client.y, 1, 1}).At(0, 0);
}

RgbImage WebSession::LookOfClient(const Rect& area) {
  return page_.Driver().Screenshot(ToPage(area));
}

// Takes the result of a WebPage input command. The box may have no open entry by the time it is
// asked for, and the message is then left empty.
void WebSession::Expect(bool noBox, const char* what) {
  if (noBox) return;
  const std::string message = page_.Driver().OpenBox() ? page_.Driver().OpenBox()->message : "";
  throw std::runtime_error(std::string("the page opened a box (\"") + message + "\") on " + what);
}

void WebSession::MoveTo(Point client) {
  // On a scaled page the middle of a client pixel can lie between CSS pixels, hence the fractional
  // move. At scale 0.5, client pixel 11 spans 5.5 to 6 from the canvas' left edge, with its middle
  // at 5.75.
  if (scale_ == 1) return Expect(page_.MovePointer(ToPage(client)), "a move");
  const auto [x, y] = CentreOnPage(client);
  Expect(page_.MovePointer(x, y), "a move");
}

void WebSession::Press(MouseButton button) { Expect(page_.PressButton(button), "a press"); }

void WebSession::Release(MouseButton button) { Expect(page_.ReleaseButton(button), "a release"); }

void WebSession::FocusForm() { page_.Driver().Call("Page.bringToFront"); }

void WebSession::TypeKey(Key key, const std::vector<Modifier>& modifiers) {
  Expect(page_.TypeKey(key, modifiers), "a key stroke");
}

bool WebSession::ExposeAndWaitFor(const Rect& area, const RgbImage& expected) {
  const Rect onPage = ToPage(area);
  std::ostringstream script;
  // Two nested animation frames are needed: the first callback runs before the frame with the
  // cover is drawn, the second only in the frame after it. Removing the cover in the first would
  // mean that it was never shown.
  script << "(() => { const cover = document.createElement('div');"
         << " cover.style.cssText = 'position:absolute;z-index:2147483647;background:#000;left:"
         << onPage.x << "px;top:" << onPage.y << "px;width:" << onPage.width
         << "px;height:" << onPage.height << "px';"
         << " document.body.appendChild(cover);"
         << " return new Promise(done => requestAnimationFrame(() => requestAnimationFrame(() => {"
         << "   cover.remove(); done(true); }))); })()";
  page_.Driver().Evaluate(script.str());
  return WaitUntilShown(area, expected);
}

bool WebSession::RepaintWholeWindowAndWaitFor(const RgbImage& expected) {
  // A browser fires contextrestored when a canvas has its context back but has lost its contents;
  // sending it by hand asks the page to draw again. The canvas must exist, as the script does not
  // test for null.
  page_.Driver().Evaluate(std::string("document.querySelector('") + WebPage::kClientCanvas +
                          "').dispatchEvent(new Event('contextrestored'))");
  return WaitUntilShown(client_, expected);
}

bool WebSession::CatchUpShowing(const Rect& quietArea, const RgbImage& expected) {
  // The area may show the expected pixels from before, so the page first gets a frame to handle
  // what it was sent; otherwise the comparison could succeed too early.
  page_.WaitForAFrame();
  return WaitUntilShown(quietArea, expected);
}

bool WebSession::ProgramRunning() {
  const Browser& browser = page_.Driver();
  // An uncaught error counts as the program's end even though the page itself lives on.
  return !browser.Crashed() && browser.UncaughtErrors().empty();
}

std::string WebSession::ProgramReport() { return page_.Troubles(); }

std::unique_ptr<ClientSession> StartClientSession(const ProgramFiles& program, const Platform& platform) {
  if (platform.kind == Platform::Kind::Web) return std::make_unique<WebSession>(program);
  if (platform.kind == Platform::Kind::Wayland) return std::make_unique<WaylandSession>(program);
  // Any kind other than Web and Wayland comes here, and this is the one session that is handed the
  // platform.
  return std::make_unique<FormSession>(program, platform);
}

}  // namespace e2e
