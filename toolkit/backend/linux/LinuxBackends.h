#pragma once
// The two window systems of the Linux program, each defined in its
// backend and exported by its module (X11Module.cpp, WaylandModule.cpp);
// OpenWindowSystem picks one at start (WindowSystemChoice.h) and loads its
// module. Each throws EWindowSystemUnavailable with one clear line where
// its display cannot be opened.
#include "WindowSystem.h"

#include <memory>

std::unique_ptr<TWindowSystem> OpenX11WindowSystem();
std::unique_ptr<TWindowSystem> OpenWaylandWindowSystem();
