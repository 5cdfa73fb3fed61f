#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Browser.h"
#include "Geometry.h"
#include "Keys.h"
#include "MouseButton.h"
#include "RgbImage.h"
#include "StaticServer.h"

namespace e2e {

// A page of the browser build opened in a browser of its own, served from
// its folder by the tests on 127.0.0.1, and the user's means on it: the
// pointer and keys in page coordinates (CSS pixels from the page's top
// left), the client canvas of the page's first top-level window read back
// pixel for pixel. Input commands return false when they made the page
// open a box, which keeps the page waiting until it is closed.
class WebPage {
 public:
  // The client canvas of the first top-level window.
  static constexpr char kClientCanvas[] = ".qs-window .qs-client > canvas.qs-surface";

  // Opens `pageFile` (a file of the build, such as build-web/index.html)
  // with `query` (such as "?fault=throw") and waits for its load event (or
  // a box it opens first).
  WebPage(const std::string& pageFile, const std::string& query, const BrowserOptions& options);

  Browser& Driver() { return browser_; }
  const StaticServer& Server() const { return server_; }
  StaticServer& Server() { return server_; }
  // Loads the page's address again and waits for its load event.
  void Reload();
  // Loads another page of the same server (such as "b/index.html"), which
  // Reload loads from then on.
  void GoTo(const std::string& path);

  // The client canvas' place on the page, once the page shows it.
  std::optional<Rect> ClientCanvas();
  // The same in CSS pixels as they are, and the canvas' own size in
  // client pixels: on a page narrower than the form the canvas is shown
  // scaled, and its place is fractional.
  struct CanvasPlace {
    double left = 0, top = 0, width = 0, height = 0;
    int pixelsWide = 0, pixelsHigh = 0;
  };
  std::optional<CanvasPlace> ClientCanvasPlace();
  // How many paints the program handled (the page's count).
  int Paints();
  // Pixels of the client canvas, `area` in its coordinates (which must lie
  // inside it): what the program drew, without elements over it.
  RgbImage ReadClientCanvas(const Rect& area);
  // The rest of the first top-level window's client area: the places of
  // its child windows (buttons, child canvases) on the page.
  std::vector<Rect> ClientChildren();
  // The viewport, in page coordinates.
  Rect Viewport();

  bool MovePointer(Point at);
  // To a place between CSS pixels: what a scaled page, a touch or a
  // high-resolution mouse gives.
  bool MovePointer(double x, double y);
  // Moves through the points with no wait between them: the browser merges
  // the moves of one frame into one event.
  void MovePointerAtOnce(const std::vector<Point>& path);
  bool PressButton(MouseButton button);
  bool ReleaseButton(MouseButton button);
  bool TypeKey(Key key, const std::vector<Modifier>& modifiers);
  // Returns once the page has drawn a frame and run a task after it: what
  // the page was sent before has been handled and drawn.
  void WaitForAFrame();

  // The page's troubles so far: a crash, errors that escaped to it, what it
  // wrote with console.error, the boxes it opened. Empty if none.
  std::string Troubles() const;

 private:
  bool Mouse(const char* type, const char* button, int clicks);
  bool Key(const char* type, const std::string& key, const std::string& code, int keyCode,
           const std::string& text, int modifiers);

  StaticServer server_;
  Browser browser_;
  std::string address_;
  double pointerX_ = 0, pointerY_ = 0;
  int heldButtons_ = 0;  // the DOM's mask: 1 left, 2 right, 4 middle
};

}  // namespace e2e
