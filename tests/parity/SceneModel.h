#pragma once

#include <optional>
#include <vector>

#include "Geometry.h"
#include "MouseButton.h"

namespace parity {

// What the program's line scene should be after the actions so far, as
// far as the random runs need it to aim presses at the lines: the lines'
// columns, the drag (which line, the clamp against the other), where line
// pixels lie on the form's surface (stale segments included), and which
// window the pointer's presses and releases reach. It steers the
// generator only; the screens are what the runs compare.
class SceneModel {
 public:
  enum class LineColour { None, Red, Blue };

  SceneModel();

  // "Draw Lines": the picture copy and both lines at their first columns.
  void DrawLines();
  // The whole window repainted as it first showed: no scene.
  void Repaint();
  void MoveTo(e2e::Point to);
  void Press(e2e::MouseButton button, e2e::Point at);
  void Release(e2e::MouseButton button);

  int RedX() const { return redX_; }
  int BlueX() const { return blueX_; }
  bool Dragging() const { return dragging_; }
  bool RedSelected() const { return redSelected_; }
  // Drag steps so far, and those the clamp against the other line held.
  int DragSteps() const { return dragSteps_; }
  int ClampedSteps() const { return clampedSteps_; }
  const std::vector<e2e::MouseButton>& Held() const { return held_; }
  bool IsHeld(e2e::MouseButton button) const;
  // The line colour on the form's surface there, where a press on the
  // form would read it.
  LineColour ColourAt(e2e::Point at) const;
  // A point where a press reaches the form and finds the line of that
  // colour at its current column, starting the search at `preferredRow`;
  // none if the line shows nowhere a press reaches it.
  std::optional<e2e::Point> PointOnLine(LineColour colour, int preferredRow) const;

 private:
  enum class Captor { None, Form, Button1, Image1 };
  static Captor WindowAt(e2e::Point at);
  void DrawColumn(int column, LineColour colour);
  void DrawPictureCopy();
  void DragStep(int x);

  // Line pixels of rows kLineFirstRow..kLineLastRow, row by row.
  std::vector<LineColour> lines_;
  int redX_, blueX_;
  bool dragging_ = false;
  bool redSelected_ = false;
  std::vector<e2e::MouseButton> held_;
  // The window the first held button went down on: it gets every press
  // and release until all buttons are up.
  Captor captor_ = Captor::None;
  e2e::Point pointer_;
  int dragSteps_ = 0;
  int clampedSteps_ = 0;
};

}  // namespace parity
