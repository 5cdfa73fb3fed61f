#pragma once
// The two window systems of the Linux program; OpenWindowSystem picks one
// at start (WindowSystemChoice.h). Each throws EWindowSystemUnavailable
// with one clear line where its display cannot be opened.
#include "WindowSystem.h"

#include <memory>

std::unique_ptr<TWindowSystem> OpenX11WindowSystem();
std::unique_ptr<TWindowSystem> OpenWaylandWindowSystem();
