#include "RandomScript.h"

#include <algorithm>
#include <random>
#include <sstream>
#include <string>

#include "Actions.h"
#include "FormLayout.h"
#include "SceneModel.h"

namespace parity {

namespace {

using e2e::MouseButton;
using e2e::Point;

// Pointer positions stay left of the corner of Image1 where the catch-up
// check looks (x 628 and on), lines too (the clamp adds one column).
constexpr int kRightmostX = 619;

std::string ButtonName(MouseButton button) { return "button " + std::to_string(int(button)); }

std::string At(Point at) {
  std::ostringstream where;
  where << "at " << at;
  return where.str();
}

class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  RandomRun Run(int length) {
    Add(DrawLines(), [](SceneModel& m) { m.DrawLines(); });
    for (int i = 0; i < length; ++i) Step();
    while (!model_.Held().empty()) AddRelease(model_.Held().back());
    return {std::move(script_), model_.DragSteps(), model_.ClampedSteps()};
  }

 private:
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  Point AnyPoint() { return {Uniform(0, kRightmostX), Uniform(0, 440)}; }

  template <typename Change>
  void Add(Action action, Change change) {
    script_.push_back(std::move(action));
    change(model_);
  }

  void Step() {
    const int kind = Uniform(0, 99);
    const Point at = AnyPoint();
    // A drag gets more motions than the rest of the time.
    if (model_.Dragging() && Uniform(0, 1) == 0) return AddMove(at);
    if (kind < 45) {
      AddMove(at);
    } else if (kind < 65 && model_.Held().size() < 3) {
      AddPress(at);
    } else if (kind < 85 && !model_.Held().empty()) {
      AddRelease(model_.Held().back());
    } else if (kind < 95 && model_.Held().empty()) {
      Add(DrawLines(), [](SceneModel& m) { m.DrawLines(); });
    } else if (model_.Held().empty()) {
      Add(Repaint(), [](SceneModel& m) { m.Repaint(); });
    }
  }

  // While a line is dragged, half the motions are short steps from its
  // column, which leave the trail in the picture copy; the others jump
  // anywhere, often into the clamp.
  void AddMove(Point at) {
    std::string what = At(at);
    if (model_.Dragging() && Uniform(0, 1) == 0) {
      const int column = model_.RedSelected() ? model_.RedX() : model_.BlueX();
      at.x = std::clamp(column + Uniform(-30, 30), 0, kRightmostX);
      what = At(at) + ", near the " + (model_.RedSelected() ? "red" : "blue") + " line";
    }
    Add(Move(at, what), [=](SceneModel& m) { m.MoveTo(at); });
  }

  void AddPress(Point at) {
    const MouseButton buttons[] = {MouseButton::Left, MouseButton::Middle, MouseButton::Right};
    const MouseButton button = buttons[Uniform(0, 2)];
    if (model_.IsHeld(button)) return;
    std::string what = ButtonName(button) + " " + At(at);
    if (Uniform(0, 1) == 0) {
      const bool red = Uniform(0, 1) == 0;
      const auto onLine = model_.PointOnLine(
          red ? SceneModel::LineColour::Red : SceneModel::LineColour::Blue,
          Uniform(e2e::form::kLineFirstRow, e2e::form::kLineLastRow));
      if (onLine && onLine->x >= 0 && onLine->x <= kRightmostX) {
        at = *onLine;
        what = ButtonName(button) + " on the " + (red ? "red" : "blue") + " line " + At(at);
      }
    }
    Add(Press(button, at, what), [=](SceneModel& m) { m.Press(button, at); });
  }

  void AddRelease(MouseButton button) {
    Add(Release(button, ButtonName(button)), [=](SceneModel& m) { m.Release(button); });
  }

  std::mt19937 random_;
  SceneModel model_;
  std::vector<Action> script_;
};

}  // namespace

RandomRun RandomScript(unsigned seed, int length) { return Generator(seed).Run(length); }

}  // namespace parity
