#include "DevToolsPipe.h"

#include "NullTerminated.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "WaitUntil.h"

namespace e2e {

namespace {

std::string MakeProfileFolder() {
  char pattern[] = "/tmp/quenstrel-chromium-XXXXXX";
  if (!mkdtemp(pattern))
    throw std::runtime_error(std::string("cannot create a browser profile folder: ") +
                             std::strerror(errno));
  return pattern;
}

// Runs in the forked child: only async-signal-safe calls until exec. The
// child leads a process group of its own, so that the browser's helper
// processes can be killed with it.
[[noreturn]] void ExecBrowser(char* const* argv, int commands, int replies, int errors) {
  setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // Out of the way first: either pipe end may already be 3 or 4.
  const int commandsHigh = fcntl(commands, F_DUPFD, 10);
  const int repliesHigh = fcntl(replies, F_DUPFD, 10);
  const int devNull = open("/dev/null", O_RDWR);
  dup2(devNull, STDIN_FILENO);
  dup2(devNull, STDOUT_FILENO);
  dup2(errors, STDERR_FILENO);
  dup2(commandsHigh, 3);
  dup2(repliesHigh, 4);
  execv(argv[0], argv);
  _exit(127);
}

// Whether a process of the group still runs. Its dead helpers may stay
// zombies for a while: orphans wait for the system's first process to reap
// them, so signalling the group cannot tell.
bool GroupHasLiveProcesses(pid_t group) {
  // Processes come and go while the folder is read: no error may end it.
  std::error_code error;
  for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end;
       entry.increment(error)) {
    std::ifstream stat(entry->path() / "stat");
    std::string text;
    if (!stat || !std::getline(stat, text)) continue;
    // pid (name) state ppid pgrp ...: the name may hold spaces and parentheses.
    const std::size_t afterName = text.rfind(')');
    if (afterName == std::string::npos) continue;
    std::istringstream fields(text.substr(afterName + 1));
    char state = 0;
    long parent = 0, processGroup = 0;
    if (fields >> state >> parent >> processGroup && processGroup == group && state != 'Z')
      return true;
  }
  return false;
}

}  // namespace

DevToolsPipe::DevToolsPipe(const std::string& browser, const std::vector<std::string>& flags)
    : profile_(MakeProfileFolder()) {
  if (access(browser.c_str(), X_OK) != 0) {
    std::filesystem::remove_all(profile_);
    throw std::runtime_error(browser + " is missing: scripts/install-deps.sh installs chromium");
  }
  // A browser that dies must fail the call that writes to it, not end the tests.
  signal(SIGPIPE, SIG_IGN);
  int commands[2], replies[2];
  if (pipe2(commands, O_CLOEXEC) != 0 || pipe2(replies, O_CLOEXEC) != 0) {
    const std::string reason = std::strerror(errno);
    std::filesystem::remove_all(profile_);
    throw std::runtime_error("cannot make the browser's pipes: " + reason);
  }
  const int errors = open(errors_.Path().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);

  std::vector<std::string> arguments{browser, "--user-data-dir=" + profile_,
                                     "--remote-debugging-pipe"};
  arguments.insert(arguments.end(), flags.begin(), flags.end());
  arguments.push_back("about:blank");
  const auto argv = NullTerminated(arguments);

  pid_ = fork();
  if (pid_ == 0) ExecBrowser(argv.data(), commands[0], replies[1], errors);
  const int forkError = errno;
  close(commands[0]);
  close(replies[1]);
  if (errors >= 0) close(errors);
  toBrowser_ = commands[1];
  fromBrowser_ = replies[0];
  if (pid_ < 0) {
    close(toBrowser_);
    close(fromBrowser_);
    std::filesystem::remove_all(profile_);
    throw std::runtime_error(std::string("cannot start the browser: ") + std::strerror(forkError));
  }
  // Either may be first: the parent makes sure the group exists before it
  // could ever be signalled.
  setpgid(pid_, pid_);
}

DevToolsPipe::~DevToolsPipe() {
  Kill();
  std::error_code ignored;
  std::filesystem::remove_all(profile_, ignored);
}

void DevToolsPipe::Kill() {
  if (toBrowser_ >= 0) close(toBrowser_);
  if (fromBrowser_ >= 0) close(fromBrowser_);
  toBrowser_ = fromBrowser_ = -1;
  if (pid_ <= 0) return;
  kill(-pid_, SIGKILL);
  kill(pid_, SIGKILL);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  // Its helpers die a moment later; until then they may still write to the
  // profile folder.
  WaitUntil([this] { return !GroupHasLiveProcesses(pid_); }, std::chrono::milliseconds(2000),
            std::chrono::milliseconds(5));
  pid_ = -1;
}

void DevToolsPipe::Send(const std::string& message) {
  std::string framed = message;
  framed.push_back('\0');
  std::size_t sent = 0;
  while (sent < framed.size()) {
    const ssize_t written = write(toBrowser_, framed.data() + sent, framed.size() - sent);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      closed_ = true;
      throw std::runtime_error(std::string("the browser no longer reads its pipe: ") +
                               std::strerror(errno));
    }
    sent += std::size_t(written);
  }
}

bool DevToolsPipe::Receive(std::string& message, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const std::size_t end = pending_.find('\0');
    if (end != std::string::npos) {
      message.assign(pending_, 0, end);
      pending_.erase(0, end + 1);
      return true;
    }
    if (closed_) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() < 0) return false;
    pollfd readable{fromBrowser_, POLLIN, 0};
    const int ready = poll(&readable, 1, int(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return ready == 0 ? false : (closed_ = true, false);
    char buffer[65536];
    const ssize_t count = read(fromBrowser_, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      closed_ = true;
      return false;
    }
    pending_.append(buffer, std::size_t(count));
  }
}

}  // namespace e2e
