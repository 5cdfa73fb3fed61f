// The installed program loads the chosen window system's backend module
// from beside it (bin/ -> lib/quenstrel/backends/), under any prefix: with
// the module there the window shows, and nothing of the other window
// system is loaded; with it missing, not a library, no backend or needing
// a library that is not there, the program says so in one line and exits
// with status 1, as for a missing display; without /proc, where it cannot
// read its own path, it takes no module relative to the current folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ClientSession.h"
#include "FormLayout.h"
#include "ProgramUnderTest.h"
#include "SwayCompositor.h"
#include "TemporaryFile.h"
#include "VirtualDisplay.h"
#include "WaitUntil.h"
#include "Windows.h"
#include "XConnection.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds kTimeout = ClientSession::kTimeout;
const char* const kAppId = "org.quenstrel.Quenstrel";

enum class Backend { X11, Wayland };
// What lies where the chosen backend's module belongs.
enum class ModuleFile { TheBackend, Nothing, NotALibrary, AnotherLibrary, NeedsAnAbsentLibrary };

// The program as installed under a prefix of its own: bin/Quenstrel and
// the module, or what stands in for it, in lib/quenstrel/backends/.
class InstalledProgram {
 public:
  InstalledProgram(Backend backend, ModuleFile file) {
    const fs::path bin = fs::path(prefix_.Path()) / "bin";
    fs::create_directories(bin);
    program_ = (bin / "Quenstrel").string();
    fs::copy_file(QUENSTREL_PROGRAM, program_);
    const fs::path builtModule = backend == Backend::X11 ? X11_MODULE : WAYLAND_MODULE;
    module_ = (bin / BACKEND_MODULES_FROM_BINDIR / builtModule.filename()).lexically_normal().string();
    fs::create_directories(fs::path(module_).parent_path());
    switch (file) {
    case ModuleFile::TheBackend: fs::copy_file(builtModule, module_); break;
    case ModuleFile::Nothing: break;
    case ModuleFile::NotALibrary:
      std::ofstream(module_) << "This is a text file, not a library: it lies where the backend's module belongs.\n";
      break;
    case ModuleFile::AnotherLibrary: fs::copy_file(ATK_MODULE, module_); break;
    case ModuleFile::NeedsAnAbsentLibrary: fs::copy_file(MODULE_NEEDING_ABSENT_LIBRARY, module_); break;
    }
  }

  const std::string& Program() const { return program_; }
  const std::string& Module() const { return module_; }

 private:
  TemporaryFolder prefix_{"quenstrel-installed"};
  std::string program_;
  std::string module_;
};

struct Case {
  const char* name;
  Backend backend;
  ModuleFile file;
  const char* says;  // after "Cannot load the X11 backend's module PATH: " (or Wayland's)
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class BackendModule : public ::testing::TestWithParam<Case> {
 protected:
  // The program started on a display of the case's backend, forced to it.
  ProgramUnderTest Start(const std::string& executable) { return Start(std::vector<std::string>{executable}); }
  ProgramUnderTest Start(const std::vector<std::string>& command) {
    Environment environment = Environment::Inherited().Set("NO_AT_BRIDGE", "1");
    if (GetParam().backend == Backend::X11) {
      display_.emplace();
      environment.Set("DISPLAY", display_->Name()).Set("QUENSTREL_BACKEND", "x11");
    } else {
      compositor_.emplace();
      environment = compositor_->ForClients(environment).Set("QUENSTREL_BACKEND", "wayland");
    }
    return ProgramUnderTest(command, environment);
  }

  bool WindowShows(ProgramUnderTest& program) {
    if (display_) {
      XConnection connection(display_->Name());
      Windows windows(connection.Get());
      return WaitUntil([&] { return windows.FindTopLevel(form::kTitle).has_value() || !program.IsRunning(); },
                       kTimeout) &&
             windows.FindTopLevel(form::kTitle).has_value();
    }
    return WaitUntil([&] {
      return compositor_->ContentOf(kAppId, form::kTitle).width > 0 || !program.IsRunning();
    }, kTimeout) && compositor_->ContentOf(kAppId, form::kTitle).width > 0;
  }

  std::optional<VirtualDisplay> display_;
  std::optional<SwayCompositor> compositor_;
};

class ModuleInPlace : public BackendModule {};

TEST_P(ModuleInPlace, ShowsTheWindow) {
  InstalledProgram installed(GetParam().backend, ModuleFile::TheBackend);
  ProgramUnderTest program = Start(installed.Program());
  EXPECT_TRUE(WindowShows(program)) << program.Report();
  EXPECT_TRUE(program.IsRunning()) << program.Report();
}

// The file names of the shared objects mapped into the process.
std::set<std::string> MappedLibraries(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::set<std::string> names;
  for (std::string line; std::getline(maps, line);) {
    const auto slash = line.rfind('/');
    if (slash != std::string::npos && line.find(".so", slash) != std::string::npos) names.insert(line.substr(slash + 1));
  }
  return names;
}

// The other window system's libraries (and module), by how their names begin.
std::vector<std::string> OtherWindowSystem(Backend backend) {
  if (backend == Backend::X11) return {"libwayland-", "libxkbcommon.", "libquenstrel-wayland."};
  return {"libX11.", "libX11-xcb.", "libxcb.", "libXft.", "libXrender.", "libXau.", "libquenstrel-x11."};
}

TEST_P(ModuleInPlace, LoadsNothingOfTheOtherWindowSystem) {
  ProgramUnderTest program = Start(QUENSTREL_PROGRAM);
  ASSERT_TRUE(WindowShows(program)) << program.Report();
  const std::set<std::string> mapped = MappedLibraries(program.Pid());
  std::ostringstream list;
  for (const std::string& name : mapped) list << ' ' << name;
  const std::string own = fs::path(GetParam().backend == Backend::X11 ? X11_MODULE : WAYLAND_MODULE).filename();
  EXPECT_EQ(mapped.count(own), 1u) << "its backend's module is not mapped:" << list.str();
  for (const std::string& other : OtherWindowSystem(GetParam().backend))
    for (const std::string& name : mapped)
      EXPECT_NE(name.rfind(other, 0), 0u) << name << " is mapped; all mapped:" << list.str();
}

INSTANTIATE_TEST_SUITE_P(Backends, ModuleInPlace,
                         ::testing::Values(Case{"X11", Backend::X11, ModuleFile::TheBackend, ""},
                                           Case{"Wayland", Backend::Wayland, ModuleFile::TheBackend, ""}),
                         [](const auto& info) { return info.param.name; });

class ModuleNotLoadable : public BackendModule {};

TEST_P(ModuleNotLoadable, IsOneLineAndStatus1) {
  InstalledProgram installed(GetParam().backend, GetParam().file);
  ProgramUnderTest program = Start(installed.Program());
  const auto status = program.WaitForExit(kTimeout);
  ASSERT_TRUE(status) << "the program did not end";
  const std::string errors = program.StandardError();
  EXPECT_TRUE(status->exitedNormally) << *status << "; standard error: " << errors;
  EXPECT_EQ(status->code, 1) << "standard error: " << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << "standard error: " << errors;
  const std::string name = GetParam().backend == Backend::X11 ? "X11" : "Wayland";
  const std::string opening = "Cannot load the " + name + " backend's module " + installed.Module() + ": ";
  EXPECT_EQ(errors.rfind(opening, 0), 0u) << "standard error: " << errors;
  EXPECT_NE(errors.find(GetParam().says, opening.size()), std::string::npos) << "standard error: " << errors;
}

INSTANTIATE_TEST_SUITE_P(
    Modules, ModuleNotLoadable,
    ::testing::Values(
        Case{"X11Missing", Backend::X11, ModuleFile::Nothing, "cannot open shared object file: No such file"},
        Case{"X11NotALibrary", Backend::X11, ModuleFile::NotALibrary, "invalid ELF header"},
        Case{"X11NoBackend", Backend::X11, ModuleFile::AnotherLibrary, "it is no backend module (undefined symbol: QuenstrelOpenWindowSystem)"},
        Case{"X11NeedsAnAbsentLibrary", Backend::X11, ModuleFile::NeedsAnAbsentLibrary,
             ABSENT_LIBRARY_NAME ": cannot open shared object file"},
        Case{"WaylandMissing", Backend::Wayland, ModuleFile::Nothing, "cannot open shared object file: No such file"},
        Case{"WaylandNotALibrary", Backend::Wayland, ModuleFile::NotALibrary, "invalid ELF header"},
        Case{"WaylandNoBackend", Backend::Wayland, ModuleFile::AnotherLibrary, "it is no backend module (undefined symbol: QuenstrelOpenWindowSystem)"}),
    [](const auto& info) { return info.param.name; });

// Without /proc the program cannot read its own path. It then takes no
// module from a path relative to the current folder, where anyone could
// have put a library, and says why in one line.
class WithoutItsOwnPath : public BackendModule {};

TEST_P(WithoutItsOwnPath, TakesNoModuleFromTheCurrentFolder) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a program built with AddressSanitizer reads /proc to start at all";
#endif
  if (system("unshare --mount --propagation private sh -c 'umount -l /proc' 2>/dev/null") != 0)
    GTEST_SKIP() << "no mount namespace without /proc may be made here (unshare, umount)";
  TemporaryFolder folder("quenstrel-current-folder");
  const fs::path current = fs::path(folder.Path()) / "bin";
  const fs::path builtModule = GetParam().backend == Backend::X11 ? X11_MODULE : WAYLAND_MODULE;
  const fs::path planted = (current / BACKEND_MODULES_FROM_BINDIR / builtModule.filename()).lexically_normal();
  fs::create_directories(current);
  fs::create_directories(planted.parent_path());
  std::ofstream(planted) << "Not a library: it lies where a path relative to the current folder leads.\n";
  ProgramUnderTest program = Start({"unshare", "--mount", "--propagation", "private", "sh", "-c",
                                    "umount -l /proc && cd \"$1\" && exec \"$2\"", "sh", current.string(),
                                    QUENSTREL_PROGRAM});
  const auto status = program.WaitForExit(kTimeout);
  ASSERT_TRUE(status) << "the program did not end";
  const std::string errors = program.StandardError();
  EXPECT_EQ(status->code, 1) << "standard error: " << errors;
  const std::string name = GetParam().backend == Backend::X11 ? "X11" : "Wayland";
  EXPECT_EQ(errors, "Cannot find the " + name +
                        " backend's module: the program's own path cannot be read from /proc/self/exe.\n");
}

INSTANTIATE_TEST_SUITE_P(Backends, WithoutItsOwnPath,
                         ::testing::Values(Case{"X11", Backend::X11, ModuleFile::TheBackend, ""},
                                           Case{"Wayland", Backend::Wayland, ModuleFile::TheBackend, ""}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
