/*
 * Starts the tested process in the constructors' initialiser lists. The member order matters:
 * stderr_ is declared before process_, so its path exists when the process starts, and it is
 * destroyed after the process object.
 */
#include "ProgramUnderTest.h"

namespace e2e {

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

}  // namespace e2e
