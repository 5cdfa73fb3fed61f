/*
 * Drives one browser page through protocol calls: it loads the page from the local server, sends
 * pointer and key events, and reads layout and canvas pixels back by evaluating scripts. The
 * pointer's position and held buttons are remembered here, since each mouse event must state them;
 * a press, release or wheel turn therefore happens where the last move left the pointer. Single
 * input events report false when a box opened, and callers pass that up. Scripts that need the
 * canvas answer with null, an empty list or a string when it is missing, and the C++ side goes by
 * the JSON type.
 */
#include "WebPage.h"

#include <cmath>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "Base64.h"

using nlohmann::json;

namespace e2e {

namespace {

std::string FolderOf(const std::string& file) {
  return std::filesystem::path(file).parent_path().string();
}

std::string NameOf(const std::string& file) {
  return std::filesystem::path(file).filename().string();
}

// The wheel directions have no bit, so they never count as held.
int MaskOf(MouseButton button) {
  switch (button) {
    case MouseButton::Left: return 1;
    case MouseButton::Right: return 2;
    case MouseButton::Middle: return 4;
    default: return 0;
  }
}

const char* NameOf(MouseButton button) {
  switch (button) {
    case MouseButton::Left: return "left";
    case MouseButton::Right: return "right";
    case MouseButton::Middle: return "middle";
    default: return "none";
  }
}

// The button a move reports while buttons are held, as a mouse does.
const char* HeldButtonName(int held) {
  // The order decides when several buttons are held: a mask of 6, right and middle, reports
  // "right".
  if (held & 1) return "left";
  if (held & 2) return "right";
  if (held & 4) return "middle";
  return "none";
}

Rect RectOf(const json& box) {
  // Expects left, top, width and height in that order. Each is rounded by itself, halves away from
  // zero: a left of 10.5 becomes 11 and a width of 20.4 becomes 20, so the right edge can differ
  // from the rounded true one.
  return {int(std::lround(box[0].get<double>())), int(std::lround(box[1].get<double>())),
          int(std::lround(box[2].get<double>())), int(std::lround(box[3].get<double>()))};
}

// What a key event says about its key. An empty text marks a key that types no character, and
// TypeKey chooses the kind of keydown by it.
struct KeyDescription {
  std::string key, code;
  int keyCode;
  std::string text;
};

KeyDescription Describe(Key key) {
  switch (key) {
    // Enter's text is a carriage return, character 13, as a browser's keypress for Enter carries
    // it, not a newline.
    case Key::Enter: return {"Enter", "Enter", 13, "\r"};
    case Key::Space: return {" ", "Space", 32, " "};
    case Key::Escape: return {"Escape", "Escape", 27, ""};
    case Key::Tab: return {"Tab", "Tab", 9, ""};
  }
  throw std::invalid_argument("no such key");
}

KeyDescription Describe(Modifier modifier) {
  switch (modifier) {
    case Modifier::Control: return {"Control", "ControlLeft", 17, ""};
    case Modifier::Shift: return {"Shift", "ShiftLeft", 16, ""};
    case Modifier::Alt: return {"Alt", "AltLeft", 18, ""};
  }
  throw std::invalid_argument("no such modifier");
}

// The protocol's modifier bits: Alt 1, Ctrl 2, Meta 4, Shift 8.
int BitOf(Modifier modifier) {
  switch (modifier) {
    case Modifier::Alt: return 1;
    case Modifier::Control: return 2;
    case Modifier::Shift: return 8;
  }
  return 0;
}

}  // namespace

// For build-web/index.html with ?fault=throw, the server serves build-web and the browser opens
// index.html?fault=throw. The server is declared before the browser, so it is up first and is
// destroyed after it.
WebPage::WebPage(const std::string& pageFile, const std::string& query, const BrowserOptions& options)
    : server_(FolderOf(pageFile)), browser_(options), address_(NameOf(pageFile) + query) {
  browser_.Navigate(server_.Url(address_));
}

void WebPage::Reload() { browser_.Navigate(server_.Url(address_)); }

// The whole address is replaced, so the query given to the constructor is not carried over to the
// new page.
void WebPage::GoTo(const std::string& path) {
  address_ = path;
  Reload();
}

std::optional<WebPage::CanvasPlace> WebPage::ClientCanvasPlace() {
  // The bounding rectangle is the size shown on the page, while c.width and c.height are the
  // canvas' own bitmap size. A bitmap 640 wide shown 320 wide is thus at scale 0.5. Nothing is
  // rounded, unlike in ClientCanvas.
  const json place = browser_.Evaluate(std::string("(() => { const c = document.querySelector('") +
                                       kClientCanvas +
                                       "'); if (!c) return null; const r = c.getBoundingClientRect();"
                                       " return [r.left, r.top, r.width, r.height, c.width, c.height]; })()");
  if (place.is_null()) return std::nullopt;
  return CanvasPlace{place[0].get<double>(), place[1].get<double>(), place[2].get<double>(),
                     place[3].get<double>(), place[4].get<int>(),    place[5].get<int>()};
}

std::optional<Rect> WebPage::ClientCanvas() {
  const json box = browser_.Evaluate(std::string("(() => { const c = document.querySelector('") +
                                     kClientCanvas +
                                     "'); if (!c) return null; const r = c.getBoundingClientRect();"
                                     " return [r.left, r.top, r.width, r.height]; })()");
  if (box.is_null()) return std::nullopt;
  return RectOf(box);
}

int WebPage::Paints() {
  // A missing count reads as 0. Text that is no number gives NaN, which JSON cannot hold as a
  // number, so the type is checked before it is converted.
  const json paints = browser_.Evaluate("Number(document.documentElement.dataset.qsPaints || 0)");
  return paints.is_number() ? paints.get<int>() : 0;
}

RgbImage WebPage::ReadClientCanvas(const Rect& area) {
  // getImageData gives four bytes a pixel and the script drops the alpha: a 2 x 1 area reads 8
  // bytes and sends 6. The string is built in runs of 8190 bytes because one call with all of them
  // as arguments could exceed the engine's limit. The bounds are checked first since getImageData
  // gives transparent black outside the canvas instead of failing.
  std::ostringstream script;
  // RGB bytes as base64: a whole client area is a megabyte, not ten of JSON.
  script << "(() => { const c = document.querySelector('" << kClientCanvas << "');"
         << " if (!c) return 'no canvas';"
         << " const x = " << area.x << ", y = " << area.y << ", w = " << area.width
         << ", h = " << area.height << ";"
         << " if (x < 0 || y < 0 || x + w > c.width || y + h > c.height)"
         << "   return 'outside the ' + c.width + 'x' + c.height + ' canvas';"
         << " const d = c.getContext('2d').getImageData(x, y, w, h).data;"
         << " const rgb = new Uint8Array(w * h * 3);"
         << " for (let i = 0, j = 0; i < d.length; i += 4, j += 3) {"
         << "   rgb[j] = d[i]; rgb[j + 1] = d[i + 1]; rgb[j + 2] = d[i + 2]; }"
         << " let s = '';"
         << " for (let i = 0; i < rgb.length; i += 8190)"
         << "   s += String.fromCharCode.apply(null, rgb.subarray(i, i + 8190));"
         << " return [btoa(s)]; })()";
  const json answer = browser_.Evaluate(script.str());
  // Pixels come wrapped in an array because they are a string too: a bare string is then free to
  // carry the reason for a failure.
  if (!answer.is_array()) {
    std::ostringstream message;
    message << "cannot read the client canvas at " << area << ": "
            << (answer.is_string() ? answer.get<std::string>() : answer.dump());
    throw std::out_of_range(message.str());
  }
  const std::string bytes = DecodeBase64(answer[0].get<std::string>());
  RgbImage image(area.width, area.height);
  // Rows run from the top, three bytes a pixel: in an area 10 wide, the pixel at (2, 1) starts at
  // byte 36.
  std::size_t at = 0;
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x, at += 3)
      image.Set(x, y, {std::uint8_t(bytes[at]), std::uint8_t(bytes[at + 1]), std::uint8_t(bytes[at + 2])});
  return image;
}

std::vector<Rect> WebPage::ClientChildren() {
  // Only direct siblings of the canvas are looked at, and hidden ones are left out. The canvas has
  // to be excluded by identity because it matches .qs-surface itself.
  const json boxes = browser_.Evaluate(
      std::string("(() => { const c = document.querySelector('") + kClientCanvas +
      "'); if (!c) return [];"
      " return [...c.parentElement.children]"
      "   .filter(e => e !== c && e.matches('.qs-button, .qs-surface') && getComputedStyle(e).display !== 'none')"
      "   .map(e => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });"
      " })()");
  std::vector<Rect> places;
  for (const json& box : boxes) places.push_back(RectOf(box));
  return places;
}

Rect WebPage::Viewport() {
  const json size = browser_.Evaluate("[window.innerWidth, window.innerHeight]");
  return {0, 0, size[0].get<int>(), size[1].get<int>()};
}

// Sends the pointer's state as the fields hold it, so callers must update the position and
// heldButtons_ before they call.
bool WebPage::Mouse(const char* type, const char* button, int clicks) {
  return browser_.CallUnlessABoxOpens(
      "Input.dispatchMouseEvent", {{"type", type},
                                   {"x", pointerX_},
                                   {"y", pointerY_},
                                   {"button", button},
                                   // Chromium takes the held buttons from here alone.
                                   {"buttons", heldButtons_},
                                   {"clickCount", clicks},
                                   {"pointerType", "mouse"}});
}

bool WebPage::MovePointer(Point at) { return MovePointer(at.x, at.y); }

bool WebPage::MovePointer(double x, double y) {
  pointerX_ = x;
  pointerY_ = y;
  return Mouse("mouseMoved", HeldButtonName(heldButtons_), 0);
}

void WebPage::MovePointerAtOnce(const std::vector<Point>& path) {
  std::vector<json> moves;
  for (Point at : path)
    moves.push_back({{"type", "mouseMoved"}, {"x", at.x}, {"y", at.y},
                     {"button", HeldButtonName(heldButtons_)}, {"buttons", heldButtons_},
                     {"pointerType", "mouse"}});
  // The last point becomes the pointer's place, so a press that follows lands there. An empty path
  // leaves the pointer where it was.
  if (!path.empty()) pointerX_ = path.back().x, pointerY_ = path.back().y;
  browser_.CallAtOnce("Input.dispatchMouseEvent", moves);
}

bool WebPage::PressButton(MouseButton button) {
  // A wheel turn is a single event at the pointer, and a negative deltaY turns it up. It leaves
  // heldButtons_ alone.
  if (button == MouseButton::WheelUp || button == MouseButton::WheelDown)
    return browser_.CallUnlessABoxOpens(
        "Input.dispatchMouseEvent",
        {{"type", "mouseWheel"}, {"x", pointerX_}, {"y", pointerY_}, {"deltaX", 0},
         {"deltaY", button == MouseButton::WheelUp ? -100 : 100}, {"buttons", heldButtons_}});
  // The mask changes before the event is sent, as a mousedown already counts its own button:
  // pressing right while left is held sends 3.
  heldButtons_ |= MaskOf(button);
  return Mouse("mousePressed", NameOf(button), 1);
}

bool WebPage::ReleaseButton(MouseButton button) {
  // A wheel turn is over once made.
  if (button == MouseButton::WheelUp || button == MouseButton::WheelDown) return true;
  // A mouseup no longer counts its button, so the bit goes first: releasing right from a mask of 3
  // sends 1.
  heldButtons_ &= ~MaskOf(button);
  return Mouse("mouseReleased", NameOf(button), 1);
}

bool WebPage::Key(const char* type, const std::string& key, const std::string& code, int keyCode,
                  const std::string& text, int modifiers) {
  json event{{"type", type},
             {"key", key},
             {"code", code},
             {"windowsVirtualKeyCode", keyCode},
             {"nativeVirtualKeyCode", keyCode},
             {"modifiers", modifiers}};
  if (!text.empty()) event["text"] = text, event["unmodifiedText"] = text;
  return browser_.CallUnlessABoxOpens("Input.dispatchKeyEvent", event);
}

// Stops at the first event that opens a box and sends none of the rest, so after a false result
// keys that went down before it have not been let go.
bool WebPage::TypeKey(e2e::Key key, const std::vector<Modifier>& modifiers) {
  int held = 0;
  for (Modifier modifier : modifiers) {
    const KeyDescription down = Describe(modifier);
    // A modifier's own keydown already carries its bit, and its keyup below no longer does.
    // Control then Shift sends 2 and 10, the key itself 10, and the releases 2 and 0.
    held |= BitOf(modifier);
    if (!Key("rawKeyDown", down.key, down.code, down.keyCode, "", held)) return false;
  }
  const KeyDescription stroke = Describe(key);
  // A key with text is a keydown and a keypress, as typing makes them.
  if (!Key(stroke.text.empty() ? "rawKeyDown" : "keyDown", stroke.key, stroke.code, stroke.keyCode,
           stroke.text, held))
    return false;
  if (!Key("keyUp", stroke.key, stroke.code, stroke.keyCode, "", held)) return false;
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) {
    const KeyDescription up = Describe(*it);
    held &= ~BitOf(*it);
    if (!Key("keyUp", up.key, up.code, up.keyCode, "", held)) return false;
  }
  return true;
}

void WebPage::WaitForAFrame() {
  // Animation frame callbacks run before the frame is drawn; the timeout set inside one puts the
  // answer in a later task.
  browser_.Evaluate(
      "new Promise(done => requestAnimationFrame(() => setTimeout(() => done(true), 0)))");
}

std::string WebPage::Troubles() const {
  // Entries are grouped by kind, not by time, and each ends with a line break. With no trouble the
  // text stays empty, which callers can test for.
  std::ostringstream troubles;
  if (browser_.Crashed()) troubles << "The page crashed.\n";
  for (const std::string& error : browser_.UncaughtErrors())
    troubles << "An error escaped to the page: " << error << "\n";
  for (const std::string& error : browser_.ConsoleErrors())
    troubles << "The page wrote to console.error: " << error << "\n";
  for (const PageDialog& box : browser_.Boxes())
    troubles << "The page showed " << (box.type.empty() ? "a box" : "an " + box.type + " box")
             << ": \"" << box.message << "\"\n";
  return troubles.str();
}

}  // namespace e2e
