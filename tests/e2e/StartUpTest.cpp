// What the user sees when the program has started.

#include <algorithm>
#include <string>
#include <vector>

#include "FormTest.h"
#include "ImageAssertions.h"

using namespace e2e;

namespace {

using StartUpTest = FormTest;

TEST_F(StartUpTest, WindowIsNamedForm1) {
  const Window form = Session().Form();
  EXPECT_EQ(Session().WindowTree().Name(form), "Form1");
  EXPECT_EQ(Session().WindowTree().NetWmName(form), "Form1");
  EXPECT_EQ(Session().WindowTree().Class(form), ThePlatform().quenstrelWindowClass);
}

TEST_F(StartUpTest, WindowHasItsPlaceAndClientSize) {
  EXPECT_EQ(Session().WindowTree().Geometry(Session().Form()), form::ClientOnRoot());
}

TEST_F(StartUpTest, Image1ShowsThePicture) {
  EXPECT_TRUE(SamePixels(Picture(), Session().CaptureClient(form::kImage1)));
}

TEST_F(StartUpTest, Button1IsAChildWindowAtItsPlace) {
  EXPECT_FALSE(AllPixelsAre(Session().CaptureClient(form::kButton1), form::Background()))
      << "the button shows no frame or caption";
  if (!ThePlatform().controlsAreXWindows)
    GTEST_SKIP() << "on " << ThePlatform().name
                 << " Button1 is a child window of the system's, drawn into the form's X window: "
                    "the X server sees no window of its own";
  std::vector<Rect> childPlaces;
  for (Window child : Session().WindowTree().Children(Session().Form()))
    childPlaces.push_back(Session().WindowTree().Geometry(child));
  EXPECT_NE(std::find(childPlaces.begin(), childPlaces.end(), Session().ToRoot(form::kButton1)),
            childPlaces.end());
}

TEST_F(StartUpTest, EverythingButImage1AndButton1IsBackground) {
  const auto onAControl = [](int x, int y) {
    return form::kImage1.Contains({x, y}) || form::kButton1.Contains({x, y});
  };
  EXPECT_TRUE(AllPixelsAre(Session().CaptureClient(), form::Background(), onAControl));
}

TEST_F(StartUpTest, NoPureRedOrBlueBeforeTheFirstClick) {
  const RgbImage client = Session().CaptureClient();
  EXPECT_EQ(CountPixels(client, form::kPureRed), 0);
  EXPECT_EQ(CountPixels(client, form::kPureBlue), 0);
}

}  // namespace
