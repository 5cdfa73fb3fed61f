// Where the Linux program looks for its backend modules: the build tree's
// for a program in the build tree it was built in, else beside the
// program as installed, under any prefix.
#include <gtest/gtest.h>

#include <string>

#include "BackendModulePath.h"

namespace {

const TBackendModuleLayout kLayout{"/src/build",
                                   {"/src/build/lib/backends/libquenstrel-x11.so",
                                    "../lib/quenstrel/backends/libquenstrel-x11.so"},
                                   {"/src/build/lib/backends/libquenstrel-wayland.so",
                                    "../lib/quenstrel/backends/libquenstrel-wayland.so"}};

struct Case {
    const char* name;
    TLinuxWindowSystem kind;
    const char* executable;
    const char* expected;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ModulePath : public ::testing::TestWithParam<Case> {};

TEST_P(ModulePath, IsTheBuildTreesOrBesideTheInstalledProgram) {
    const Case& c = GetParam();
    EXPECT_EQ(BackendModulePath(c.kind, c.executable, kLayout), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ModulePath,
    ::testing::Values(
        Case{"X11InTheBuildTree", TLinuxWindowSystem::X11, "/src/build/Quenstrel",
             "/src/build/lib/backends/libquenstrel-x11.so"},
        Case{"WaylandInTheBuildTreesSubfolder", TLinuxWindowSystem::Wayland, "/src/build/tests/a11y/tree_demo",
             "/src/build/lib/backends/libquenstrel-wayland.so"},
        Case{"InstalledUnderUsr", TLinuxWindowSystem::Wayland, "/usr/bin/Quenstrel",
             "/usr/lib/quenstrel/backends/libquenstrel-wayland.so"},
        Case{"InstalledUnderAnyPrefix", TLinuxWindowSystem::X11, "/opt/q/bin/Quenstrel",
             "/opt/q/lib/quenstrel/backends/libquenstrel-x11.so"},
        // A folder whose name only begins like the build tree's is not in it.
        Case{"BesideTheBuildTreeIsInstalled", TLinuxWindowSystem::X11, "/src/build-copy/bin/Quenstrel",
             "/src/build-copy/lib/quenstrel/backends/libquenstrel-x11.so"},
        // The program's path unread (no /proc): no guess relative to the
        // current folder, whose library anyone could have put there.
        Case{"UnknownProgramPath", TLinuxWindowSystem::X11, "", ""},
        Case{"RelativeProgramPath", TLinuxWindowSystem::Wayland, "bin/Quenstrel", ""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
