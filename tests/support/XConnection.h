#pragma once

#include <X11/Xlib.h>

#include <stdexcept>
#include <string>

namespace e2e {

// One client connection to an X server, closed on destruction.
class XConnection {
 public:
  // Throws std::runtime_error when the server cannot be reached.
  explicit XConnection(const std::string& displayName);
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  Display* Get() const { return display_; }

 private:
  Display* display_;
};

// While alive, X protocol errors are recorded instead of ending the process
// (Xlib's default). Used around requests on windows of another client,
// which may vanish at any time.
class XErrorTrap {
 public:
  explicit XErrorTrap(Display* display);
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // Waits for the server to answer everything sent so far and tells
  // whether any of it failed.
  bool Failed();

 private:
  Display* display_;
  int (*previousHandler_)(Display*, XErrorEvent*);
};

// An error about a window of another client, naming it.
std::runtime_error WindowError(Window window, const std::string& what);

}  // namespace e2e
