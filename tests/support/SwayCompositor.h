#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Environment.h"
#include "Geometry.h"
#include "TemporaryFile.h"

namespace e2e {

// A private headless sway (wlroots' headless backend, pixman, one output
// of 1280 x 1024 logical pixels at the given integer scale), never the
// user's compositor. sway
// refuses to run as root, so it runs as the user nobody, in a runtime
// folder of its own (made here, mode 700), whose sockets root's clients
// may use. Its cursor theme is an invisible one of the tests' own: wlroots
// draws the cursor into the output, and so into every screenshot. The
// constructor returns once its output is there; the destructor stops it
// and removes the folder.
class SwayCompositor {
 public:
  explicit SwayCompositor(int scale = 1);
  // The same, its outputs windows of a host sway of its own (wlroots'
  // Wayland backend), so that one can be unplugged: sway 1.7 has no way
  // to unplug a headless output ("output ... disable" keeps its wl_output).
  struct UnpluggableOutputs {};
  SwayCompositor(UnpluggableOutputs, int scale = 1);
  ~SwayCompositor();
  SwayCompositor(const SwayCompositor&) = delete;
  SwayCompositor& operator=(const SwayCompositor&) = delete;

  const std::string& RuntimeDir() const { return runtimeDir_; }
  // WAYLAND_DISPLAY's value for it.
  std::string DisplayName() const { return "wayland-1"; }
  std::string SocketPath() const { return runtimeDir_ + "/" + DisplayName(); }
  // A cursor theme whose cursor is a magenta 8 x 8 square with its hotspot
  // at its top-left corner, for a client to take (XCURSOR_THEME).
  static constexpr const char* kVisibleCursorTheme = "quenstrel-magenta-square";
  // A client's environment: its sockets, no X display to fall back on, and
  // the invisible cursor theme.
  Environment ForClients(Environment environment) const;
  // One IPC message (sway's i3-compatible protocol: 0 a command, 4 the
  // tree); the JSON answer. Throws std::runtime_error if it cannot be asked.
  std::string Ask(unsigned type, const std::string& payload = "") const;
  // Runs a command (such as "[app_id=x] move position 10 10"); throws
  // std::runtime_error if sway refuses it.
  void Command(const std::string& command) const;
  // Where the content of the first window with the app_id (and title)
  // lies on the output, in logical pixels; empty if there is none.
  Rect ContentOf(const std::string& appId, const std::string& title) const;
  // The titles of every window with the app_id, in the tree's order.
  std::vector<std::string> TitlesOf(const std::string& appId) const;
  // The same window's outer place, its borders and title bar included: what
  // sway's "resize set" and "move position" take.
  Rect OuterOf(const std::string& appId, const std::string& title) const;
  std::string Log() const { return log_.Contents(); }

  // The output it starts with: HEADLESS-1, WL-1 on a host.
  const std::string& FirstOutput() const { return firstOutput_; }
  // Adds an output of 1280 x 1024 logical pixels at the integer scale,
  // its top-left corner at `at` in the layout, and returns its name once
  // sway lists it there.
  std::string AddOutput(int scale, Point at);
  // Unplugs the output: its window on the host closes, its wl_output
  // global goes. Returns once sway no longer lists it; throws
  // std::logic_error if its outputs are headless.
  void Unplug(const std::string& output);
  // Where sway puts the output in the layout (empty if it lists none).
  Rect OutputArea(const std::string& output) const;

 private:
  // sway on `host`'s outputs (null: headless ones), the first output of
  // width x height logical pixels.
  SwayCompositor(int scale, int width, int height, std::unique_ptr<SwayCompositor> host);
  void WaitUntilReady();

  std::string runtimeDir_;
  std::string cursorPath_;
  std::string ipcSocket_;
  TemporaryFile log_{"sway-log"};
  std::unique_ptr<SwayCompositor> host_;
  std::string firstOutput_;
  std::unique_ptr<ChildProcess> server_;
};

}  // namespace e2e
