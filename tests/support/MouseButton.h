#pragma once

namespace e2e {

// The pointer's buttons, numbered as X numbers them; the wheel turns as
// buttons 4 and 5, a mouse's side buttons (back, forward) are 8 and 9.
enum class MouseButton { Left = 1, Middle = 2, Right = 3, WheelUp = 4, WheelDown = 5, Back = 8, Forward = 9 };

}  // namespace e2e
