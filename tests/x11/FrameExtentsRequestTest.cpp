// A window whose outer frame was given asks the window manager for its
// frame's size (_NET_REQUEST_FRAME_EXTENTS) and waits a little for the
// answer. Only a manager that lists the request in _NET_SUPPORTED answers
// it; others (sway's XWayland) would only make every start wait.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "LinuxBackends.h"
#include "VirtualDisplay.h"
#include "WindowSystem.h"
#include "XConnection.h"

namespace {

struct ManagerCase {
  const char* name;
  bool runs;                   // _NET_SUPPORTING_WM_CHECK on the root
  bool listsFrameExtents;      // _NET_REQUEST_FRAME_EXTENTS in _NET_SUPPORTED
  bool expectRequest;
};

void PrintTo(const ManagerCase& c, std::ostream* out) { *out << c.name; }

// What a window manager leaves on the root window, without managing
// anything: it sees the client messages sent to the root.
class RootProperties {
 public:
  RootProperties(Display* x, const ManagerCase& manager) : x_(x), root_(DefaultRootWindow(x)) {
    XSelectInput(x_, root_, SubstructureNotifyMask);
    if (manager.runs) {
      check_ = XCreateSimpleWindow(x_, root_, 0, 0, 1, 1, 0, 0, 0);
      SetAtomList("_NET_SUPPORTING_WM_CHECK", XA_WINDOW, {check_});
      SetAtomList("_NET_SUPPORTING_WM_CHECK", XA_WINDOW, {check_}, check_);
    }
    std::vector<unsigned long> supported = {Intern("_NET_WM_NAME"), Intern("_NET_FRAME_EXTENTS")};
    if (manager.listsFrameExtents) supported.push_back(Intern("_NET_REQUEST_FRAME_EXTENTS"));
    SetAtomList("_NET_SUPPORTED", XA_ATOM, supported);
    XSync(x_, False);
  }

  // Whether a frame-extents request for the window has reached the root.
  bool RequestArrived(Window window) {
    XSync(x_, False);
    XEvent event;
    while (XCheckTypedEvent(x_, ClientMessage, &event))
      if (event.xclient.message_type == Intern("_NET_REQUEST_FRAME_EXTENTS") && event.xclient.window == window)
        return true;
    return false;
  }

 private:
  unsigned long Intern(const char* name) { return XInternAtom(x_, name, False); }
  void SetAtomList(const char* name, Atom type, const std::vector<unsigned long>& values, Window on = 0) {
    std::vector<long> longs(values.begin(), values.end());
    XChangeProperty(x_, on ? on : root_, Intern(name), type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(longs.data()), static_cast<int>(longs.size()));
  }

  Display* x_;
  Window root_;
  Window check_ = 0;
};

class FrameExtentsRequest : public ::testing::TestWithParam<ManagerCase> {};

TEST_P(FrameExtentsRequest, GoesOnlyToAManagerThatListsIt) {
  e2e::VirtualDisplay display;
  e2e::XConnection connection(display.Name());
  RootProperties manager(connection.Get(), GetParam());
  setenv("DISPLAY", display.Name().c_str(), 1);
  // The X11 backend itself, whatever compositor the environment names.
  std::unique_ptr<TWindowSystem> windowSystem = OpenX11WindowSystem();
  TTopLevelWindowParams params;
  params.Frame = {10, 10, 210, 110};  // the outer frame: no client size given
  params.Caption = "Form1";
  params.ProgramName = "Quenstrel";
  params.ClassName = "TForm1";
  const TNativeWindow window = windowSystem->CreateTopLevelWindow(params);
  windowSystem->ReadPixel(window, 0, 0);  // waits for a reply: every request before it has reached the server

  EXPECT_EQ(manager.RequestArrived(static_cast<Window>(window)), GetParam().expectRequest);
  windowSystem->DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Managers, FrameExtentsRequest,
                         ::testing::Values(ManagerCase{"ListsTheRequest", true, true, true},
                                           ManagerCase{"RunsWithoutListingIt", true, false, false},
                                           ManagerCase{"ListedByAManagerNoLongerRunning", false, true, false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
