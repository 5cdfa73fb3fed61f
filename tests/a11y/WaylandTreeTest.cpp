// The program as a screen reader finds it on Wayland: the same bridge as
// on X11, with window-relative extents (a Wayland client knows no screen
// coordinates, so the bridge answers the window's for the screen's too),
// the keyboard focus from the compositor, and the "click" action.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "AccessibilityBus.h"
#include "FormLayout.h"
#include "WaitUntil.h"
#include "WaylandSession.h"

using nlohmann::json;
using namespace e2e;

namespace {

constexpr char kApplication[] = "Quenstrel";
constexpr std::chrono::milliseconds kTimeout{30000};
constexpr std::chrono::milliseconds kPollInterval{100};

std::optional<Rect> RectOf(const json& node, const char* key) {
  if (!node.contains(key)) return std::nullopt;
  const auto& e = node[key];
  return Rect{e[0].get<int>(), e[1].get<int>(), e[2].get<int>(), e[3].get<int>()};
}

const json* Find(const json& tree, const std::string& role, const std::string& name) {
  if (!tree.is_object()) return nullptr;
  if (tree.value("role", "") == role && tree.value("name", "") == name) return &tree;
  if (!tree.contains("children")) return nullptr;
  // The node itself, not a copy: the pointer outlives this call.
  for (const json& child : tree.at("children"))
    if (const json* found = Find(child, role, name)) return found;
  return nullptr;
}

bool Has(const json& node, const std::string& state) {
  for (const auto& s : node.value("states", json::array()))
    if (s == state) return true;
  return false;
}

class WaylandTreeTest : public ::testing::Test {
 protected:
  WaylandTreeTest() : session_(a11y::DesktopSession::Bus::Session), form_(std::in_place, std::vector<std::string>{QUENSTREL_PROGRAM}) {}

  void TearDown() override {
    form_.reset();
    EXPECT_TRUE(session_.EndAndWaitForProcessesToEnd(std::chrono::milliseconds(15000)))
        << "still running after the session ended:" << a11y::DesktopSession::Describe(session_.MarkedProcesses());
  }

  // The tree once it holds `ready`; null if it never does.
  json ReadTreeWhen(const std::function<bool(const json&)>& ready) {
    json tree;
    WaitUntil(
        [&] {
          a11y::ClientRun run = a11y::RunClient({"dump", kApplication});
          if (run.exitCode != 0) return false;
          tree = json::parse(run.output, nullptr, false);
          return !tree.is_discarded() && ready(tree);
        },
        kTimeout, kPollInterval);
    return tree;
  }

  a11y::DesktopSession session_;
  std::optional<WaylandSession> form_;
};

TEST_F(WaylandTreeTest, FrameImageAndButtonWithWindowRelativeExtents) {
  // sway gives a new window the keyboard: the frame is active.
  const json tree = ReadTreeWhen([](const json& t) {
    const json* frame = Find(t, "frame", form::kTitle);
    return frame && Has(*frame, "active");
  });
  ASSERT_FALSE(tree.is_discarded() || tree.is_null()) << "the program never appeared on the accessibility bus";
  EXPECT_EQ(tree.value("toolkit", ""), "Quenstrel");
  const Rect client{0, 0, form::kPlaceOnRoot.width, form::kPlaceOnRoot.height};
  const struct {
    const char* role;
    const char* name;
    Rect extents;
  } rows[] = {{"frame", form::kTitle, client},
              {"image", "Image1", form::kImage1},
              {"push button", "Draw Lines", form::kButton1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.role) + " \"" + row.name + "\"");
    const json* node = Find(tree, row.role, row.name);
    ASSERT_TRUE(node) << "not in the tree:\n" << tree.dump(2);
    EXPECT_EQ(RectOf(*node, "window_extents"), std::optional<Rect>(row.extents)) << "window coordinates";
    EXPECT_EQ(RectOf(*node, "extents"), std::optional<Rect>(row.extents)) << "no screen coordinates on Wayland";
  }
  const json* button = Find(tree, "push button", "Draw Lines");
  ASSERT_TRUE(button);
  EXPECT_TRUE(Has(*button, "focused")) << "the active frame's button has the keyboard";
}

TEST_F(WaylandTreeTest, ClickActionDrawsTheSceneAsAMouseClickDoes) {
  ASSERT_FALSE(ReadTreeWhen([](const json& t) { return Find(t, "push button", "Draw Lines") != nullptr; }).is_null());
  ASSERT_FALSE(form_->ShowsLines(form::kRedColumn, form::kBlueColumn)) << "drawn before the action";
  a11y::ClientRun run = a11y::RunClient({"do-action", kApplication, "Draw Lines"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.output, "done\n");
  EXPECT_TRUE(form_->WaitForLines(form::kRedColumn, form::kBlueColumn)) << "no lines after the \"click\" action";
}

}  // namespace
