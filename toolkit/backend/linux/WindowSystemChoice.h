#pragma once
// Which window system the Linux program opens, decided from the
// environment alone (so it can be tested without a display):
// QUENSTREL_BACKEND forces one, as GDK_BACKEND does for GTK ("wayland" or
// "x11"); unset, Wayland where WAYLAND_DISPLAY names a compositor that
// answers, else X11.
#include <functional>
#include <string>

enum class TLinuxWindowSystem { X11, Wayland, None };

struct TWindowSystemChoice {
    TLinuxWindowSystem Kind = TLinuxWindowSystem::None;
    std::string Problem;  // Kind None: the one line the program prints before it ends
};

struct TWindowSystemEnvironment {
    const char* Forced = nullptr;          // QUENSTREL_BACKEND
    const char* WaylandDisplay = nullptr;  // WAYLAND_DISPLAY
    const char* RuntimeDir = nullptr;      // XDG_RUNTIME_DIR
};

// The compositor's socket that WAYLAND_DISPLAY names (relative names lie in
// XDG_RUNTIME_DIR); empty where it names none.
std::string WaylandSocketPath(const TWindowSystemEnvironment& environment);

// reachable(path): whether a compositor accepts a connection at the socket.
// An X11 choice says nothing of DISPLAY: the X11 backend reports that.
TWindowSystemChoice ChooseWindowSystem(const TWindowSystemEnvironment& environment,
                                       const std::function<bool(const std::string&)>& reachable);
