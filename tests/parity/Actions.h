#pragma once

#include <string>

#include "Geometry.h"
#include "MouseButton.h"
#include "ParitySessions.h"

// What a user does to the program, one action at a time, the same on
// every platform.
namespace parity {

Action Press(e2e::MouseButton button, e2e::Point at, const std::string& what);
Action Move(e2e::Point to, const std::string& what);
Action Release(e2e::MouseButton button, const std::string& what);
Action DrawLines();
// The platform's repaint of the whole window: uncovered on X11, minimised
// and restored under Wine, a lost canvas restored in the browser.
Action Repaint();

}  // namespace parity
