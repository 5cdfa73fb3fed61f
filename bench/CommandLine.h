#pragma once

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace bench {

// A count given on a benchmark's command line: a whole number from 1 to
// `most`; anything else throws, naming `what` was given.
inline int PositiveNumber(const char* text, const char* what, long most) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || value < 1 || value > most)
    throw std::invalid_argument(std::string(what) + " must be a whole number from 1 to " +
                                std::to_string(most) + ", not '" + text + "'");
  return int(value);
}

// The program a benchmark measures: this build's, or the one
// QUENSTREL_BENCH_PROGRAM names (another build of it, to compare two builds
// on the same machine state, taking turns run by run).
inline std::string MeasuredProgram(const char* built) {
  const char* other = std::getenv("QUENSTREL_BENCH_PROGRAM");
  return other && *other ? other : built;
}

}  // namespace bench
