// One script, three platforms, the same pixels: the program on X11, its
// Windows build under Wine and its browser build in headless Chromium get
// the same actions, and after each one the Wine and the browser client
// areas must match the X11 one pixel for pixel (outside Button1, whose
// look is each system's own; each platform's background counts as the
// same colour). The first difference fails with the action, the platform,
// the pixel, both colours and every screenshot saved as a PNG file.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Actions.h"
#include "ParitySessions.h"
#include "RandomScript.h"

using e2e::MouseButton;
using e2e::Point;
using e2e::Rgb;

namespace parity {
namespace {

std::string Colour(Rgb c) {
  std::ostringstream text;
  text << "(" << int(c.red) << "," << int(c.green) << "," << int(c.blue) << ")";
  return text.str();
}

void ExpectSamePixels(const std::vector<Action>& script, const std::string& context) {
  ParitySessions sessions(PlatformsToCompare());
  for (std::size_t i = 0; i < script.size(); ++i) {
    const Action& action = script[i];
    const auto difference = sessions.Perform(action);
    if (!difference) continue;
    const std::string platform = difference->platform->name;
    FAIL() << context << "after action " << i + 1 << " (" << action.name << "), " << platform
           << " differs from x11 at pixel " << difference->pixel << ": x11 shows "
           << Colour(difference->x11) << ", " << platform << " shows " << Colour(difference->other)
           << "; screenshots: "
           << sessions.SaveScreenshots(context + std::to_string(i + 1) + "-" + action.name);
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
  ExpectSamePixels(script, "");
}

class RandomParity : public ::testing::TestWithParam<unsigned> {};

TEST_P(RandomParity, SeededRun) {
  const unsigned seed = GetParam();
  const std::string context = "seed " + std::to_string(seed) + ", ";
  const RandomRun run = RandomScript(seed, 40);
  // A run that never drags would compare little more than the scene's
  // first look.
  ASSERT_GT(run.dragSteps, 0) << context << "the run drags no line";
  ExpectSamePixels(run.script, context);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomParity, ::testing::Values(1u, 2u, 3u));

}  // namespace
}  // namespace parity
