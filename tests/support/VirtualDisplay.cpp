/*
 * Starts an Xvfb child process and learns its display number through a pipe. The order is fixed:
 * start the server, close this side's write end, read the number, then try connections until one
 * succeeds. Each of the two waits has its own time limit, and a failure in either throws with the
 * server's log.
 */
#include "VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "WaitUntil.h"

namespace e2e {

namespace {

constexpr std::chrono::milliseconds kStartTimeout{15000};

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { if (fd_ >= 0) close(fd_); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }
  // Setting -1 keeps the destructor from closing a number the system may have given to another
  // file since.
  void Close() { if (fd_ >= 0) close(fd_); fd_ = -1; }

 private:
  int fd_;
};

}  // namespace

VirtualDisplay::VirtualDisplay() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0)
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  FileDescriptor readEnd(fds[0]);
  FileDescriptor writeEnd(fds[1]);
  // Xvfb picks a free display number itself and writes it to -displayfd
  // once it accepts connections.
  server_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(writeEnd.Get()), "-screen",
                               "0", "1280x1024x24", "-br", "-nolisten", "tcp", "-noreset"},
      Environment::Inherited(), ChildOutput{log_.Path(), log_.Path()}, writeEnd.Get());
  // While this process held a write end, read would not see end of file, and a server that died
  // early would look like a slow one.
  writeEnd.Close();
  name_ = ":" + ReadDisplayNumber(readEnd.Get());
  WaitUntilConnectable();
}

VirtualDisplay::~VirtualDisplay() { server_->Stop(std::chrono::seconds(5)); }

std::string VirtualDisplay::ReadDisplayNumber(int fd) {
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  for (;;) {
    // The time left is worked out anew for each byte, so the limit covers the whole number.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd readable{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&readable, 1, int(left.count())) == 0)
      throw std::runtime_error("Xvfb did not report its display in time; its log:\n" +
                               log_.Contents());
    char c;
    const ssize_t n = read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      throw std::runtime_error("Xvfb ended before reporting its display; its log:\n" +
                               log_.Contents());
    // The bytes "3\n" return "3", which the constructor turns into ":3".
    if (c == '\n') return number;
    number += c;
  }
}

void VirtualDisplay::WaitUntilConnectable() {
  const bool connected = WaitUntil(
      [this] {
        // The trial connection is closed at once; -noreset keeps the server from resetting when
        // its last client leaves.
        Display* display = XOpenDisplay(name_.c_str());
        if (!display) return false;
        XCloseDisplay(display);
        return true;
      },
      kStartTimeout);
  if (!connected)
    throw std::runtime_error("Xvfb on " + name_ + " accepts no connection; its log:\n" +
                             log_.Contents());
}

}  // namespace e2e
