// What the user sees when the program has started.

#include <algorithm>
#include <string>
#include <vector>

#include "FormTest.h"
#include "ImageAssertions.h"

using namespace e2e;

namespace {

using StartUpTest = FormTest;

TEST_F(StartUpTest, WindowIsNamedForm1) { EXPECT_EQ(Session().FormCaption(), "Form1"); }

// The skip comes first because it leaves the test, so the X session is asked for nothing on other
// platforms.
TEST_F(StartUpTest, XWindowCarriesItsNameAndClass) {
  SKIP_UNLESS_ON_X();
  const Window form = XSession().Form();
  EXPECT_EQ(XSession().WindowTree().NetWmName(form), "Form1");
  EXPECT_EQ(XSession().WindowTree().Class(form), ThePlatform().quenstrelWindowClass);
}

TEST_F(StartUpTest, WindowHasItsPlaceAndClientSize) {
  const Rect shown = Session().ClientOnScreen();
  EXPECT_EQ(shown.width, form::ClientOnRoot().width);
  EXPECT_EQ(shown.height, form::ClientOnRoot().height);
  // Width and height are already checked by now, so a platform that does not place the window is
  // still held to its client size; only the comparison of the full rectangle, position included,
  // is skipped.
  if (!ThePlatform().placesWindow)
    GTEST_SKIP() << "on " << ThePlatform().name << " " << ThePlatform().whyNotPlaced;
  EXPECT_EQ(shown, form::ClientOnRoot());
}

TEST_F(StartUpTest, Image1ShowsThePicture) {
  EXPECT_TRUE(SamePixels(Picture(), Session().CaptureClient(form::kImage1)));
}

TEST_F(StartUpTest, Button1IsAChildWindowAtItsPlace) {
  // One pixel off the background colour is enough here, and the check holds on every platform
  // because it precedes the skip.
  EXPECT_FALSE(AllPixelsAre(Session().LookOfClient(form::kButton1), form::Background()))
      << "the button shows no frame or caption";
  if (!ThePlatform().controlsAreSeparateWindows)
    GTEST_SKIP() << "on " << ThePlatform().name << " " << ThePlatform().whyControlsAreNotSeparate;
  const std::vector<Rect> childPlaces = Session().ChildWindowsOnScreen();
  // kButton1 is in client coordinates and the child windows are in screen coordinates, so it is
  // moved by the client's corner first. The search wants an exact match but lets other child
  // windows exist.
  const Rect button1 = form::kButton1.MovedBy(Session().ClientOnScreen().TopLeft());
  EXPECT_NE(std::find(childPlaces.begin(), childPlaces.end(), button1), childPlaces.end());
}

TEST_F(StartUpTest, EverythingButImage1AndButton1IsBackground) {
  const auto onAControl = [](int x, int y) {
    return form::kImage1.Contains({x, y}) || form::kButton1.Contains({x, y});
  };
  EXPECT_TRUE(AllPixelsAre(Session().CaptureClient(), form::Background(), onAControl));
}

TEST_F(StartUpTest, NoPureRedOrBlueBeforeTheFirstClick) {
  // Both counts use one capture, so they speak of the same moment.
  const RgbImage client = Session().CaptureClient();
  EXPECT_EQ(CountPixels(client, form::kPureRed), 0);
  EXPECT_EQ(CountPixels(client, form::kPureBlue), 0);
}

}  // namespace
