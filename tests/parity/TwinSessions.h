#pragma once

#include <functional>
#include <optional>
#include <string>

#include "FormSession.h"
#include "Geometry.h"
#include "RgbImage.h"

namespace parity {

// One thing a user does, in client coordinates, done the same way to the
// program on either platform. `atStart` is that program's window as it
// first showed (what a repaint brings back).
struct Action {
  std::string name;
  std::function<void(e2e::FormSession& session, const e2e::RgbImage& atStart)> perform;
};

// Where the two client areas first differ.
struct Difference {
  e2e::Point pixel;
  e2e::Rgb x11, wine;
};

// The program on X11 and its Windows build under Wine, each on a virtual
// display of its own, driven in step.
class TwinSessions {
 public:
  TwinSessions();

  // Does the action to both, waits until both have handled it, and
  // compares their client areas outside Button1 (each system draws its
  // own), each platform's background taken as the same colour.
  std::optional<Difference> Perform(const Action& action);
  // Saves both client areas as PNG files named after the action; returns
  // the paths, for the failure message.
  std::string SaveScreenshots(const std::string& action);

 private:
  e2e::FormSession x11_;
  e2e::FormSession wine_;
  e2e::RgbImage x11AtStart_, wineAtStart_;
};

}  // namespace parity
