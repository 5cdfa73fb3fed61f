// The trap around a pixel read counts the errors of its own requests only:
// an error of an earlier request that happens to arrive meanwhile must not
// turn the read into "no colour".

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "VirtualDisplay.h"
#include "X11Errors.h"
#include "XConnection.h"

namespace {

constexpr Window kNoSuchWindow = 0x7ffff01;

TEST(X11ErrorTrap, CountsOnlyTheRequestsMadeWhileItIsSet) {
  e2e::VirtualDisplay display;
  e2e::XConnection connection(display.Name());
  Display* x = connection.Get();
  InstallX11ErrorHandlers();

  XMapWindow(x, kNoSuchWindow);  // fails, but its error has not come back yet
  {
    X11ErrorTrap trap(x);
    // Waits for its reply, so the earlier error arrives inside the trap.
    XImage* image = XGetImage(x, DefaultRootWindow(x), 0, 0, 1, 1, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    XDestroyImage(image);
    EXPECT_FALSE(trap.ErrorOccurred()) << "the error of a request made before the trap counted";
  }
  {
    X11ErrorTrap trap(x);
    XImage* image = XGetImage(x, kNoSuchWindow, 0, 0, 1, 1, AllPlanes, ZPixmap);
    EXPECT_EQ(image, nullptr);
    EXPECT_TRUE(trap.ErrorOccurred()) << "the trap missed the error of its own request";
    if (image) XDestroyImage(image);
  }
}

}  // namespace
