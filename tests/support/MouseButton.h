#pragma once

namespace e2e {

// The pointer's buttons, numbered as X numbers them; the wheel turns as
// buttons 4 and 5.
enum class MouseButton { Left = 1, Middle = 2, Right = 3, WheelUp = 4, WheelDown = 5 };

}  // namespace e2e
