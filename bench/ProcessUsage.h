#pragma once

#include <sys/types.h>

namespace bench {

// CPU time a process has used so far, all its threads together, in
// seconds: the scheduler's own nanosecond count (/proc/PID/task/*/schedstat),
// since /proc/PID/stat (e2e::CpuSeconds) counts in 10 ms ticks, too coarse
// for steps of a hundred microseconds. Throws std::runtime_error when the
// process is gone.
double CpuSecondsOfAllThreads(pid_t pid);

}  // namespace bench
