#pragma once

#include <chrono>
#include <thread>

namespace e2e {

// Polls `done` until it returns true or `timeout` passes; returns the last
// answer. Tests wait this way instead of sleeping for a guessed time.
template <class Predicate>
bool WaitUntil(Predicate&& done, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval = std::chrono::milliseconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(interval);
  }
}

}  // namespace e2e
