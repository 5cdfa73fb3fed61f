// Pointer events anywhere, with any button, never bring the program down.

#include <functional>
#include <string>
#include <vector>

#include "FormTest.h"

using namespace e2e;

namespace {

// A pointer path in client coordinates, made from the screen's bounds in
// client coordinates.
using PathMaker = std::function<std::vector<Point>(const Rect& screen)>;

// The path is a function, not a list of points, because this table is built when the tests are
// registered, before a session can tell the screen's bounds. The name becomes the last part of the
// test's name, so it must be unique and hold letters and digits alone.
struct PointerPath {
  std::string name;
  PathMaker make;
};

// GoogleTest finds this by argument-dependent lookup and would otherwise print the raw bytes of
// the struct.
void PrintTo(const PointerPath& path, std::ostream* out) { *out << path.name; }

// The wheel counts as buttons here, so it is also pressed, dragged and let go along the paths.
const MouseButton kEveryButton[] = {MouseButton::Left, MouseButton::Middle, MouseButton::Right,
                                    MouseButton::WheelUp, MouseButton::WheelDown};

class PointerTest : public FormTest, public ::testing::WithParamInterface<PointerPath> {
 protected:
  // Moves along the path without a button, then drags along it with each
  // button in turn (a one-point path is a click).
  void Follow(const std::vector<Point>& path) {
    // Plain motion comes first, so the path is walked once with no button held before any press.
    for (Point point : path) Session().MoveTo(point);
    for (MouseButton button : kEveryButton) Session().Drag(path, button);
  }
};

TEST_P(PointerTest, ProgramKeepsRunningAndStillDrawsLines) {
  // The screen seen from the client area: its left and top are negative when the client area lies
  // right of and below the screen's corner.
  const std::vector<Point> path = GetParam().make(Session().ScreenInClient());

  Follow(path);
  Session().ClickDrawLines();
  // Fatal, because the second pass is meant to press on lines and would repeat the first pass if
  // there were none.
  ASSERT_TRUE(Session().WaitForLines(form::kRedColumn, form::kBlueColumn));
  Follow(path);  // now with lines on the window to press on
  ASSERT_TRUE(Session().ProgramRunning()) << "the program ended";

  // A program that runs but has stopped handling events would pass the check above; only an
  // answered click tells the two apart.
  Session().ClickDrawLines();
  EXPECT_TRUE(Session().WaitForLines(form::kRedColumn, form::kBlueColumn))
      << "\"Draw Lines\" no longer answers";
  EXPECT_TRUE(Session().ProgramRunning());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PointerTest,
    ::testing::Values(
        PointerPath{"ScreenTopLeft",
                    [](const Rect& s) { return std::vector<Point>{{s.x, s.y}}; }},
        PointerPath{"ScreenTopRight",
                    [](const Rect& s) { return std::vector<Point>{{s.x + s.width - 1, s.y}}; }},
        PointerPath{"ScreenBottomLeft",
                    [](const Rect& s) { return std::vector<Point>{{s.x, s.y + s.height - 1}}; }},
        PointerPath{"ScreenBottomRight",
                    [](const Rect& s) {
                      // The last pixel is one less than origin plus size: with x = -200 and a
                      // width of 1000 it is 799, while 800 would already be off the screen.
                      return std::vector<Point>{{s.x + s.width - 1, s.y + s.height - 1}};
                    }},
        PointerPath{"FarBeyondTheScreen",
                    [](const Rect&) {
                      // Neither coordinate fits in a signed 16-bit number (-32768 to 32767), the
                      // size X11 uses for pointer positions.
                      return std::vector<Point>{{-100000, -100000}, {100000, 100000}};
                    }},
        PointerPath{"ClientCornersAndJustOutside",
                    [](const Rect&) {
                      // Last column and row still inside; the path's final two points lie one
                      // pixel outside, diagonally off opposite corners.
                      const int right = form::ClientArea().width - 1;
                      const int bottom = form::ClientArea().height - 1;
                      return std::vector<Point>{{0, 0},          {right, 0},
                                                {right, bottom}, {0, bottom},
                                                {-1, -1},        {right + 1, bottom + 1}};
                    }},
        PointerPath{"AlongTheSceneAcrossBothLines",
                    [](const Rect&) {
                      // Goes right in two steps, then turns back over the same row to the client's
                      // left edge.
                      return std::vector<Point>{{100, 200}, {120, 200}, {300, 200}, {0, 200}};
                    }},
        PointerPath{"FromImage1OntoTheForm",
                    [](const Rect&) {
                      // Ends at x = -50, left of the client area, so the button is let go outside
                      // it.
                      return std::vector<Point>{{400, 100}, {200, 100}, {-50, 400}};
                    }},
        PointerPath{"FromTheLinesToTheScreenCorners",
                    [](const Rect& s) {
                      return std::vector<Point>{{100, 200},
                                                {s.x, s.y},
                                                {s.x + s.width - 1, s.y + s.height - 1},
                                                {120, 150}};
                    }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
