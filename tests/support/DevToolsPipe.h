#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "TemporaryFile.h"

namespace e2e {

// Headless Chromium, started by the tests, spoken to over the DevTools
// protocol on the two pipes of --remote-debugging-pipe: the browser reads
// messages from its descriptor 3 and writes them to 4, each ended by a NUL
// byte. The browser and everything it started are killed on destruction,
// and the profile folder of its own is removed.
class DevToolsPipe {
 public:
  // Starts `browser` with the given extra flags. Throws std::runtime_error
  // naming the problem when it cannot be started.
  DevToolsPipe(const std::string& browser, const std::vector<std::string>& flags);
  ~DevToolsPipe();
  DevToolsPipe(const DevToolsPipe&) = delete;
  DevToolsPipe& operator=(const DevToolsPipe&) = delete;

  void Send(const std::string& message);
  // The next whole message, waiting at most `timeout`; false if none came
  // (or the browser closed the pipe: see Closed()).
  bool Receive(std::string& message, std::chrono::milliseconds timeout);
  bool Closed() const { return closed_; }
  // What the browser wrote to its standard error, for failure messages.
  std::string BrowserErrors() const { return errors_.Contents(); }

 private:
  void Kill();

  TemporaryFile errors_{"chromium-stderr"};
  std::string profile_;
  pid_t pid_ = -1;
  int toBrowser_ = -1;
  int fromBrowser_ = -1;
  std::string pending_;
  bool closed_ = false;
};

}  // namespace e2e
