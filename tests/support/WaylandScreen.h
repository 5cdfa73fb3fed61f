#pragma once

#include "Geometry.h"
#include "RgbImage.h"

namespace e2e {

class SwayCompositor;

// What a compositor shows, read back with grim (wlroots' screencopy), in
// the output's logical pixels: exactly the pixels a client's buffer holds
// at scale 1. A capture waits for the compositor's next frame, so a client
// commit that reached the compositor before the call is in it.
class WaylandScreen {
 public:
  explicit WaylandScreen(const SwayCompositor& compositor) : compositor_(compositor) {}
  // Throws std::runtime_error if grim fails.
  RgbImage Capture(const Rect& area) const;

 private:
  const SwayCompositor& compositor_;
};

}  // namespace e2e
