#include "XConnection.h"

#include <sstream>

#include <stdexcept>

namespace e2e {

XConnection::XConnection(const std::string& displayName)
    : display_(XOpenDisplay(displayName.c_str())) {
  if (!display_) throw std::runtime_error("cannot connect to X display " + displayName);
}

XConnection::~XConnection() { XCloseDisplay(display_); }

namespace {

// Xlib error handlers are process-wide; the tests are single-threaded.
int trappedErrorCode = Success;

int RecordError(Display*, XErrorEvent* error) {
  trappedErrorCode = error->error_code;
  return 0;
}

}  // namespace

// The sync comes first so that errors of earlier requests still reach the previous handler.
// Clearing the shared code means a trap opened inside another one wipes what the outer had
// recorded.
XErrorTrap::XErrorTrap(Display* display) : display_(display) {
  XSync(display_, False);
  trappedErrorCode = Success;
  previousHandler_ = XSetErrorHandler(RecordError);
}

XErrorTrap::~XErrorTrap() {
  // Errors still on their way must arrive while RecordError is installed; the default handler
  // would end the process.
  XSync(display_, False);
  XSetErrorHandler(previousHandler_);
}

bool XErrorTrap::Failed() {
  XSync(display_, False);
  return trappedErrorCode != Success;
}

std::runtime_error WindowError(Window window, const std::string& what) {
  std::ostringstream message;
  // In hex, as X tools print window ids: 4194305 becomes 0x400001.
  message << "window 0x" << std::hex << window << ": " << what;
  return std::runtime_error(message.str());
}

}  // namespace e2e
