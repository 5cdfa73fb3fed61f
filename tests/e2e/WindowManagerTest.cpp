// Under a window manager: Left, Top, Width and Height place and size the
// outer frame, and the client area is what the frame leaves.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <vector>

#include "ChildProcess.h"
#include "Environment.h"
#include "FormLayout.h"
#include "ProgramUnderTest.h"
#include "VirtualDisplay.h"
#include "WaitUntil.h"
#include "Windows.h"
#include "XConnection.h"

using namespace e2e;

namespace {

constexpr std::chrono::milliseconds kTimeout{30000};

std::vector<long> CardinalProperty(Display* display, Window window, const char* name) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::vector<long> values;
  XErrorTrap trap(display);
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1 << 20, False,
                         AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const long* longs = reinterpret_cast<const long*>(data);
    values.assign(longs, longs + count);
  }
  if (data) XFree(data);
  return values;
}

class WindowManagerTest : public ::testing::Test {
 protected:
  WindowManagerTest()
      : environment_(Environment::Inherited().Set("DISPLAY", display_.Name())),
        connection_(display_.Name()),
        windowManager_({"openbox", "--sm-disable"}, environment_, ChildOutput{}) {
    EXPECT_TRUE(WindowManagerManagesWindows()) << "the window manager did not start";
  }

  // The window manager announces itself before it is ready: wait until it
  // has framed a window of our own.
  bool WindowManagerManagesWindows() {
    Display* x = connection_.Get();
    const Window probe = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(x, probe);
    XFlush(x);
    const bool framed = WaitUntil(
        [&] { return CardinalProperty(x, probe, "_NET_FRAME_EXTENTS").size() == 4; }, kTimeout);
    XDestroyWindow(x, probe);
    XSync(x, False);
    return framed;
  }

  VirtualDisplay display_;
  Environment environment_;
  XConnection connection_;
  ChildProcess windowManager_;
};

TEST_F(WindowManagerTest, TheOuterFrameHasTheFormsPlaceAndSize) {
  ProgramUnderTest program(QUENSTREL_PROGRAM, environment_);
  Display* x = connection_.Get();
  Windows windows(x);
  const Window form = windows.WaitForTopLevel("Form1", kTimeout);

  std::vector<long> frame;  // left, right, top, bottom
  const Rect& outer = form::kPlaceOnRoot;
  Rect client;
  const bool placed = WaitUntil(
      [&] {
        frame = CardinalProperty(x, form, "_NET_FRAME_EXTENTS");
        if (frame.size() != 4) return false;
        client = windows.Geometry(form);
        return client == Rect{outer.x + int(frame[0]), outer.y + int(frame[2]),
                              outer.width - int(frame[0] + frame[1]),
                              outer.height - int(frame[2] + frame[3])};
      },
      kTimeout);
  EXPECT_TRUE(placed) << "client " << client << " inside a frame of "
                      << (frame.size() == 4 ? frame[0] + frame[1] : -1) << " x "
                      << (frame.size() == 4 ? frame[2] + frame[3] : -1) << " pixels";
  EXPECT_GT(frame.size() == 4 ? frame[2] : 0, 0) << "the window manager drew no title bar";
}

TEST_F(WindowManagerTest, TheWindowCarriesItsIconAndProcess) {
  ProgramUnderTest program(QUENSTREL_PROGRAM, environment_);
  Display* x = connection_.Get();
  const Window form = Windows(x).WaitForTopLevel("Form1", kTimeout);

  const std::vector<long> icon = CardinalProperty(x, form, "_NET_WM_ICON");
  ASSERT_EQ(icon.size(), 2u + 32 * 32);
  EXPECT_EQ(icon[0], 32);
  EXPECT_EQ(icon[1], 32);
  const std::vector<long> pid = CardinalProperty(x, form, "_NET_WM_PID");
  ASSERT_EQ(pid.size(), 1u);
  EXPECT_GT(pid[0], 0);
}

}  // namespace
