/*
 * Starts a program by fork and exec and keeps track of its end. The constructor waits until exec
 * has either succeeded or failed, and throws if it failed. Afterwards IsRunning, WaitForExit, Stop
 * and the destructor all learn of the end through Reap, which collects the exit status once and
 * keeps it in status_. Once that is set the pid may belong to another process, so it must not be
 * signalled or waited for again.
 */
#include "ChildProcess.h"

#include "NullTerminated.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "WaitUntil.h"

namespace e2e {

std::ostream& operator<<(std::ostream& out, const ExitStatus& status) {
  if (status.exitedNormally) return out << "exit code " << status.code;
  return out << "signal " << status.signal << " (" << strsignal(status.signal) << ")";
}

namespace {

int OpenForAppending(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
  return fd;
}

// Runs in the forked child: only async-signal-safe calls until exec.
[[noreturn]] void ExecChild(char* const* argv, char* const* envp, int stdoutFd,
                            int stderrFd, int keepOpen, int errnoPipe) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const int devNull = open("/dev/null", O_RDONLY);
  dup2(devNull, STDIN_FILENO);
  dup2(stdoutFd, STDOUT_FILENO);
  dup2(stderrFd, STDERR_FILENO);
  // Clears close-on-exec, so this descriptor survives exec; the dup2 copies above do not carry the
  // flag.
  if (keepOpen >= 0) fcntl(keepOpen, F_SETFD, 0);
  execvpe(argv[0], argv, envp);
  // Saved before write can change it.
  const int error = errno;
  (void)!write(errnoPipe, &error, sizeof error);
  _exit(127);
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments,
                           const Environment& environment, const ChildOutput& output,
                           int keepOpen) {
  if (arguments.empty()) throw std::invalid_argument("no program to run");
  // Copies and pointer arrays are made before fork, as the child may not allocate memory.
  std::vector<std::string> argumentTexts = arguments;
  std::vector<std::string> environmentTexts = environment.Entries();
  const auto argv = NullTerminated(argumentTexts);
  const auto envp = NullTerminated(environmentTexts);
  const int stdoutFd = OpenForAppending(output.standardOutput);
  const int stderrFd = OpenForAppending(output.standardError);
  int errnoPipe[2];
  if (pipe2(errnoPipe, O_CLOEXEC) != 0)
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));

  pid_ = fork();
  if (pid_ == 0) ExecChild(argv.data(), envp.data(), stdoutFd, stderrFd, keepOpen, errnoPipe[1]);
  const int forkError = errno;
  close(stdoutFd);
  close(stderrFd);
  // Must close before the read below: with a writer left in the parent, it would never see the end
  // of the pipe.
  close(errnoPipe[1]);
  if (pid_ < 0) {
    close(errnoPipe[0]);
    throw std::runtime_error(std::string("fork: ") + std::strerror(forkError));
  }
  // The pipe closes on a successful exec; otherwise it carries exec's errno.
  int execError = 0;
  // Blocks until exec: 0 bytes read means it succeeded, a whole int that it failed.
  const bool execFailed = read(errnoPipe[0], &execError, sizeof execError) == sizeof execError;
  close(errnoPipe[0]);
  if (execFailed) {
    // The destructor does not run when a constructor throws, so the child is reaped here.
    Reap(0);
    throw std::runtime_error("cannot run " + arguments[0] + ": " + std::strerror(execError));
  }
}

ChildProcess::~ChildProcess() {
  if (status_) return;
  kill(pid_, SIGKILL);
  Reap(0);
}

bool ChildProcess::IsRunning() {
  Reap(WNOHANG);
  return !status_;
}

std::optional<ExitStatus> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
  // The result can go unused, because status_ tells whether the child ended.
  WaitUntil([this] { return !IsRunning(); }, timeout);
  return status_;
}

void ChildProcess::Stop(std::chrono::milliseconds grace) {
  if (!IsRunning()) return;
  kill(pid_, SIGTERM);
  if (WaitForExit(grace)) return;
  kill(pid_, SIGKILL);
  Reap(0);
}

void ChildProcess::Reap(int waitOptions) {
  if (status_) return;
  int raw = 0;
  pid_t result;
  do {
    result = waitpid(pid_, &raw, waitOptions);
  } while (result < 0 && errno == EINTR);
  // With WNOHANG waitpid returns 0 while the child runs, which leaves status_ empty.
  if (result != pid_) return;
  ExitStatus status;
  status.exitedNormally = WIFEXITED(raw);
  if (status.exitedNormally)
    status.code = WEXITSTATUS(raw);
  else
    status.signal = WTERMSIG(raw);
  status_ = status;
}

}  // namespace e2e
