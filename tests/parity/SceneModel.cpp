#include "SceneModel.h"

#include <algorithm>

#include "FormLayout.h"

namespace parity {

namespace {

namespace form = e2e::form;

// Wide enough for every column the random runs reach (they stay left of
// x = 620; the clamp adds one).
constexpr int kColumns = 700;
constexpr int kRows = form::kLineLastRow - form::kLineFirstRow + 1;

}  // namespace

SceneModel::SceneModel()
    : lines_(std::size_t(kColumns) * kRows, LineColour::None),
      redX_(form::kRedColumn),
      blueX_(form::kBlueColumn) {}

void SceneModel::DrawColumn(int column, LineColour colour) {
  if (column < 0 || column >= kColumns) return;
  for (int row = 0; row < kRows; ++row) lines_[std::size_t(row) * kColumns + column] = colour;
}

void SceneModel::DrawPictureCopy() {
  const e2e::Rect& copy = form::kPictureCopy;
  for (int y = copy.y; y < copy.y + copy.height; ++y)
    for (int x = copy.x; x < copy.x + copy.width; ++x)
      lines_[std::size_t(y - form::kLineFirstRow) * kColumns + x] = LineColour::None;
}

// Nothing is erased first: old lines outside the picture copy stay.
void SceneModel::DrawLines() {
  DrawPictureCopy();
  redX_ = form::kRedColumn;
  blueX_ = form::kBlueColumn;
  DrawColumn(redX_, LineColour::Red);
  DrawColumn(blueX_, LineColour::Blue);
}

void SceneModel::Repaint() { std::fill(lines_.begin(), lines_.end(), LineColour::None); }

void SceneModel::DragStep(int x) {
  DrawPictureCopy();
  DrawColumn(redSelected_ ? redX_ : blueX_, LineColour::None);
  const bool clamped = redSelected_ ? x >= blueX_ : x <= redX_;
  if (redSelected_)
    redX_ = clamped ? blueX_ - 1 : x;
  else
    blueX_ = clamped ? redX_ + 1 : x;
  ++dragSteps_;
  if (clamped) ++clampedSteps_;
  DrawColumn(redX_, LineColour::Red);
  DrawColumn(blueX_, LineColour::Blue);
}

// Motions reach the form while it holds the pointer, or over it; a drag
// step needs the drag flag, which only a press on the form sets.
void SceneModel::MoveTo(e2e::Point to) {
  pointer_ = to;
  if (dragging_) DragStep(to.x);
}

SceneModel::Captor SceneModel::WindowAt(e2e::Point at) {
  if (form::kButton1.Contains(at)) return Captor::Button1;
  if (form::kImage1.Contains(at)) return Captor::Image1;
  return Captor::Form;
}

bool SceneModel::IsHeld(e2e::MouseButton button) const {
  return std::find(held_.begin(), held_.end(), button) != held_.end();
}

void SceneModel::Press(e2e::MouseButton button, e2e::Point at) {
  MoveTo(at);
  if (held_.empty()) captor_ = WindowAt(at);
  held_.push_back(button);
  if (captor_ != Captor::Form) return;
  switch (ColourAt(at)) {
    case LineColour::Red:
      dragging_ = true;
      redX_ = at.x;
      redSelected_ = true;
      break;
    case LineColour::Blue:
      dragging_ = true;
      blueX_ = at.x;
      redSelected_ = false;
      break;
    case LineColour::None:
      break;
  }
}

// Any button's release on the form ends the drag; a left press and
// release on Button1 clicks it.
void SceneModel::Release(e2e::MouseButton button) {
  if (!IsHeld(button)) return;
  const bool clicksButton1 = captor_ == Captor::Button1 && button == e2e::MouseButton::Left &&
                             held_.front() == e2e::MouseButton::Left &&
                             form::kButton1.Contains(pointer_);
  held_.erase(std::find(held_.begin(), held_.end(), button));
  if (captor_ == Captor::Form) dragging_ = false;
  if (held_.empty()) captor_ = Captor::None;
  if (clicksButton1) DrawLines();
}

SceneModel::LineColour SceneModel::ColourAt(e2e::Point at) const {
  if (at.x < 0 || at.x >= kColumns || at.y < form::kLineFirstRow || at.y > form::kLineLastRow)
    return LineColour::None;
  return lines_[std::size_t(at.y - form::kLineFirstRow) * kColumns + at.x];
}

std::optional<e2e::Point> SceneModel::PointOnLine(LineColour colour, int preferredRow) const {
  const int column = colour == LineColour::Red ? redX_ : blueX_;
  for (int i = 0; i < kRows; ++i) {
    const int row = form::kLineFirstRow + (preferredRow - form::kLineFirstRow + i) % kRows;
    const e2e::Point at{column, row};
    if (WindowAt(at) == Captor::Form && ColourAt(at) == colour) return at;
  }
  return std::nullopt;
}

}  // namespace parity
