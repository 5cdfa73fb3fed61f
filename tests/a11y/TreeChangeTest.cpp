// The component tree is the source: a program that renames a button, adds
// a control or removes one (tree_demo, with no accessibility code of its
// own) shows the change in its accessible tree, and a screen reader
// listening on the bus hears of it as the events it listens for.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "AccessibilityBus.h"
#include "FormSession.h"
#include "TemporaryFile.h"
#include "UserInput.h"
#include "WaitUntil.h"
#include "Windows.h"
#include "XConnection.h"

using nlohmann::json;
using namespace e2e;

namespace {

constexpr char kApplication[] = "tree_demo";  // named after its executable
constexpr std::chrono::milliseconds kTimeout{30000};

// The names of the frame's children, read afresh.
std::optional<std::vector<std::string>> FrameChildren() {
  a11y::ClientRun run = a11y::RunClient({"dump", kApplication});
  if (run.exitCode != 0) return std::nullopt;
  json tree = json::parse(run.output, nullptr, false);
  if (tree.is_discarded() || tree["children"].empty()) return std::nullopt;
  std::vector<std::string> names;
  for (const json& child : tree["children"][0]["children"]) names.push_back(child.value("name", ""));
  return names;
}

// What the listener heard while the action ran: one JSON object a line.
std::vector<json> HearWhileActing(const std::string& node, const std::vector<std::string>& events) {
  std::vector<std::string> arguments{"listen", kApplication, node};
  arguments.insert(arguments.end(), events.begin(), events.end());
  a11y::ClientRun run = a11y::RunClient(arguments);
  EXPECT_EQ(run.exitCode, 0) << "not every event came: " << run.output << run.errors;
  std::vector<json> heard;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) heard.push_back(json::parse(line, nullptr, false));
  return heard;
}

bool Heard(const std::vector<json>& heard, const std::string& type, const std::string& field,
           const std::string& value) {
  for (const json& event : heard)
    if (event.is_object() && event.value("type", "").rfind(type, 0) == 0 && event[field].is_string() &&
        event[field].get<std::string>() == value)
      return true;
  return false;
}

class TreeChangeTest : public ::testing::Test {
 protected:
  TreeChangeTest() : session_(a11y::DesktopSession::Bus::Session) {}

  void TearDown() override {
    program_.reset();
    EXPECT_TRUE(session_.EndAndWaitForProcessesToEnd(std::chrono::milliseconds(15000)))
        << "still running after the session ended:" << a11y::DesktopSession::Describe(session_.MarkedProcesses());
  }

  void StartDemo() {
    program_.emplace(std::vector<std::string>{TREE_DEMO},
                     Environment::Inherited().Set("DISPLAY", display_.Name()));
    ASSERT_TRUE(WaitUntil([] { return FrameChildren().has_value(); }, kTimeout))
        << "tree_demo never appeared on the bus: " << program_->StandardError();
  }

  a11y::DesktopSession session_;
  VirtualDisplay display_;
  std::optional<ProgramUnderTest> program_;
};

TEST_F(TreeChangeTest, CaptionChangeIsHeardAsANameChange) {
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  std::vector<json> heard = HearWhileActing("Rename me", {"object:property-change:accessible-name"});
  EXPECT_TRUE(Heard(heard, "object:property-change:accessible-name", "source", "Renamed")) << json(heard).dump();
  EXPECT_EQ(FrameChildren(), (std::vector<std::string>{"Renamed", "Add", "Remove", "Dialog", "Delete dialog", "Hidden"}));
}

TEST_F(TreeChangeTest, AddedControlAppearsAndRemovedOneDisappears) {
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  EXPECT_EQ(FrameChildren(), (std::vector<std::string>{"Rename me", "Add", "Remove", "Dialog", "Delete dialog", "Hidden"}));
  std::vector<json> heard = HearWhileActing("Add", {"object:children-changed:add"});
  EXPECT_TRUE(Heard(heard, "object:children-changed:add", "child", "Added")) << json(heard).dump();
  EXPECT_EQ(FrameChildren(), (std::vector<std::string>{"Rename me", "Add", "Remove", "Dialog", "Delete dialog", "Hidden", "Added"}));
  heard = HearWhileActing("Remove", {"object:children-changed:remove"});
  EXPECT_TRUE(Heard(heard, "object:children-changed:remove", "source", "Tree demo")) << json(heard).dump();
  EXPECT_EQ(FrameChildren(), (std::vector<std::string>{"Rename me", "Add", "Remove", "Dialog", "Delete dialog", "Hidden"}));
}

TEST_F(TreeChangeTest, FocusMovedByAClickIsHeard) {
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  XConnection connection(display_.Name());
  Windows windows(connection.Get());
  std::optional<Window> form = windows.FindTopLevel("Tree demo");
  ASSERT_TRUE(form);
  // The window gets the keyboard, as from a window manager: "Rename me",
  // first in the tab order, has the focus.
  XSetInputFocus(connection.Get(), *form, RevertToParent, CurrentTime);
  XSync(connection.Get(), False);
  ASSERT_TRUE(WaitUntil(
      [] { return a11y::RunClient({"dump", kApplication}).output.find("\"focused\"") != std::string::npos; },
      kTimeout))
      << "no node is focused once the window has the keyboard";
  // A listener in place, a click on "Add" with the mouse moves the focus to it.
  TemporaryFile output("atspi-hear");
  ChildProcess listener({"/usr/bin/python3", QUENSTREL_ATSPI_CLIENT, "hear", kApplication,
                         "object:state-changed:focused"},
                        Environment::Inherited(), {output.Path(), "/dev/null"});
  ASSERT_TRUE(WaitUntil([&] { return output.Contents().rfind("listening\n", 0) == 0; }, kTimeout))
      << "the listener never started: " << output.Contents();
  const Rect place = windows.Geometry(*form);
  UserInput(connection.Get()).Click({place.x + 16 + 60, place.y + 64 + 16});
  std::optional<ExitStatus> status = listener.WaitForExit(kTimeout);
  ASSERT_TRUE(status && status->exitedNormally && status->code == 0) << "no focus event came: " << output.Contents();
  std::vector<json> heard;
  std::istringstream lines(output.Contents());
  for (std::string line; std::getline(lines, line);)
    if (line != "listening") heard.push_back(json::parse(line, nullptr, false));
  const bool addGained = std::any_of(heard.begin(), heard.end(), [](const json& event) {
    return event.is_object() && event.value("source", "") == "Add" && event.value("detail1", 0) == 1;
  });
  EXPECT_TRUE(addGained) << "heard:\n" << output.Contents();
}

// A control with Visible = False is in the tree, neither visible nor showing.
TEST_F(TreeChangeTest, HiddenControlIsNeitherVisibleNorShowing) {
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  a11y::ClientRun run = a11y::RunClient({"dump", kApplication});
  json tree = json::parse(run.output, nullptr, false);
  ASSERT_FALSE(tree.is_discarded()) << run.errors;
  bool found = false;
  for (const json& child : tree["children"][0]["children"])
    if (child.value("name", "") == "Hidden") {
      found = true;
      std::vector<std::string> states = child.value("states", std::vector<std::string>{});
      EXPECT_EQ(std::count(states.begin(), states.end(), "visible"), 0) << child.dump();
      EXPECT_EQ(std::count(states.begin(), states.end(), "showing"), 0) << child.dump();
    }
  EXPECT_TRUE(found) << tree.dump(2);
}

// A form shown modally, closed, then deleted: a client that asks one of its
// buttons for its parent in between brings the form's object back; once
// the form is deleted, the program must go on (it read freed memory).
TEST_F(TreeChangeTest, DeletedDialogAskedForAfterItClosedLeavesNothingBehind) {
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  ASSERT_EQ(a11y::RunClient({"do-action", kApplication, "Dialog"}).output, "done\n");
  ASSERT_TRUE(WaitUntil(
      [] { return a11y::RunClient({"text", kApplication}).output.find("\"Close dialog\"") != std::string::npos; },
      kTimeout))
      << "the dialog never showed";
  a11y::ClientRun asked = a11y::RunClient({"parent-after-action", kApplication, "Close dialog", "Dialog"});
  ASSERT_EQ(asked.exitCode, 0) << asked.errors;
  EXPECT_EQ(asked.output, "Dialog\n") << "the closed dialog's button has its form as parent still";
  ASSERT_EQ(a11y::RunClient({"do-action", kApplication, "Delete dialog"}).output, "done\n");
  // Every event after the deletion reports changes: a caption change, then a read.
  ASSERT_EQ(a11y::RunClient({"do-action", kApplication, "Rename me"}).output, "done\n");
  EXPECT_TRUE(WaitUntil([] { auto names = FrameChildren(); return names && names->at(0) == "Renamed"; }, kTimeout));
  EXPECT_TRUE(program_->IsRunning()) << program_->StandardError();
}

}  // namespace
