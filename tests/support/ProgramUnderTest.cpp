/*
 * Starts the program with its standard error going to a temporary file, and builds failure texts
 * from that file and the exit status. Only the ProgramFiles constructor consults the current
 * platform; the other two run the command and environment exactly as given.
 */
#include "ProgramUnderTest.h"

#include <sstream>

namespace e2e {

// stderr_ is declared before process_, so its file exists when the child starts; that order must
// stay.
ProgramUnderTest::ProgramUnderTest(const ProgramFiles& program, const Environment& environment)
    : process_(Platform::Current().Command(program),
               Platform::Current().ProgramEnvironment(environment),
               ChildOutput{"/dev/null", stderr_.Path()}) {}

ProgramUnderTest::ProgramUnderTest(const std::string& executable,
                                   const Environment& environment)
    : ProgramUnderTest(std::vector<std::string>{executable}, environment) {}

ProgramUnderTest::ProgramUnderTest(const std::vector<std::string>& command,
                                   const Environment& environment)
    : process_(command, environment, ChildOutput{"/dev/null", stderr_.Path()}) {}

std::string ProgramUnderTest::Report() {
  std::ostringstream report;
  // A zero timeout asks without waiting, so a running program adds no exit line.
  if (const auto status = WaitForExit(std::chrono::milliseconds(0)))
    report << "The program ended with " << *status << "\n";
  const std::string errors = StandardError();
  if (!errors.empty()) report << "The program's standard error:\n" << errors;
  return report.str();
}

// Returns the exception for the caller to throw. The timeout is only quoted, not waited for.
std::runtime_error ProgramUnderTest::StartFailure(const std::string& awaited, std::chrono::milliseconds timeout) {
  std::ostringstream message;
  if (const auto status = WaitForExit(std::chrono::milliseconds(0)))
    message << "the program ended (" << *status << ") before it " << awaited;
  else
    message << "the program had not " << awaited << " after " << timeout.count() << " ms";
  const std::string errors = StandardError();
  if (!errors.empty()) message << "; its standard error:\n" << errors;
  return std::runtime_error(message.str());
}

}  // namespace e2e
