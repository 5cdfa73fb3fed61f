#include "ClientIdle.h"

#include <fstream>
#include <string>

#include "ProcessFigures.h"
#include "VirtualInput.h"
#include "WaitUntil.h"

namespace e2e {

namespace {

// The CPU time it ran, in nanoseconds, as schedstat tells: the finest the
// kernel gives.
std::string CpuNanoseconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  std::string first;
  in >> first;
  return first;
}

}  // namespace

bool WaitUntilClientIdle(pid_t pid, VirtualInput& input, std::chrono::milliseconds timeout) {
  input.RoundTrip();
  input.RoundTrip();
  return WaitUntil(
      [&] {
        const char state = ProcessState(pid);
        if (state == '?' || state == 'Z') return true;  // ended: nothing more to wait for
        if (state != 'S') return false;
        const std::string before = CpuNanoseconds(pid);
        input.RoundTrip();
        input.RoundTrip();
        return ProcessState(pid) == 'S' && CpuNanoseconds(pid) == before;
      },
      timeout, std::chrono::milliseconds(1));
}

}  // namespace e2e
