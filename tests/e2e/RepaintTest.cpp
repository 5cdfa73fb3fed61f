// A repaint shows only the background, Image1 and Button1: it wipes the
// scene where it happens, and "Draw Lines" brings the scene back.

#include <string>

#include "FormTest.h"
#include "ImageAssertions.h"

using namespace e2e;

namespace {

struct CoveredArea {
  std::string name;
  Rect area;  // client coordinates; empty for the whole client area
};

void PrintTo(const CoveredArea& covered, std::ostream* out) { *out << covered.name; }

class RepaintTest : public FormTest, public ::testing::WithParamInterface<CoveredArea> {};

// What `area` of the window shows after a repaint: the window as it was at
// start-up, with Button1 as it looks now (it may show a focus mark).
RgbImage RepaintedLook(const RgbImage& atStartUp, const RgbImage& now, const Rect& area) {
  RgbImage look(area.width, area.height);
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x) {
      const Point client{area.x + x, area.y + y};
      look.Set(x, y, form::kButton1.Contains(client) ? now.At(client) : atStartUp.At(client));
    }
  return look;
}

TEST_P(RepaintTest, RepaintWipesTheSceneThereAndDrawLinesBringsItBack) {
  const bool wholeWindow = GetParam().area.width == 0;
  if (!wholeWindow && !ThePlatform().exposeRepaints)
    GTEST_SKIP() << "on " << ThePlatform().name << " " << ThePlatform().whyExposeRepaintsNothing;
  const Rect covered = wholeWindow ? form::ClientArea() : GetParam().area;
  const RgbImage atStartUp = Session().CaptureClient();
  Session().ClickDrawLines();
  ASSERT_TRUE(Session().WaitForLines(form::kRedColumn, form::kBlueColumn));
  // The lines may show before the system's button has shown itself let go.
  const RgbImage withScene = Session().SettledClient();

  const RgbImage repainted = RepaintedLook(atStartUp, withScene, covered);
  EXPECT_TRUE(wholeWindow ? Session().RepaintWholeWindowAndWaitFor(repainted)
                          : Session().ExposeAndWaitFor(covered, repainted))
      << "the repainted area does not show the window as it was before the scene";
  const auto insideCovered = [&](int x, int y) { return covered.Contains({x, y}); };
  EXPECT_TRUE(SamePixels(withScene, Session().SettledClient(), insideCovered))
      << "the scene changed outside the repainted area";

  Session().ClickDrawLines();
  ASSERT_TRUE(Session().WaitForLines(form::kRedColumn, form::kBlueColumn));
  EXPECT_TRUE(Eventually([&] { return SamePixels(withScene, Session().CaptureClient()); }))
      << "\"Draw Lines\" did not bring the scene back as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Areas, RepaintTest,
    ::testing::Values(CoveredArea{"AcrossBothLines", {80, 110, 60, 100}},
                      CoveredArea{"LineEndsBelowThePictureCopy", {90, 280, 40, 30}},
                      CoveredArea{"WholeWindow", {}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
