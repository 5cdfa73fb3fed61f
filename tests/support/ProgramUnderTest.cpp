#include "ProgramUnderTest.h"

namespace e2e {

ProgramUnderTest::ProgramUnderTest(const std::string& executable,
                                   const Environment& environment)
    : process_({executable}, environment, ChildOutput{"/dev/null", stderr_.Path()}) {}

}  // namespace e2e
