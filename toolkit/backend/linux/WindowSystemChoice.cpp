/*
 * Decides between Wayland and X11 from three environment values and a caller's probe. A forced
 * choice that cannot be met ends in None with a Problem, never in the other system; unforced, a
 * failed Wayland attempt falls back to X11.
 */
#include "WindowSystemChoice.h"

std::string WaylandSocketPath(const TWindowSystemEnvironment& environment) {
    const std::string name = environment.WaylandDisplay ? environment.WaylandDisplay : "";
    if (name.empty()) return {};
    // An absolute name needs no runtime folder; "wayland-1" in "/run/user/1000" gives
    // "/run/user/1000/wayland-1".
    if (name.front() == '/') return name;
    const std::string dir = environment.RuntimeDir ? environment.RuntimeDir : "";
    if (dir.empty()) return {};
    return dir + "/" + name;
}

TWindowSystemChoice ChooseWindowSystem(const TWindowSystemEnvironment& environment,
                                       const std::function<bool(const std::string&)>& reachable) {
    // Null becomes empty, so a variable set to nothing counts as unset.
    const std::string forced = environment.Forced ? environment.Forced : "";
    const std::string socket = WaylandSocketPath(environment);
    const std::string display = environment.WaylandDisplay ? environment.WaylandDisplay : "";
    if (forced == "x11") return {TLinuxWindowSystem::X11, {}};
    if (forced == "wayland") {
        if (display.empty())
            return {TLinuxWindowSystem::None,
                    "No Wayland display: WAYLAND_DISPLAY is not set, so there is nowhere to show the window."};
        // The display has a name here, so an empty socket can only mean the runtime folder is
        // missing.
        if (socket.empty())
            return {TLinuxWindowSystem::None, "Cannot find Wayland display '" + display +
                                                  "': XDG_RUNTIME_DIR is not set, so its socket cannot be found."};
        if (!reachable(socket))
            return {TLinuxWindowSystem::None,
                    "Cannot open Wayland display '" + display + "': no compositor answers at " + socket + "."};
        return {TLinuxWindowSystem::Wayland, {}};
    }
    if (!forced.empty())
        return {TLinuxWindowSystem::None,
                "QUENSTREL_BACKEND is '" + forced + "': it must be 'wayland' or 'x11' (or unset to choose by itself)."};
    // The empty test comes first, so the probe is never called without a path.
    if (!socket.empty() && reachable(socket)) return {TLinuxWindowSystem::Wayland, {}};
    return {TLinuxWindowSystem::X11, {}};
}
