#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ClientSession.h"
#include "Geometry.h"
#include "Platform.h"
#include "RgbImage.h"

namespace parity {

// One thing a user does, in client coordinates, done the same way to the
// program on every platform. `atStart` is that program's window as it
// first showed (what a repaint brings back).
struct Action {
  std::string name;
  std::function<void(e2e::ClientSession& session, const e2e::RgbImage& atStart)> perform;
};

// Where a platform's client area first differs from the X11 one.
struct Difference {
  const e2e::Platform* platform;
  e2e::Point pixel;
  e2e::Rgb x11, other;
};

// The program on X11, the reference, and on each further platform (the
// Windows build under Wine, the browser build in headless Chromium), each
// on a display or in a browser of its own, driven in step.
class ParitySessions {
 public:
  // Throws std::runtime_error naming what is missing (a build, the Wine
  // prefix) or which program did not show its window in time.
  explicit ParitySessions(const std::vector<const e2e::Platform*>& others);

  // Does the action to every program, waits until each has handled it,
  // and compares each further platform's client area with the X11 one in
  // the area all share, outside Button1 (each system draws its own), each
  // platform's background taken as the same colour. Returns the first
  // difference that stays.
  std::optional<Difference> Perform(const Action& action);
  // Saves every client area as a PNG file named after the action; returns
  // the paths, for the failure message.
  std::string SaveScreenshots(const std::string& action);

 private:
  struct Running {
    std::unique_ptr<e2e::ClientSession> session;
    e2e::RgbImage atStart;
  };
  std::optional<Difference> Compare(Running& other);

  Running x11_;
  std::vector<Running> others_;
  e2e::Rect common_;
};

// The platforms besides X11 that the environment variable
// QUENSTREL_PARITY_PLATFORMS names, comma-separated ("wine", "web", "wayland"; all
// of them when unset). Throws std::runtime_error for an unknown name.
std::vector<const e2e::Platform*> PlatformsToCompare();

}  // namespace parity
