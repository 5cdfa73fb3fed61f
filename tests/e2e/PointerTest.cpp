// Pointer events anywhere, with any button, never bring the program down.

#include <functional>
#include <string>
#include <vector>

#include "FormTest.h"

using namespace e2e;

namespace {

// A pointer path in root coordinates, made from the screen's bounds and a
// function turning client coordinates into root ones.
using PathMaker =
    std::function<std::vector<Point>(const Rect& screen, const std::function<Point(Point)>& root)>;

struct PointerPath {
  std::string name;
  PathMaker make;
};

void PrintTo(const PointerPath& path, std::ostream* out) { *out << path.name; }

const MouseButton kEveryButton[] = {MouseButton::Left, MouseButton::Middle, MouseButton::Right,
                                    MouseButton::WheelUp, MouseButton::WheelDown};

class PointerTest : public FormTest, public ::testing::WithParamInterface<PointerPath> {
 protected:
  // Moves along the path without a button, then drags along it with each
  // button in turn (a one-point path is a click).
  void Follow(const std::vector<Point>& path) {
    for (Point point : path) Session().Input().MoveTo(point);
    for (MouseButton button : kEveryButton) Session().Input().Drag(path, button);
  }
};

TEST_P(PointerTest, ProgramKeepsRunningAndStillDrawsLines) {
  const auto root = [this](Point client) { return Session().ToRoot(client); };
  const std::vector<Point> path = GetParam().make(Session().Pixels().Bounds(), root);

  Follow(path);
  Session().ClickDrawLines();
  ASSERT_TRUE(Session().WaitForLines(form::kRedColumn, form::kBlueColumn));
  Follow(path);  // now with lines on the window to press on
  ASSERT_TRUE(Session().Program().IsRunning()) << "the program ended";

  Session().ClickDrawLines();
  EXPECT_TRUE(Session().WaitForLines(form::kRedColumn, form::kBlueColumn))
      << "\"Draw Lines\" no longer answers";
  EXPECT_TRUE(Session().Program().IsRunning());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PointerTest,
    ::testing::Values(
        PointerPath{"ScreenTopLeft", [](const Rect&, auto&) { return std::vector<Point>{{0, 0}}; }},
        PointerPath{"ScreenTopRight",
                    [](const Rect& s, auto&) { return std::vector<Point>{{s.width - 1, 0}}; }},
        PointerPath{"ScreenBottomLeft",
                    [](const Rect& s, auto&) { return std::vector<Point>{{0, s.height - 1}}; }},
        PointerPath{"ScreenBottomRight",
                    [](const Rect& s, auto&) {
                      return std::vector<Point>{{s.width - 1, s.height - 1}};
                    }},
        PointerPath{"FarBeyondTheScreen",
                    [](const Rect&, auto&) {
                      return std::vector<Point>{{-100000, -100000}, {100000, 100000}};
                    }},
        PointerPath{"ClientCornersAndJustOutside",
                    [](const Rect&, auto& root) {
                      const int right = form::ClientArea().width - 1;
                      const int bottom = form::ClientArea().height - 1;
                      return std::vector<Point>{root({0, 0}),          root({right, 0}),
                                                root({right, bottom}), root({0, bottom}),
                                                root({-1, -1}),        root({right + 1, bottom + 1})};
                    }},
        PointerPath{"AlongTheSceneAcrossBothLines",
                    [](const Rect&, auto& root) {
                      return std::vector<Point>{root({100, 200}), root({120, 200}),
                                                root({300, 200}), root({0, 200})};
                    }},
        PointerPath{"FromImage1OntoTheForm",
                    [](const Rect&, auto& root) {
                      return std::vector<Point>{root({400, 100}), root({200, 100}),
                                                root({-50, 400})};
                    }},
        PointerPath{"FromTheLinesToTheScreenCorners",
                    [](const Rect& s, auto& root) {
                      return std::vector<Point>{root({100, 200}), {0, 0},
                                                {s.width - 1, s.height - 1}, root({120, 150})};
                    }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
