#pragma once

#include <string>
#include <vector>

#include "RequestCounter.h"
#include "RgbImage.h"

namespace bench {

// A program that shows a window laid out like Form1 and lets the red line
// at column 100 be dragged.
struct DragSubject {
  std::string name;
  std::vector<std::string> command;
  std::string windowTitle;
  // Whether "Draw Lines" must be clicked before there is a line to press on.
  bool clickDrawLinesFirst = false;
  // Whether its first frame is whole only once Button1's caption shows.
  bool showsCaption = false;
};

struct RunFigures {
  double startUpMilliseconds = 0;  // exec to the first frame shown (see DragSession)
  double stepMicroseconds = 0;     // first motion sent to final column shown, per motion
  double stepsPerSecond = 0;
  double cpuMicrosecondsPerStep = 0;  // the program's own CPU time (user + system) per motion
  long peakResidentKiB = 0;        // VmHWM just before the window is closed
};

// The requests the subject sent the X server for its drag steps.
struct RequestFigures {
  int motionsSent = 0;
  RequestTally tally;
  // The server merges queued pointer motions, so fewer steps are made than
  // motions sent; each step copies the picture exactly once.
  double Steps() const {
    const auto copies = tally.requestsByName.find("CopyArea");
    return copies == tally.requestsByName.end() ? 0 : double(copies->second);
  }
  double RequestsPerStep() const { return double(tally.requests) / Steps(); }
  double BytesPerStep() const { return double(tally.bytes) / Steps(); }
};

// Starts the subject on the display, presses on its red line, sends
// `motions` motion events as fast as XTest takes them, waits until the last
// one's column shows, then closes it. Throws std::runtime_error with the
// reason (and the subject's standard error) when any of that fails.
RunFigures MeasureDrag(const DragSubject& subject, const std::string& displayName, int motions,
                       const e2e::RgbImage& picture);

// Starts the subject on the display, times it to its first frame, and
// closes it again.
double MeasureStartUp(const DragSubject& subject, const std::string& displayName,
                      const e2e::RgbImage& picture);

// Like MeasureDrag, but counts the requests of the `motions` drag steps
// (RECORD on the X server) instead of timing them.
RequestFigures CountDragRequests(const DragSubject& subject, const std::string& displayName,
                                 int motions, const e2e::RgbImage& picture);

}  // namespace bench
