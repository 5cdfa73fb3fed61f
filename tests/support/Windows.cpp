/*
 * Walks the X window tree to find windows of other clients by name, and asks the server for their
 * place, children and text properties. Such a window can vanish between two requests, so the
 * queries run under an XErrorTrap, which records the protocol error. The searches and IsOnScreen
 * turn that error into "not there"; the other readers throw a WindowError.
 */
#include "Windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <sstream>
#include <stdexcept>

#include "WaitUntil.h"
#include "XConnection.h"

namespace e2e {

Windows::Windows(Display* display) : display_(display) {}

std::optional<Window> Windows::FindTopLevel(const std::string& name) {
  // The tree can change while it is walked; an error just means "not yet".
  XErrorTrap trap(display_);
  const auto found = FindViewableNamed(DefaultRootWindow(display_), name);
  // One window vanishing anywhere in the walk discards even a match already found; WaitForTopLevel
  // simply tries again at its next poll.
  if (trap.Failed()) return std::nullopt;
  return found;
}

Window Windows::WaitForTopLevel(const std::string& name, std::chrono::milliseconds timeout) {
  std::optional<Window> found;
  WaitUntil([&] { return (found = FindTopLevel(name)).has_value(); }, timeout);
  if (!found)
    throw std::runtime_error("no window named \"" + name + "\" appeared within " +
                             std::to_string(timeout.count()) + " ms");
  return *found;
}

// Depth first: a child is tested before its own subtree, and the first match wins. `from` itself
// is never tested. It sets no trap, so it relies on the one FindTopLevel holds.
std::optional<Window> Windows::FindViewableNamed(Window from, const std::string& name) {
  Window root, parent;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, from, &root, &parent, &children, &count)) return std::nullopt;
  // Copied so that Xlib's array is freed before the recursion and the early returns below.
  std::vector<Window> list(children, children + count);
  if (children) XFree(children);
  for (Window child : list) {
    char* childName = nullptr;
    const bool named = XFetchName(display_, child, &childName) && childName;
    const bool matches = named && name == childName;
    if (childName) XFree(childName);
    XWindowAttributes attributes;
    // A window with the right name that is not yet viewable is passed over, but the windows below
    // it are still searched.
    if (matches && XGetWindowAttributes(display_, child, &attributes) &&
        attributes.map_state == IsViewable)
      return child;
    if (auto below = FindViewableNamed(child, name)) return below;
  }
  return std::nullopt;
}

Rect Windows::Geometry(Window window) {
  XErrorTrap trap(display_);
  XWindowAttributes attributes{};
  int rootX = 0, rootY = 0;
  Window ignored;
  XGetWindowAttributes(display_, window, &attributes);
  // The window's own corner (0, 0) expressed in root coordinates; the x and y in the attributes
  // are relative to the parent.
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &rootX, &rootY,
                        &ignored);
  if (trap.Failed()) throw WindowError(window, "cannot read its geometry");
  return {rootX, rootY, attributes.width, attributes.height};
}

std::vector<Window> Windows::Children(Window window) {
  XErrorTrap trap(display_);
  Window root, parent;
  Window* children = nullptr;
  unsigned count = 0;
  XQueryTree(display_, window, &root, &parent, &children, &count);
  std::vector<Window> list(children, children + count);
  if (children) XFree(children);
  // After a failed query the list is empty, so only this check tells a vanished window from one
  // without children.
  if (trap.Failed()) throw WindowError(window, "cannot list its children");
  return list;
}

bool Windows::IsOnScreen(Window window) {
  XErrorTrap trap(display_);
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, window, &attributes);
  return !trap.Failed() && attributes.map_state == IsViewable;
}

std::string Windows::Name(Window window) { return TextProperty(window, XA_WM_NAME, XA_STRING); }

std::string Windows::NetWmName(Window window) {
  return TextProperty(window, XInternAtom(display_, "_NET_WM_NAME", False),
                      XInternAtom(display_, "UTF8_STRING", False));
}

std::vector<std::string> Windows::Class(Window window) {
  // WM_CLASS holds two NUL-terminated strings.
  const std::string both = TextProperty(window, XA_WM_CLASS, XA_STRING);
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (start < both.size()) {
    // For "xterm\0XTerm\0", the ends found are 5 and 11, giving "xterm" and "XTerm"; start is then
    // 12, the size, and the loop stops.
    const auto end = both.find('\0', start);
    parts.push_back(both.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

std::string Windows::TextProperty(Window window, Atom property, Atom type) {
  XErrorTrap trap(display_);
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so at most 16384 bytes are read and a longer text is cut.
  const int status = XGetWindowProperty(display_, window, property, 0, 4096, False, type,
                                        &actualType, &format, &count, &remaining, &data);
  std::string text;
  // A property that is absent or of another type is no X error: the result is then an empty
  // string.
  if (status == Success && data && actualType == type && format == 8)
    text.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  if (trap.Failed()) throw WindowError(window, "cannot read a property");
  return text;
}

}  // namespace e2e
