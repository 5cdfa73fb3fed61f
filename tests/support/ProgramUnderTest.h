#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Environment.h"
#include "Platform.h"
#include "TemporaryFile.h"

namespace e2e {

// The program being tested, started on the current platform (natively, or
// its Windows build under Wine) with the given environment (set DISPLAY
// there to the virtual display). Its standard error is kept for the test
// to read; it is killed on destruction if it still runs.
class ProgramUnderTest {
 public:
  // Throws std::runtime_error naming what is missing when the program
  // cannot be started on the current platform.
  ProgramUnderTest(const ProgramFiles& program, const Environment& environment);
  // Exactly this native executable, or command (command[0] with the
  // further arguments: a checker wrapping the program), on any platform.
  ProgramUnderTest(const std::string& executable, const Environment& environment);
  ProgramUnderTest(const std::vector<std::string>& command, const Environment& environment);

  // The process started; signals sent to it reach the program itself unless
  // a command wraps it. Under Wine it is the Windows process: wine64
  // becomes the program.

  pid_t Pid() const { return process_.Pid(); }
  bool IsRunning() { return process_.IsRunning(); }
  std::optional<ExitStatus> WaitForExit(std::chrono::milliseconds timeout) {
    return process_.WaitForExit(timeout);
  }
  // Everything it wrote to standard error so far.
  std::string StandardError() const { return stderr_.Contents(); }
  // For a failure message: how it ended, if it did, and its standard error.
  std::string Report();
  // A failure to show something in time: "the program ended (...) before
  // it <awaited>" or "had not <awaited> after <timeout>", and its errors.
  std::runtime_error StartFailure(const std::string& awaited, std::chrono::milliseconds timeout);

 private:
  TemporaryFile stderr_{"program-stderr"};
  ChildProcess process_;
};

}  // namespace e2e
