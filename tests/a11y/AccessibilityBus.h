#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TemporaryFile.h"

namespace a11y {

// The test process's environment as a desktop session gives it, made
// afresh: a private XDG_RUNTIME_DIR (parallel sessions must not share
// ~/.cache/at-spi), GSettings kept in memory, and a mark that every
// process started from here inherits, so the test can find whatever the
// program or the bus left running. With a bus, a session bus of its own
// (dbus-daemon), which starts the accessibility bus on demand; without,
// no bus address at all. The destructor stops the bus.
class DesktopSession {
 public:
  enum class Bus { Session, Absent };
  explicit DesktopSession(Bus bus);
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  // The processes that carry the mark but for the given ones and those
  // the test started itself (the virtual display, the session bus).
  std::vector<pid_t> MarkedProcesses(const std::vector<pid_t>& except = {}) const;
  // Stops the session bus and waits until every marked process has ended
  // (the accessibility bus and its registry end with the session); false
  // if some still run after `timeout`.
  bool EndAndWaitForProcessesToEnd(std::chrono::milliseconds timeout);
  // "pid command line" of each, for failure messages.
  static std::string Describe(const std::vector<pid_t>& processes);

 private:
  std::string mark_;
  std::string runtimeDir_;
  std::unique_ptr<e2e::TemporaryFile> address_;
  std::unique_ptr<e2e::ChildProcess> daemon_;
};

// Where the program's accessible tree is read: the AT-SPI client script,
// run once for every read, so nothing a client caches is ever read twice.
struct ClientRun {
  int exitCode = -1;
  std::string output;
  std::string errors;
};
ClientRun RunClient(const std::vector<std::string>& arguments);

}  // namespace a11y
