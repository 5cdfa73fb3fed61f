// The Linux program's choice of window system, from the environment.
#include <gtest/gtest.h>

#include <string>

#include "WindowSystemChoice.h"

namespace {

// Runs ChooseWindowSystem over a table of environments, with a lambda in place of the real
// compositor probe, so the outcome depends on the row alone and needs no running compositor. Each
// row gives the expected kind and whether a problem text must come with it. The last test checks
// WaylandSocketPath on its own, the rule for joining display name and runtime directory.
struct Case {
    // Becomes the test's name suffix, so it must be unique and hold only letters, digits and
    // underscores, as GoogleTest demands.
    const char* name;
    // In order: the forced backend, the Wayland display, the runtime directory; nullptr means
    // unset.
    TWindowSystemEnvironment environment;
    bool compositorAnswers;
    TLinuxWindowSystem expected;
    // Null demands an empty Problem, so an unforced fallback to X11 must stay silent.
    const char* problemContains;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class Choice : public ::testing::TestWithParam<Case> {};

TEST_P(Choice, FollowsTheEnvironment) {
    const Case& c = GetParam();
    std::string probed;
    const TWindowSystemChoice choice = ChooseWindowSystem(c.environment, [&](const std::string& path) {
        probed = path;
        return c.compositorAnswers;
    });
    EXPECT_EQ(choice.Kind, c.expected);
    if (c.problemContains) EXPECT_NE(choice.Problem.find(c.problemContains), std::string::npos) << choice.Problem;
    else EXPECT_TRUE(choice.Problem.empty()) << choice.Problem;
}

// Rows expecting X11 with an answering probe show that the environment decided, not the probe.
// "wayland-9" forced with a silent probe must give None and name the joined path.
INSTANTIATE_TEST_SUITE_P(
    Environments, Choice,
    ::testing::Values(
        Case{"NothingSetIsX11", {nullptr, nullptr, "/run/user/0"}, true, TLinuxWindowSystem::X11, nullptr},
        Case{"ReachableCompositorIsWayland", {nullptr, "wayland-0", "/run/user/0"}, true, TLinuxWindowSystem::Wayland,
             nullptr},
        Case{"UnreachableCompositorFallsBackToX11", {nullptr, "wayland-0", "/run/user/0"}, false,
             TLinuxWindowSystem::X11, nullptr},
        Case{"EmptyWaylandDisplayIsX11", {nullptr, "", "/run/user/0"}, true, TLinuxWindowSystem::X11, nullptr},
        Case{"NoRuntimeDirIsX11", {nullptr, "wayland-0", nullptr}, true, TLinuxWindowSystem::X11, nullptr},
        Case{"EmptyForcedChoosesByItself", {"", "wayland-0", "/run/user/0"}, true, TLinuxWindowSystem::Wayland,
             nullptr},
        Case{"ForcedX11DespiteACompositor", {"x11", "wayland-0", "/run/user/0"}, true, TLinuxWindowSystem::X11,
             nullptr},
        Case{"ForcedWaylandReachable", {"wayland", "/tmp/w/socket", nullptr}, true, TLinuxWindowSystem::Wayland,
             nullptr},
        Case{"ForcedWaylandWithoutDisplay", {"wayland", nullptr, "/run/user/0"}, true, TLinuxWindowSystem::None,
             "WAYLAND_DISPLAY is not set"},
        Case{"ForcedWaylandWithoutRuntimeDir", {"wayland", "wayland-0", nullptr}, true, TLinuxWindowSystem::None,
             "XDG_RUNTIME_DIR is not set"},
        Case{"ForcedWaylandUnreachable", {"wayland", "wayland-9", "/run/user/0"}, false, TLinuxWindowSystem::None,
             "no compositor answers at /run/user/0/wayland-9"},
        Case{"UnknownForcedValue", {"xcb", "wayland-0", "/run/user/0"}, true, TLinuxWindowSystem::None,
             "QUENSTREL_BACKEND is 'xcb'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WaylandSocketPath, RelativeNamesLieInTheRuntimeDirAbsoluteOnesStand) {
    EXPECT_EQ(WaylandSocketPath({nullptr, "wayland-1", "/run/user/7"}), "/run/user/7/wayland-1");
    EXPECT_EQ(WaylandSocketPath({nullptr, "/tmp/x/wl", "/run/user/7"}), "/tmp/x/wl");
    // An empty directory gives no path at all, not "/wayland-1" at the root.
    EXPECT_EQ(WaylandSocketPath({nullptr, "wayland-1", ""}), "");
}

}  // namespace
