// One script, two platforms, the same pixels: the program on X11 and its
// Windows build under Wine get the same actions, and after each one their
// client areas must match pixel for pixel (outside Button1, whose look is
// each system's own; each platform's background counts as the same colour).
// The first difference fails with the action, the pixel, both colours and
// both screenshots saved as PNG files.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "FormLayout.h"
#include "TwinSessions.h"

using e2e::FormSession;
using e2e::MouseButton;
using e2e::Point;
using e2e::RgbImage;
using parity::Action;

namespace {

Action Press(MouseButton button, Point at, const std::string& what) {
  return {"press " + what, [=](FormSession& s, const RgbImage&) {
            s.Input().MoveTo(s.ToRoot(at));
            s.Input().Press(button);
          }};
}
Action Move(Point to, const std::string& what) {
  return {"move " + what, [=](FormSession& s, const RgbImage&) { s.Input().MoveTo(s.ToRoot(to)); }};
}
Action Release(MouseButton button, const std::string& what) {
  return {"release " + what, [=](FormSession& s, const RgbImage&) { s.Input().Release(button); }};
}
Action DrawLines() {
  return {"click \"Draw Lines\"", [](FormSession& s, const RgbImage&) { s.ClickDrawLines(); }};
}
// Minimised and restored on both (on X11 an uncovering does the same).
Action Repaint() {
  return {"repaint the window", [](FormSession& s, const RgbImage& atStart) {
            if (!s.RepaintWholeWindowAndWaitFor(atStart))
              throw std::runtime_error("the window did not show its repainted state");
          }};
}

void ExpectSamePixels(parity::TwinSessions& twins, const std::vector<Action>& script,
                      const std::string& context) {
  for (std::size_t i = 0; i < script.size(); ++i) {
    const Action& action = script[i];
    const auto difference = twins.Perform(action);
    if (!difference) continue;
    std::ostringstream colours;
    colours << "X11 shows (" << int(difference->x11.red) << "," << int(difference->x11.green) << ","
            << int(difference->x11.blue) << "), Wine shows (" << int(difference->wine.red) << ","
            << int(difference->wine.green) << "," << int(difference->wine.blue) << ")";
    FAIL() << context << "after action " << i + 1 << " (" << action.name << "), pixel "
           << difference->pixel << ": " << colours.str() << "; screenshots: "
           << twins.SaveScreenshots(context + std::to_string(i + 1) + "-" + action.name);
  }
}

TEST(Parity, ScriptedRun) {
  const Point red{100, 200}, blue{120, 200};
  const std::vector<Action> script = {
      DrawLines(),
      // The red line right, into the clamp against blue, and back.
      Press(MouseButton::Left, red, "on the red line"), Move({110, 200}, "red right"),
      Move({130, 200}, "red into the clamp"), Move({90, 200}, "red back"),
      Release(MouseButton::Left, "red"),
      // The blue line left, into the clamp against red, and back.
      Press(MouseButton::Left, blue, "on the blue line"), Move({95, 200}, "blue into the clamp"),
      Move({150, 200}, "blue back"), Release(MouseButton::Left, "blue"),
      // A press on the picture copy grabs nothing.
      Press(MouseButton::Left, {200, 200}, "on the picture copy"), Move({210, 200}, "nothing dragged"),
      Release(MouseButton::Left, "nothing"),
      // A left drag leaves the window and comes back: the capture holds.
      Press(MouseButton::Left, {90, 250}, "on the red line again"), Move({-40, 250}, "red out left"),
      Move({40, 250}, "red back in"), Release(MouseButton::Left, "red outside the picture"),
      // A right-button drag, inside the window.
      Press(MouseButton::Right, {150, 250}, "right on the blue line"), Move({170, 250}, "blue right"),
      Release(MouseButton::Right, "right"),
      Repaint(),
      DrawLines(),
      // Blue across Image1, then a press on it there: Image1 takes it.
      Press(MouseButton::Left, blue, "on the blue line once more"),
      Move({400, 150}, "blue over Image1"), Release(MouseButton::Left, "blue over Image1"),
      Press(MouseButton::Left, {400, 150}, "on the line over Image1"),
      Move({300, 150}, "nothing dragged from Image1"), Release(MouseButton::Left, "over Image1"),
  };
  parity::TwinSessions twins;
  ExpectSamePixels(twins, script, "");
}

// Random presses, motions and releases of every button, clicks and
// repaints, so that a difference nobody thought of shows. Pointer
// positions stay left of x = 620, where the tests' catch-up check looks.
std::vector<Action> RandomScript(unsigned seed, int length) {
  std::mt19937 random(seed);
  auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const MouseButton buttons[] = {MouseButton::Left, MouseButton::Middle, MouseButton::Right};
  std::vector<Action> script = {DrawLines()};
  std::vector<MouseButton> held;
  for (int i = 0; i < length; ++i) {
    const int kind = uniform(0, 99);
    const Point at{uniform(0, 619), uniform(0, 440)};
    std::ostringstream where;
    where << "at " << at;
    if (kind < 45) {
      script.push_back(Move(at, where.str()));
    } else if (kind < 65 && held.size() < 3) {
      MouseButton button = buttons[uniform(0, 2)];
      bool isHeld = false;
      for (MouseButton h : held) isHeld = isHeld || h == button;
      if (isHeld) continue;
      held.push_back(button);
      script.push_back(Press(button, at, "button " + std::to_string(int(button)) + " " + where.str()));
    } else if (kind < 85 && !held.empty()) {
      const MouseButton button = held.back();
      held.pop_back();
      script.push_back(Release(button, "button " + std::to_string(int(button))));
    } else if (kind < 95 && held.empty()) {
      script.push_back(DrawLines());
    } else if (held.empty()) {
      script.push_back(Repaint());
    }
  }
  while (!held.empty()) {
    script.push_back(Release(held.back(), "button " + std::to_string(int(held.back()))));
    held.pop_back();
  }
  return script;
}

class RandomParity : public ::testing::TestWithParam<unsigned> {};

TEST_P(RandomParity, SeededRun) {
  const unsigned seed = GetParam();
  parity::TwinSessions twins;
  ExpectSamePixels(twins, RandomScript(seed, 40), "seed " + std::to_string(seed) + ", ");
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomParity, ::testing::Values(1u, 2u, 3u));

}  // namespace
