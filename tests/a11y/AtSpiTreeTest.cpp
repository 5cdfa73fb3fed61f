// The program as a screen reader finds it on X11: its application on the
// AT-SPI bus, the frame "Form1" with Image1 and "Draw Lines" under it,
// read through pyatspi as any assistive technology reads it.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "AccessibilityBus.h"
#include "ChildProcess.h"
#include "FormLayout.h"
#include "FormSession.h"
#include "Keys.h"
#include "WaitUntil.h"
#include "XConnection.h"

using nlohmann::json;
using namespace e2e;

namespace {

constexpr char kApplication[] = "Quenstrel";
constexpr std::chrono::milliseconds kTimeout{30000};
// Each poll starts a new client process, so this pause comes on top of the time one client run
// takes.
constexpr std::chrono::milliseconds kPollInterval{100};

// A node of the tree as the client read it.
struct Node {
  std::string role, name;
  std::vector<std::string> states;
  std::optional<Rect> extents;
  std::vector<std::string> actions;
  int index = -1;
  std::vector<std::string> interfaces;
  std::optional<Rect> windowExtents;
  std::optional<std::vector<int>> imageSize;
};

std::optional<Rect> RectOf(const json& tree, const char* key) {
  if (!tree.contains(key)) return std::nullopt;
  const auto& e = tree[key];
  return Rect{e[0].get<int>(), e[1].get<int>(), e[2].get<int>(), e[3].get<int>()};
}

bool Lists(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::optional<Node> Find(const json& tree, const std::string& role, const std::string& name) {
  if (tree.value("role", "") == role && tree.value("name", "") == name) {
    Node node{role, name, tree.value("states", std::vector<std::string>{}), RectOf(tree, "extents"),
              tree.value("actions", std::vector<std::string>{}), tree.value("index", -1),
              tree.value("interfaces", std::vector<std::string>{}), RectOf(tree, "window_extents"), std::nullopt};
    if (tree.contains("image_size")) node.imageSize = tree["image_size"].get<std::vector<int>>();
    return node;
  }
  for (const json& child : tree.value("children", json::array()))
    if (auto found = Find(child, role, name)) return found;
  return std::nullopt;
}

bool Has(const Node& node, const std::string& state) {
  return std::find(node.states.begin(), node.states.end(), state) != node.states.end();
}

class AtSpiTreeTest : public ::testing::Test {
 protected:
  AtSpiTreeTest() : session_(a11y::DesktopSession::Bus::Session), form_(std::in_place, QUENSTREL_PROGRAM) {}

  void TearDown() override {
    // The form session goes before the bus, so the check below covers what is left once both are
    // gone. The failure message lists the marked processes anew and may be shorter than what the
    // wait last saw.
    form_.reset();
    EXPECT_TRUE(session_.EndAndWaitForProcessesToEnd(std::chrono::milliseconds(15000)))
        << "still running after the session ended:" << a11y::DesktopSession::Describe(session_.MarkedProcesses());
  }

  FormSession& Form() { return *form_; }

  // The tree once the program is on the bus; fails the test if it never is.
  json ReadTree() {
    // Stays null as long as no client run succeeds, which is what the tests' is_null() checks
    // catch. The failure below is an EXPECT because the ASSERT macros return without a value and
    // cannot be used in a function that returns one.
    json tree;
    std::string lastError;
    bool read = WaitUntil(
        [&] {
          a11y::ClientRun run = a11y::RunClient({"dump", kApplication});
          lastError = run.errors;
          if (run.exitCode != 0) return false;
          // With exceptions turned off, malformed output becomes a discarded value, so the poll
          // tries again instead of throwing out of the test.
          tree = json::parse(run.output, nullptr, false);
          return !tree.is_discarded();
        },
        kTimeout, kPollInterval);
    EXPECT_TRUE(read) << "the program never appeared on the accessibility bus: " << lastError;
    return tree;
  }

  // Polls the tree until the node satisfies `holds`; returns the last read.
  std::optional<Node> WaitForNode(const std::string& role, const std::string& name,
                                  const std::function<bool(const Node&)>& holds) {
    std::optional<Node> node;
    WaitUntil(
        [&] {
          a11y::ClientRun run = a11y::RunClient({"dump", kApplication});
          if (run.exitCode != 0) return false;
          json tree = json::parse(run.output, nullptr, false);
          if (tree.is_discarded()) return false;
          node = Find(tree, role, name);
          return node && holds(*node);
        },
        kTimeout, kPollInterval);
    // The outcome of the wait is not reported: after a timeout this is still the last node read,
    // whether or not it satisfies `holds`. Callers therefore check the property again, and a
    // failure then shows the values actually found. It is empty if the last tree that could be
    // parsed lacked the node.
    return node;
  }

  // Declared before form_ because members are built in this order: the bus address and the mark
  // must be in the environment when the form session starts the program.
  a11y::DesktopSession session_;
  std::optional<FormSession> form_;
};

TEST_F(AtSpiTreeTest, TreeNamesRolesStatesAndPlacesOfTheFormAndItsControls) {
  // The keyboard goes nowhere (on a display without a window manager it
  // follows the pointer, which may rest over the window).
  Form().DesktopActions().TakeInputFocusAway();
  ASSERT_FALSE(ReadTree().is_null());
  ASSERT_TRUE(WaitForNode("frame", "Form1", [](const Node& n) { return !Has(n, "active"); }));
  json tree = ReadTree();
  std::cout << "The tree as a screen reader reads it:\n"
            << a11y::RunClient({"text", kApplication}).output << std::flush;
  EXPECT_EQ(tree.value("name", ""), kApplication);
  EXPECT_EQ(tree.value("role", ""), "application");
  EXPECT_EQ(tree.value("toolkit", ""), "Quenstrel");
  EXPECT_EQ(tree.value("version", ""), "1.0.0");
  ASSERT_EQ(tree["children"].size(), 1u) << "one window";

  const Rect client = Form().ClientOnScreen();  // no window manager: the frame is the client area
  // Window coordinates: from the client area's origin, the frame at 0,0.
  struct Expected {
    std::string role, name;
    std::vector<std::string> states;
    Rect extents;
    std::vector<std::string> actions;
    int index;
    Rect windowExtents;
    bool action, image;  // has the Action, the Image interface
  };
  const std::vector<std::string> shown{"enabled", "sensitive", "showing", "visible"};
  const std::vector<Expected> table{
      {"frame", "Form1", {"enabled", "resizable", "sensitive", "showing", "visible"}, client, {}, 0,
       {0, 0, client.width, client.height}, false, false},
      {"image", "Image1", shown, form::kImage1.MovedBy(client.TopLeft()), {}, 0, form::kImage1, false, true},
      {"push button", "Draw Lines", {"enabled", "focusable", "sensitive", "showing", "visible"},
       form::kButton1.MovedBy(client.TopLeft()), {"click"}, 1, form::kButton1, true, false},
  };
  for (const Expected& row : table) {
    SCOPED_TRACE(row.role + " \"" + row.name + "\"");
    std::optional<Node> node = Find(tree, row.role, row.name);
    ASSERT_TRUE(node) << "not in the tree:\n" << tree.dump(2);
    // Before any window has the keyboard: neither active nor focused.
    EXPECT_EQ(node->states, row.states);
    ASSERT_TRUE(node->extents);
    EXPECT_EQ(*node->extents, row.extents);
    EXPECT_EQ(node->actions, row.actions);
    EXPECT_EQ(node->index, row.index) << "index in parent";
    ASSERT_TRUE(node->windowExtents);
    EXPECT_EQ(*node->windowExtents, row.windowExtents) << "window coordinates";
    EXPECT_EQ(Lists(node->interfaces, "Action"), row.action) << "Action interface";
    EXPECT_EQ(Lists(node->interfaces, "Image"), row.image) << "Image interface";
    if (row.image) {
      ASSERT_TRUE(node->imageSize);
      EXPECT_EQ(*node->imageSize, (std::vector<int>{row.windowExtents.width, row.windowExtents.height}));
    }
  }
  const json& frame = tree["children"][0];
  ASSERT_EQ(frame["children"].size(), 2u);
  EXPECT_EQ(frame["children"][0].value("name", ""), "Image1") << "in the order of the description";
  EXPECT_EQ(frame["children"][1].value("name", ""), "Draw Lines");
}

TEST_F(AtSpiTreeTest, ExtentsFollowTheWindowWhenItMoves) {
  ASSERT_FALSE(ReadTree().is_null());
  XConnection connection(Form().DisplayName());
  const Point moved{300, 200};
  XMoveWindow(connection.Get(), Form().Form(), moved.x, moved.y);
  // XSync returns once the X server has handled the move. The program learns of it in its own
  // time, hence the polling below.
  XSync(connection.Get(), False);
  // Only the origin changes, to (300, 200); the size is still that of the client area.
  const Rect frame{moved.x, moved.y, Form().ClientArea().width, Form().ClientArea().height};
  std::optional<Node> node =
      WaitForNode("frame", "Form1", [&](const Node& n) { return n.extents && *n.extents == frame; });
  ASSERT_TRUE(node && node->extents);
  EXPECT_EQ(*node->extents, frame);
  // The frame has been seen at its new place by now, so this wait asks only that the button has
  // extents; the next lines compare them exactly.
  node = WaitForNode("push button", "Draw Lines", [](const Node& n) { return n.extents.has_value(); });
  ASSERT_TRUE(node && node->extents);
  EXPECT_EQ(*node->extents, form::kButton1.MovedBy(moved));
}

// Under a window manager the frame's screen extents take in its
// decorations, while window coordinates stay those of the client area.
TEST_F(AtSpiTreeTest, WindowExtentsUnderAWindowManagerAreFromTheClientArea) {
  ASSERT_FALSE(ReadTree().is_null());
  ChildProcess windowManager({"openbox", "--sm-disable"},
                             Environment::Inherited().Set("DISPLAY", Form().DisplayName()), ChildOutput{});
  const Rect clientArea = Form().ClientArea();
  std::optional<Node> frame = WaitForNode("frame", "Form1", [&](const Node& n) {
    return n.extents && n.extents->height > clientArea.height;  // decorated
  });
  ASSERT_TRUE(frame && frame->extents) << "openbox never framed the window";
  ASSERT_TRUE(frame->windowExtents);
  EXPECT_EQ(frame->windowExtents->TopLeft().x, 0);
  EXPECT_EQ(frame->windowExtents->TopLeft().y, 0);
  EXPECT_EQ(frame->windowExtents->width, frame->extents->width);
  for (const auto& [role, name, place] : {std::tuple{"image", "Image1", form::kImage1},
                                          std::tuple{"push button", "Draw Lines", form::kButton1}}) {
    SCOPED_TRACE(name);
    std::optional<Node> node = WaitForNode(role, name, [](const Node& n) { return n.windowExtents.has_value(); });
    ASSERT_TRUE(node && node->windowExtents && node->extents);
    EXPECT_EQ(*node->windowExtents, place);
    EXPECT_EQ(*node->extents, place.MovedBy(Form().ClientOnScreen().TopLeft())) << "screen coordinates";
  }
}

TEST_F(AtSpiTreeTest, ClickActionDrawsTheSceneAsAMouseClickDoes) {
  ASSERT_FALSE(ReadTree().is_null());
  // Lines already on the form would let the last check pass without the action having done
  // anything.
  ASSERT_FALSE(Form().ShowsLines(form::kRedColumn, form::kBlueColumn)) << "drawn before the action";
  a11y::ClientRun run = a11y::RunClient({"do-action", kApplication, "Draw Lines"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.output, "done\n");
  // The client's "done" tells that the action was invoked; the lines may show later, so they are
  // waited for.
  EXPECT_TRUE(Form().WaitForLines(form::kRedColumn, form::kBlueColumn))
      << "no red line at column " << form::kRedColumn << " and blue line at column " << form::kBlueColumn
      << " after the \"click\" action";
}

// What the user does, and whether the frame is active and the button
// focused afterwards.
struct FocusStep {
  std::string name;
  std::function<void(FormSession&)> act;
  bool frameActive;
  bool buttonFocused;
};

TEST_F(AtSpiTreeTest, FocusedStateFollowsTheKeyboardFocus) {
  ASSERT_FALSE(ReadTree().is_null());
  // The order matters, as each step starts from the focus the one before left: Space reaches the
  // button only because the first step gave the window the keyboard.
  const std::vector<FocusStep> steps{
      {"the window gets the keyboard", [](FormSession& f) { f.FocusForm(); }, true, true},
      // Button1 is the form's one control that takes the focus: Tab leaves it there.
      {"Tab", [](FormSession& f) { f.Input().TypeKey(XK_Tab); }, true, true},
      {"Space clicks it", [](FormSession& f) { f.TypeKey(Key::Space); }, true, true},
      {"the keyboard goes elsewhere", [](FormSession& f) { f.DesktopActions().TakeInputFocusAway(); }, false,
       false},
      {"the window gets it back", [](FormSession& f) { f.FocusForm(); }, true, true},
  };
  for (const FocusStep& step : steps) {
    SCOPED_TRACE(step.name);
    step.act(Form());
    std::optional<Node> frame = WaitForNode("frame", "Form1", [&](const Node& n) {
      return Has(n, "active") == step.frameActive;
    });
    ASSERT_TRUE(frame);
    EXPECT_EQ(Has(*frame, "active"), step.frameActive);
    // Frame and button are polled separately, since a read that shows the frame's new state need
    // not show the button's yet.
    std::optional<Node> button = WaitForNode("push button", "Draw Lines", [&](const Node& n) {
      return Has(n, "focused") == step.buttonFocused;
    });
    ASSERT_TRUE(button);
    EXPECT_EQ(Has(*button, "focused"), step.buttonFocused);
  }
  // Space in the third step is the only one meant to draw. Checking after the loop also requires
  // the lines to be visible once the focus has left and come back.
  EXPECT_TRUE(Form().WaitForLines(form::kRedColumn, form::kBlueColumn)) << "Space did not click the button";
}

// A grab of the keyboard (a screen reader's key grab, a window manager's
// key binding) sends the window FocusOut and FocusIn with NotifyGrab and
// NotifyUngrab: the focus stays where it was.
TEST_F(AtSpiTreeTest, KeyboardGrabLeavesTheFocusWhereItWas) {
  ASSERT_FALSE(ReadTree().is_null());
  Form().FocusForm();
  ASSERT_TRUE(WaitForNode("push button", "Draw Lines", [](const Node& n) { return Has(n, "focused"); }));
  XConnection connection(Form().DisplayName());
  Display* x = connection.Get();
  for (const char* moment : {"while another client grabs the keyboard", "once it lets go"}) {
    SCOPED_TRACE(moment);
    if (std::string(moment).rfind("while", 0) == 0) {
      ASSERT_EQ(XGrabKeyboard(x, DefaultRootWindow(x), False, GrabModeAsync, GrabModeAsync, CurrentTime),
                GrabSuccess);
    } else {
      XUngrabKeyboard(x, CurrentTime);
    }
    XSync(x, False);
    // The program drains X before it answers a client: this read comes
    // after it has handled the grab's focus events.
    json tree = ReadTree();
    std::optional<Node> frame = Find(tree, "frame", "Form1");
    std::optional<Node> button = Find(tree, "push button", "Draw Lines");
    ASSERT_TRUE(frame && button);
    EXPECT_TRUE(Has(*frame, "active"));
    EXPECT_TRUE(Has(*button, "focused"));
  }
}

}  // namespace
