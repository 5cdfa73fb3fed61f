#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ClientSession.h"
#include "Platform.h"
#include "WebPage.h"

namespace e2e {

// The browser build's page in headless Chromium, with Form1 shown and
// painted: the client session in a browser. The client area is the main
// form's client canvas; its pixels are read from the canvas, what the user
// sees (Button1 is the page's own button, over the canvas) from a
// screenshot; input goes to the canvas' place on the page.
class WebSession : public ClientSession {
 public:
  // Throws std::runtime_error naming what is missing (the browser build,
  // the browser) or what the page did not do in time.
  explicit WebSession(const ProgramFiles& program, const BrowserOptions& options = {});

  WebPage& Page() { return page_; }
  // Loads the page again (from wherever the page now comes: the server,
  // or the site's offline copy) and waits for the form as at the start.
  void Reload();
  // Goes to another page of the same server and waits for the form there.
  void GoTo(const std::string& path);
  // Finds the client canvas' place on the page again: after the page was
  // laid out anew (turned, resized).
  void FindCanvas();
  // CSS pixels per client pixel: 1, or less where the page shows the
  // form scaled down to fit its width.
  double Scale() const { return scale_; }
  // The centre of a client pixel on the page, in CSS pixels.
  std::pair<double, double> CentreOnPage(Point client) const {
    return {left_ + (client.x + 0.5) * scale_, top_ + (client.y + 0.5) * scale_};
  }
  Point ToPage(Point client) const { return client + origin_; }
  Rect ToPage(const Rect& client) const { return client.MovedBy(origin_); }

  const Platform& OnPlatform() const override { return Platform::Web(); }
  const Rect& ClientArea() const override { return client_; }
  Rect ClientOnScreen() override { return ToPage(client_); }
  Rect ScreenInClient() override;
  std::vector<Rect> ChildWindowsOnScreen() override { return page_.ClientChildren(); }
  // The text of the frame's caption, which the page draws.
  std::string FormCaption() override;

  using ClientSession::CaptureClient;
  RgbImage CaptureClient(const Rect& area) const override { return page_.ReadClientCanvas(area); }
  Rgb ClientPixel(Point client) const override;
  RgbImage LookOfClient(const Rect& area) override;

  void MoveTo(Point client) override;
  void Press(MouseButton button) override;
  void Release(MouseButton button) override;
  void FocusForm() override;
  void TypeKey(Key key, const std::vector<Modifier>& modifiers = {}) override;

  // Covers the area with an element of the page and removes it again.
  bool ExposeAndWaitFor(const Rect& area, const RgbImage& expected) override;
  // What the browser asks of a canvas whose 2D context it restored.
  bool RepaintWholeWindowAndWaitFor(const RgbImage& expected) override;
  bool CatchUpShowing(const Rect& quietArea, const RgbImage& expected) override;

  bool ProgramRunning() override;
  std::string ProgramReport() override;

 private:
  void AwaitForm();
  bool Painted();
  std::runtime_error StartFailure(const std::string& awaited);
  // Input that opens a box is a fault of the program here.
  void Expect(bool noBox, const char* what);

  // Reading pixels is a command to the browser, also for a const look.
  mutable WebPage page_;
  Point origin_;
  double left_ = 0, top_ = 0, scale_ = 1;
  Rect client_;
};

// The program under test on the given platform: an X session, or the page
// in a browser.
std::unique_ptr<ClientSession> StartClientSession(const ProgramFiles& program,
                                                  const Platform& platform = Platform::Current());

}  // namespace e2e
