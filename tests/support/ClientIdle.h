#pragma once

#include <sys/types.h>

#include <chrono>

namespace e2e {

class VirtualInput;

// Waits until a Wayland client has handled everything the compositor sent
// it: no round trip lets a third party see that. After two round trips of
// the input (the compositor has sent the client all its input made), the
// client must sleep (in poll) and its CPU time stand still across two more.
// False if it is still busy when the timeout passes, or has ended.
bool WaitUntilClientIdle(pid_t pid, VirtualInput& input, std::chrono::milliseconds timeout);

}  // namespace e2e
