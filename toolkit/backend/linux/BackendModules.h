#pragma once
// Loads the chosen window system's backend module (BackendModule.h) and
// opens its window system. A module that cannot be loaded (missing, not a
// library, not a backend, a library it needs missing) is one line in an
// EWindowSystemUnavailable, as a missing display is.
#include "WindowSystem.h"
#include "WindowSystemChoice.h"

#include <memory>

// Kind X11 or Wayland. The module stays loaded for the program's life: the
// window system's code is in it.
std::unique_ptr<TWindowSystem> OpenBackendModule(TLinuxWindowSystem kind);
