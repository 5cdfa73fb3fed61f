#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "DragScene.h"
#include "Geometry.h"
#include "MouseButton.h"

namespace e2e {

// One thing the user does, or one look at the window, in a drag case.
// Points are client coordinates; they may lie outside the window.
struct DragStep {
  enum class Kind { MoveTo, PressAt, PressAndMoveAtOnce, Release, ClickDrawLines, Expect };

  Kind kind = Kind::MoveTo;
  Point at;
  Point then;  // PressAndMoveAtOnce: where the pointer goes
  MouseButton button = MouseButton::Left;
  DragScene scene;
};

std::ostream& operator<<(std::ostream& out, const DragStep& step);

// Moves the pointer with no button change: one motion event.
DragStep MoveTo(Point at);
// Moves there (one motion event) and presses the button.
DragStep PressAt(Point at, MouseButton button = MouseButton::Left);
// Presses there and moves on at once, the motion sent with the press:
// before the program has answered the press.
DragStep PressAndMoveAtOnce(Point at, Point then, MouseButton button);
// Releases the button wherever the pointer is.
DragStep Release(MouseButton button = MouseButton::Left);
DragStep ClickDrawLines();
// Once the program has handled everything so far, the window shows `scene`.
DragStep Expect(const DragScene& scene);

// A row of a table: what the user does and what the window shows meanwhile.
struct DragCase {
  std::string name;
  std::vector<DragStep> steps;
};

}  // namespace e2e
