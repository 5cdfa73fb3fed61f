#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Environment.h"

namespace e2e {

// How a child process ended.
struct ExitStatus {
  bool exitedNormally = false;  // false: ended by a signal
  int code = 0;                 // the exit code, when exitedNormally
  int signal = 0;               // the signal, otherwise
};

std::ostream& operator<<(std::ostream& out, const ExitStatus& status);

// Where a child's standard output and error go (files, opened for appending).
struct ChildOutput {
  std::string standardOutput = "/dev/null";
  std::string standardError = "/dev/null";
};

// A process started with fork/exec, killed and reaped on destruction. It is
// also killed if the test process dies first, so no child outlives a run.
class ChildProcess {
 public:
  // Runs arguments[0] (searched on PATH when it has no slash). `keepOpen`,
  // when not -1, is a descriptor the child inherits. Throws
  // std::runtime_error with the reason when the program cannot be started.
  ChildProcess(const std::vector<std::string>& arguments, const Environment& environment,
               const ChildOutput& output, int keepOpen = -1);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }
  bool IsRunning();
  // The exit status, or nothing if it still runs when `timeout` passes.
  std::optional<ExitStatus> WaitForExit(std::chrono::milliseconds timeout);
  // Asks it to stop (SIGTERM), then kills it after `grace`, and reaps it.
  void Stop(std::chrono::milliseconds grace);

 private:
  void Reap(int waitOptions);

  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;
};

}  // namespace e2e
