/*
 * Builds drag steps as plain values and words them for test output; nothing here touches the
 * window. Each builder fills DragStep's five fields in their declared order, with an empty value
 * or the left button where its kind needs none, and printing reads only the fields that kind uses.
 */
#include "DragSteps.h"

namespace e2e {

namespace {

const char* ButtonName(MouseButton button) {
  switch (button) {
    case MouseButton::Left: return "left";
    case MouseButton::Middle: return "middle";
    case MouseButton::Right: return "right";
    case MouseButton::Back: return "back";
    case MouseButton::Forward: return "forward";
    // A button added to MouseButton prints as a wheel until it gets its own case.
    default: return "wheel";
  }
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const DragStep& step) {
  switch (step.kind) {
    case DragStep::Kind::MoveTo: return out << "move to " << step.at;
    case DragStep::Kind::PressAt:
      return out << "press the " << ButtonName(step.button) << " button at " << step.at;
    case DragStep::Kind::PressAndMoveAtOnce:
      return out << "press the " << ButtonName(step.button) << " button at " << step.at << " and move to "
                 << step.then << " at once";
    case DragStep::Kind::Release:
      return out << "release the " << ButtonName(step.button) << " button";
    case DragStep::Kind::ClickDrawLines: return out << "click \"Draw Lines\"";
    case DragStep::Kind::Expect: return out << "expect " << step.scene;
  }
  // All six kinds return above, so only a value outside the enumeration gets here, and nothing is
  // printed for it.
  return out;
}

DragStep MoveTo(Point at) { return {DragStep::Kind::MoveTo, at, {}, MouseButton::Left, {}}; }

DragStep PressAt(Point at, MouseButton button) {
  return {DragStep::Kind::PressAt, at, {}, button, {}};
}

// Both points share a type, so swapping them still compiles: the press comes first.
DragStep PressAndMoveAtOnce(Point at, Point then, MouseButton button) {
  return {DragStep::Kind::PressAndMoveAtOnce, at, then, button, {}};
}

DragStep Release(MouseButton button) { return {DragStep::Kind::Release, {}, {}, button, {}}; }

DragStep ClickDrawLines() { return {DragStep::Kind::ClickDrawLines, {}, {}, MouseButton::Left, {}}; }

DragStep Expect(const DragScene& scene) {
  return {DragStep::Kind::Expect, {}, {}, MouseButton::Left, scene};
}

}  // namespace e2e
