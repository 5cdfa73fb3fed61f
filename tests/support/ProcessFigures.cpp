#include "ProcessFigures.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace e2e {

namespace {

// The fields of /proc/<pid>/stat after the command name, which is in
// parentheses and may hold spaces; the first is the state.
std::istringstream StatFieldsAfterName(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t afterName = line.rfind(')');
  return std::istringstream(afterName == std::string::npos ? "" : line.substr(afterName + 2));
}

}  // namespace

char ProcessState(pid_t pid) {
  std::istringstream fields = StatFieldsAfterName(pid);
  char state = '?';
  fields >> state;
  return state;
}

long PeakResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string field; status >> field;) {
    if (field == "VmHWM:") {
      long kib = -1;
      status >> kib;
      return kib;
    }
    status.ignore(1 << 16, '\n');
  }
  return -1;
}

double CpuSeconds(pid_t pid) {
  std::istringstream fields = StatFieldsAfterName(pid);
  std::string field;
  for (int i = 3; i < 14; ++i) fields >> field;  // state up to cmajflt
  long userTicks = 0, systemTicks = 0;
  fields >> userTicks >> systemTicks;
  return double(userTicks + systemTicks) / double(sysconf(_SC_CLK_TCK));
}

}  // namespace e2e
