#include "ProcessUsage.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace bench {

namespace {

std::string ProcFolder(pid_t pid) { return "/proc/" + std::to_string(pid); }

}  // namespace

double CpuSecondsOfAllThreads(pid_t pid) {
  std::error_code error;
  std::filesystem::directory_iterator tasks(ProcFolder(pid) + "/task", error);
  if (error)
    throw std::runtime_error("cannot read the threads of process " + std::to_string(pid) + ": " +
                             error.message());
  double nanoseconds = 0;
  for (const auto& task : tasks) {
    // The first field is the time spent on a CPU; a thread that ended
    // meanwhile has no file left and adds nothing.
    std::ifstream schedstat(task.path() / "schedstat");
    unsigned long long onCpu = 0;
    if (schedstat >> onCpu) nanoseconds += double(onCpu);
  }
  return nanoseconds / 1e9;
}

}  // namespace bench
