// What a screen reader's key listener hears from the Wayland program: every
// key the compositor sends it, press and release, also where the press
// closed the window the keyboard was on. The compositor sends a release to
// the window that had the keyboard when the key came up, which may be one
// the program has destroyed by the time it reads the release; the screen
// reader heard the press, and must hear the release too (it keeps its own
// account of the keys held, such as its modifier).

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <fstream>
#include <string>

#include "AccessibilityBus.h"
#include "ChildProcess.h"
#include "Environment.h"
#include "TemporaryFile.h"
#include "WaitUntil.h"
#include "WaylandProgramDesktop.h"

using namespace e2e;

namespace {

constexpr std::chrono::milliseconds kTimeout{30000};
constexpr char kApplication[] = "error_box_demo";
constexpr char kFormTitle[] = "Demo";
constexpr char kBoxTitle[] = "error_box_demo";

bool Has(const TemporaryFile& file, const std::string& line) {
  return file.Contents().find(line + "\n") != std::string::npos;
}

// The listener keeps the program waiting on Return's press (the program
// hands it the key and waits for its answer before acting on it) until the
// release is on its way: so the release always comes for the box, which
// the press then closes before the program reads the release.
TEST(WaylandKeyListenerTest, HearsTheReleaseOfTheKeyWhosePressClosedTheBox) {
  a11y::DesktopSession session(a11y::DesktopSession::Bus::Session);
  a11y::WaylandProgramDesktop desktop;
  TemporaryFile programErrors("error-box-demo");
  ChildProcess program({ERROR_BOX_DEMO}, desktop.ForPrograms(Environment::Inherited()),
                       ChildOutput{"/dev/null", programErrors.Path()});
  ASSERT_TRUE(desktop.WaitForWindow(kFormTitle, kTimeout)) << programErrors.Contents();
  ASSERT_TRUE(WaitUntil([] { return a11y::RunClient({"dump", kApplication}).exitCode == 0; }, kTimeout,
                        std::chrono::milliseconds(100)))
      << "the program never came on the bus";

  TemporaryFolder folder("key-listener");
  const std::string go = folder.Path() + "/go";
  TemporaryFile heard("key-listener-out"), listenerErrors("key-listener-err");
  ChildProcess listener({"/usr/bin/python3", QUENSTREL_ATSPI_CLIENT, "keys", kApplication, "Return", go},
                        Environment::Inherited(), ChildOutput{heard.Path(), listenerErrors.Path()});
  ASSERT_TRUE(WaitUntil([&] { return Has(heard, "listening"); }, kTimeout)) << listenerErrors.Contents();

  desktop.TypeKey(XK_space, {});
  ASSERT_TRUE(desktop.WaitForWindow(kBoxTitle, kTimeout)) << "Space on Boom showed no box";
  desktop.GiveFocus(kBoxTitle);
  desktop.PressKey(XK_Return);
  ASSERT_TRUE(WaitUntil([&] { return Has(heard, "press Return"); }, kTimeout)) << heard.Contents();
  desktop.ReleaseKey(XK_Return);
  std::ofstream(go).put('\n');

  EXPECT_TRUE(WaitUntil([&] { return !desktop.WaitForWindow(kBoxTitle, std::chrono::milliseconds(0)); }, kTimeout))
      << "Return did not close the box";
  EXPECT_TRUE(WaitUntil([&] { return Has(heard, "release Return"); }, kTimeout))
      << "the listener heard Return pressed and never released; it heard:\n"
      << heard.Contents() << listenerErrors.Contents();
  listener.Stop(std::chrono::milliseconds(2000));
  program.Stop(std::chrono::milliseconds(5000));
}

}  // namespace
