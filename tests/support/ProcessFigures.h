#pragma once

#include <sys/types.h>

namespace e2e {

// What the kernel tells of a running process (from /proc).

// The state letter: 'R' running, 'S' sleeping, 'T' stopped by a signal, ...;
// '?' when the process cannot be read.
char ProcessState(pid_t pid);
// Peak resident memory (VmHWM) in KiB, or -1.
long PeakResidentKiB(pid_t pid);
// User plus system CPU time used so far, in seconds.
double CpuSeconds(pid_t pid);

}  // namespace e2e
