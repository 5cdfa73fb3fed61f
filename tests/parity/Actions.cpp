/*
 * Builds each user action as a label for failure messages and a function that is run later, once
 * per session. The functions capture their arguments by value, because they outlive the call that
 * made them.
 */
#include "Actions.h"

#include <stdexcept>

namespace parity {

using e2e::ClientSession;
using e2e::RgbImage;

// Moves first, so that the button goes down at the given point; Release() has no point and acts
// wherever the last motion left the pointer.
Action Press(e2e::MouseButton button, e2e::Point at, const std::string& what) {
  return {"press " + what, [=](ClientSession& s, const RgbImage&) {
            s.MoveTo(at);
            s.Press(button);
          }};
}

Action Move(e2e::Point to, const std::string& what) {
  return {"move " + what, [=](ClientSession& s, const RgbImage&) { s.MoveTo(to); }};
}

Action Release(e2e::MouseButton button, const std::string& what) {
  return {"release " + what, [=](ClientSession& s, const RgbImage&) { s.Release(button); }};
}

Action DrawLines() {
  return {"click \"Draw Lines\"", [](ClientSession& s, const RgbImage&) { s.ClickDrawLines(); }};
}

Action Repaint() {
  return {"repaint the window", [](ClientSession& s, const RgbImage& atStart) {
            if (!s.RepaintWholeWindowAndWaitFor(atStart))
              throw std::runtime_error(std::string("the window did not show its repainted state on ") +
                                       s.OnPlatform().name);
          }};
}

}  // namespace parity
