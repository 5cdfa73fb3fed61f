#pragma once

#include <vector>

#include "ParitySessions.h"

namespace parity {

// `length` random presses, motions and releases of every button, clicks
// on "Draw Lines" and repaints, after a first "Draw Lines", the same for
// the same seed. Half the presses aim at the current red or blue line
// where it shows, so that runs drag the lines, into the clamp too.
// Pointer positions stay left of x = 620, where the tests' catch-up check
// looks. Every button pressed is released by the end.
struct RandomRun {
  std::vector<Action> script;
  // How many motions drag a line, and how many of them into the clamp.
  int dragSteps = 0;
  int clampedSteps = 0;
};
RandomRun RandomScript(unsigned seed, int length);

}  // namespace parity
