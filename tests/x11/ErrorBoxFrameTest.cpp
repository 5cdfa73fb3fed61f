// Under a window manager the error box keeps the client area it asked for:
// the frame grows around it, so the OK button is never cut off.

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <string>

#include "ChildProcess.h"
#include "Environment.h"
#include "ProgramUnderTest.h"
#include "VirtualDisplay.h"
#include "WaitUntil.h"
#include "Windows.h"
#include "XConnection.h"

using namespace e2e;

namespace {

constexpr std::chrono::milliseconds kTimeout{30000};

bool Framed(Display* x, Window window) {
  Window root, parent;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(x, window, &root, &parent, &children, &count)) return false;
  if (children) XFree(children);
  return parent != root;
}

// The window manager announces itself before it is ready: wait until it
// has framed a window of our own.
bool WindowManagerFramesWindows(Display* x) {
  const Window probe = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
  XMapWindow(x, probe);
  XFlush(x);
  const bool framed = WaitUntil([&] { return Framed(x, probe); }, kTimeout);
  XDestroyWindow(x, probe);
  XSync(x, False);
  return framed;
}

TEST(ErrorBoxUnderAWindowManager, TheOkButtonFitsInsideTheClientArea) {
  VirtualDisplay display;
  const Environment environment = Environment::Inherited().Set("DISPLAY", display.Name());
  XConnection connection(display.Name());
  Display* x = connection.Get();
  ChildProcess windowManager({"openbox", "--sm-disable"}, environment, ChildOutput{});
  ASSERT_TRUE(WindowManagerFramesWindows(x)) << "the window manager did not start";
  // A broken description shows the box at once, with the demo's title.
  ProgramUnderTest demo(ERROR_BOX_DEMO, Environment(environment).Set("ERROR_BOX_DEMO_FAULT", "description"));
  Windows windows(x);
  const Window box = windows.WaitForTopLevel("error_box_demo", kTimeout);
  ASSERT_TRUE(WaitUntil([&] { return Framed(x, box); }, kTimeout)) << "the window manager never framed the box";

  // Once framed, the box may still be fitted to the frame: wait until its
  // size holds still for a few polls in a row.
  Rect client = windows.Geometry(box);
  int unchanged = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        const Rect now = windows.Geometry(box);
        unchanged = now == client ? unchanged + 1 : 0;
        client = now;
        return unchanged >= 5;
      },
      kTimeout, std::chrono::milliseconds(50)));
  const std::vector<Window> children = windows.Children(box);
  ASSERT_EQ(children.size(), 1u) << "the box should hold exactly its OK button";
  const Rect ok = windows.Geometry(children[0]);
  EXPECT_LE(ok.x + ok.width, client.x + client.width) << "OK button " << ok << " in client area " << client;
  EXPECT_LE(ok.y + ok.height, client.y + client.height) << "OK button " << ok << " in client area " << client;
}

}  // namespace
