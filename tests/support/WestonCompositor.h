#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Environment.h"
#include "RgbImage.h"
#include "TemporaryFile.h"

namespace e2e {

// A private headless weston 10 (its headless backend with pixman, one
// output of 1280 x 1024, no panel, a plain background), never the user's
// compositor: one that offers no xdg-decoration at all, as GNOME's. It has
// no virtual input. Its screenshooter (weston runs with --debug for it)
// writes each pixel with the alpha the output holds there, and for a
// client's XRGB8888 buffer that is the buffer's X byte: where the program's
// buffer shows (it leaves X at 0) a capture holds transparent black, so its
// colours cannot be read there, but exactly where it lies can. The
// constructor returns once its socket answers; the destructor stops it.
class WestonCompositor {
 public:
  WestonCompositor();
  ~WestonCompositor();
  WestonCompositor(const WestonCompositor&) = delete;
  WestonCompositor& operator=(const WestonCompositor&) = delete;

  // A client's environment: its socket, no X display to fall back on.
  Environment ForClients(Environment environment) const;

  struct Capture {
    RgbImage colour;
    std::vector<std::uint8_t> alpha;  // row by row
    std::uint8_t AlphaAt(int x, int y) const { return alpha[std::size_t(y) * std::size_t(colour.Width()) + std::size_t(x)]; }
  };
  // The whole output, by weston-screenshooter. Throws std::runtime_error
  // if it fails.
  Capture CaptureOutput() const;
  std::string Log() const { return log_.Contents(); }

 private:
  TemporaryFolder folder_{"weston"};
  TemporaryFile log_{"weston-log"};
  std::unique_ptr<ChildProcess> server_;
};

}  // namespace e2e
