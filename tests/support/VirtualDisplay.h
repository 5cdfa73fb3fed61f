#pragma once

#include <memory>
#include <string>

#include "ChildProcess.h"
#include "TemporaryFile.h"

namespace e2e {

// A private Xvfb server (1280x1024, 24 bits, black root window), never the
// user's display.
// The constructor returns once clients can connect; the destructor stops
// the server.
class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // The DISPLAY value of the server, such as ":3".
  const std::string& Name() const { return name_; }

 private:
  std::string ReadDisplayNumber(int fd);
  void WaitUntilConnectable();

  TemporaryFile log_{"xvfb-log"};
  std::unique_ptr<ChildProcess> server_;
  std::string name_;
};

}  // namespace e2e
