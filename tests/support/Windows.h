#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "Geometry.h"

namespace e2e {

// Finds windows of other clients and reads their place and properties.
// Failures (such as a window that has gone) throw std::runtime_error.
class Windows {
 public:
  explicit Windows(Display* display);

  // A viewable window whose WM_NAME is `name`, searched from the root.
  std::optional<Window> FindTopLevel(const std::string& name);
  Window WaitForTopLevel(const std::string& name, std::chrono::milliseconds timeout);

  // The window's inside (without border): root position and size.
  Rect Geometry(Window window);
  std::vector<Window> Children(Window window);
  bool IsOnScreen(Window window);  // mapped, and its parents too

  std::string Name(Window window);         // WM_NAME
  std::string NetWmName(Window window);    // _NET_WM_NAME, UTF-8
  std::vector<std::string> Class(Window window);  // WM_CLASS: instance, class

 private:
  std::optional<Window> FindViewableNamed(Window from, const std::string& name);
  std::string TextProperty(Window window, Atom property, Atom type);

  Display* display_;
};

}  // namespace e2e
