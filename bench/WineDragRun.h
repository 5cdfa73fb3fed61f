#pragma once

#include <string>
#include <vector>

#include "DragRun.h"
#include "RgbImage.h"
#include "WineSession.h"

namespace bench {

// Whether a run's program finds its prefix's wineserver already up.
enum class ServerStart { Cold, Warm };

struct WineRunFigures {
  ServerStart server = ServerStart::Cold;
  double startUpMilliseconds = 0;  // exec to the picture shown at Image1's place
  // One motion sent to its column shown, each step on its own.
  std::vector<double> stepMicroseconds;
  double programCpuMicrosecondsPerStep = 0;
  double serverCpuMicrosecondsPerStep = 0;
  long programPeakResidentKiB = 0;
  // The server's VmHWM; it speaks for this program alone after a cold start.
  long serverPeakResidentKiB = 0;
};

// Starts the subject (its command runs it under Wine) on the display, either
// after the prefix's wineserver was stopped, so that the program starts one
// itself as it does from a shell (cold), or with a server up that earlier
// programs have warmed (warm); presses on its red line and drags it `steps`
// times, one motion at a time, each time waiting until the line shows at
// the new column; then closes it. Throws std::runtime_error with the reason
// (and the subject's standard error) when any of that fails, or when no
// server is up for a warm start.
WineRunFigures MeasureWineDrag(const DragSubject& subject, WineSession& wine, ServerStart server,
                               const std::string& displayName, int steps,
                               const e2e::RgbImage& picture);

}  // namespace bench
