#include "WebSession.h"

#include <sstream>

#include "FormLayout.h"
#include "FormSession.h"
#include "WaitUntil.h"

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

void WebSession::AwaitForm() {
  std::optional<Rect> canvas;
  if (!WaitWhileRunning([&] { return (canvas = page_.ClientCanvas()).has_value(); }))
    throw StartFailure(std::string("showed a client canvas (") + WebPage::kClientCanvas + ")");
  origin_ = canvas->TopLeft();
  client_ = {0, 0, canvas->width, canvas->height};
  if (!WaitWhileRunning([this] { return Painted(); }))
    throw StartFailure("painted the form and Image1");
  RgbImage settled;
  if (!WaitUntilSettled(settled)) throw StartFailure("finished painting its window");
}

bool WebSession::Painted() {
  if (page_.Paints() == 0) return false;
  if (ClientPixel(kBackgroundSpot) != OnPlatform().buttonFace) return false;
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
  return page_.Viewport().MovedBy({-origin_.x, -origin_.y});
}

Rgb WebSession::ClientPixel(Point client) const {
  return page_.ReadClientCanvas({client.x, client.y, 1, 1}).At(0, 0);
}

RgbImage WebSession::LookOfClient(const Rect& area) {
  return page_.Driver().Screenshot(ToPage(area));
}

void WebSession::Expect(bool noBox, const char* what) {
  if (noBox) return;
  const std::string message = page_.Driver().OpenBox() ? page_.Driver().OpenBox()->message : "";
  throw std::runtime_error(std::string("the page opened a box (\"") + message + "\") on " + what);
}

void WebSession::MoveTo(Point client) { Expect(page_.MovePointer(ToPage(client)), "a move"); }

void WebSession::Press(MouseButton button) { Expect(page_.PressButton(button), "a press"); }

void WebSession::Release(MouseButton button) { Expect(page_.ReleaseButton(button), "a release"); }

void WebSession::FocusForm() { page_.Driver().Call("Page.bringToFront"); }

void WebSession::TypeKey(Key key, const std::vector<Modifier>& modifiers) {
  Expect(page_.TypeKey(key, modifiers), "a key stroke");
}

bool WebSession::ExposeAndWaitFor(const Rect& area, const RgbImage& expected) {
  const Rect onPage = ToPage(area);
  std::ostringstream script;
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
  page_.Driver().Evaluate(std::string("document.querySelector('") + WebPage::kClientCanvas +
                          "').dispatchEvent(new Event('contextrestored'))");
  return WaitUntilShown(client_, expected);
}

bool WebSession::CatchUpShowing(const Rect& quietArea, const RgbImage& expected) {
  page_.WaitForAFrame();
  return WaitUntilShown(quietArea, expected);
}

bool WebSession::ProgramRunning() {
  const Browser& browser = page_.Driver();
  return !browser.Crashed() && browser.UncaughtErrors().empty();
}

std::string WebSession::ProgramReport() { return page_.Troubles(); }

std::unique_ptr<ClientSession> StartClientSession(const ProgramFiles& program, const Platform& platform) {
  if (platform.kind == Platform::Kind::Web) return std::make_unique<WebSession>(program);
  return std::make_unique<FormSession>(program, platform);
}

}  // namespace e2e
