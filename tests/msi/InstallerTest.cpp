// The Windows installers that scripts/build-windows leaves, run with
// msiexec under wine64 in the tests' Wine prefix: what they install and
// where, the installed program started through its Start menu shortcut,
// one Quenstrel at a time (the last installer replaces whichever is
// installed, but for a newer version), and an uninstall that leaves nothing
// of ours behind (the prefix's files and registry compared before and after).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "FormLayout.h"
#include "FormSession.h"
#include "MsiPackage.h"
#include "Platform.h"
#include "Registry.h"
#include "ShellLink.h"
#include "WineMachine.h"

using namespace msi;

namespace {

constexpr char kVersion[] = QUENSTREL_VERSION;
constexpr char kPublisher[] = "The Quenstrel developers";
constexpr char kUninstallKeys[] = "\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// Where Windows Installer registers a per-machine product (its icon among
// it) and the products of an upgrade code; one place for both bitnesses.
constexpr char kInstallerProducts[] = "HKEY_LOCAL_MACHINE\\Software\\Classes\\Installer\\Products\\";
constexpr char kInstallerUpgradeCodes[] =
    "HKEY_LOCAL_MACHINE\\Software\\Classes\\Installer\\UpgradeCodes\\";

struct Installer {
  const char* name;
  const char* arch;          // wixl's name for it
  std::string builtProgram;  // the .exe it installs
  const char* programFiles;  // the Program Files folder it installs into
  std::string software;      // HKLM\Software as the program's bitness sees it
  const char* cannotStart;   // why the installed program is not started, or null

  std::string Package() const {
    return std::string(QUENSTREL_WINDOWS_PACKAGE_DIR) + "/Quenstrel-" + kVersion + "-" + arch +
           ".msi";
  }
  std::string InstalledProgram() const {
    return std::string("C:\\") + programFiles + "\\Quenstrel\\Quenstrel.exe";
  }
};

void PrintTo(const Installer& installer, std::ostream* out) { *out << installer.name; }

const Installer kX64{"x64", "x64", QUENSTREL_WIN64_DIR "/Quenstrel.exe", "Program Files",
                     "HKEY_LOCAL_MACHINE\\Software", nullptr};
const Installer kX86{"x86", "x86", QUENSTREL_WIN32_DIR "/Quenstrel.exe", "Program Files (x86)",
                     "HKEY_LOCAL_MACHINE\\Software\\Wow6432Node",
                     "the 32-bit program is installed but not started: this machine's kernel "
                     "runs no 32-bit code, so wine64 cannot start a PE32 program"};

// Keys Wine adds for the display devices of each X display a Wine program
// starts on (every test has a virtual display of its own), in the current
// control set and its hardware profile: the machine's, not any installer's.
bool IsWineDisplayDeviceKey(const std::string& key) {
  if (key.rfind("HKEY_LOCAL_MACHINE\\Hardware\\DEVICEMAP\\VIDEO", 0) == 0) return true;
  if (key.rfind("HKEY_LOCAL_MACHINE\\System\\", 0) != 0) return false;
  for (const char* part : {"\\Control\\Video\\", "\\Control\\DeviceClasses\\", "\\Enum\\"})
    if (key.find(part) != std::string::npos) return true;
  return false;
}

// Keys added since `earlier` that hold values, but for Wine's display devices.
std::vector<std::string> AddedKeys(const Registry& now, const Registry& earlier) {
  std::vector<std::string> added;
  for (const std::string& key : now.KeysWithValuesAddedSince(earlier))
    if (!IsWineDisplayDeviceKey(key)) added.push_back(key);
  return added;
}

// Windows Installer's own registration of what it installed.
bool IsWindowsInstallerKey(const std::string& key) {
  for (const char* start : {"HKEY_LOCAL_MACHINE\\Software\\Classes\\Installer\\",
                            "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\"
                            "Installer\\"})
    if (key.rfind(start, 0) == 0) return true;
  return false;
}

std::string Icon() { return FileBytes(QUENSTREL_PROGRAM_ICON); }

std::string UninstallKey(const Installer& installer, const MsiPackage& package) {
  return installer.software + kUninstallKeys + "\\" + package.Property("ProductCode");
}

std::vector<std::string> Added(const std::set<std::string>& before,
                               const std::set<std::string>& after) {
  std::vector<std::string> added;
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                      std::back_inserter(added));
  return added;
}

bool StartsWith(const std::string& text, const std::string& start) {
  return text.rfind(start, 0) == 0;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string Listed(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n  " + line;
  return text.empty() ? " none" : text;
}

// Every entry "Quenstrel" in the list of installed programs, in both
// registry views.
std::vector<std::string> QuenstrelEntries(const Registry& registry) {
  std::vector<std::string> entries;
  for (const std::string& view : {kX64.software, kX86.software})
    for (const std::string& key : registry.Subkeys(view + kUninstallKeys))
      if (registry.String(key, "DisplayName") == "Quenstrel") entries.push_back(key);
  return entries;
}

// The products Windows Installer knows of an upgrade code, packed.
std::vector<std::string> ProductsOfUpgradeCode(const Registry& registry,
                                               const std::string& upgradeCode) {
  std::vector<std::string> products =
      registry.ValueNames(kInstallerUpgradeCodes + PackedGuid(upgradeCode));
  for (std::string& product : products)
    for (char& c : product) c = char(std::toupper(static_cast<unsigned char>(c)));
  return products;
}

// The shipped package of an installer.
MsiPackage ShippedPackage(const Installer& installer) {
  if (!std::ifstream(installer.Package()))
    throw std::runtime_error(installer.Package() + " is missing: scripts/build-windows makes it");
  return MsiPackage(installer.Package());
}

// A package built in the test, as scripts/build-windows builds one, and
// the program it installs.
struct BuiltPackage {
  std::string program;
  MsiPackage package;
};

// An installer's package of `version` whose program is the shipped one
// with `build` appended (bytes past its image, which Windows ignores), so
// that the installed file shows which package put it there.
BuiltPackage BuildPackage(const Installer& installer, const std::string& version,
                          const std::string& build) {
  const std::string folder =
      std::string(QUENSTREL_MSI_TEST_DIR) + "/" + build + "-" + installer.arch;
  std::filesystem::create_directories(folder);
  const std::string program = folder + "/Quenstrel.exe";
  {
    std::ofstream out(program, std::ios::binary | std::ios::trunc);
    out << FileBytes(installer.builtProgram) << build;
    if (!out) throw std::runtime_error("cannot write " + program);
  }
  return {program, MsiPackage::Build(installer.arch, program, version,
                                     folder + "/Quenstrel-" + version + "-" + installer.arch +
                                         ".msi")};
}

// What a test compares before and after: drive C: and the whole registry.
struct MachineState {
  std::set<std::string> files;
  Registry registry;
};

// A test's Wine machine, and what it installed there.
class InstallerFixture : public ::testing::Test {
 protected:
  void SetUp() override { machine_ = std::make_unique<WineMachine>(); }

  // What the machine holds before the test installs anything.
  void RememberMachine() { before_ = std::make_unique<MachineState>(State()); }

  // A test that failed half-way removes what it installed (an upgraded
  // product is gone already: msiexec then fails, which is fine).
  void TearDown() override {
    for (const std::string& productCode : installed_) machine_->Uninstall(productCode);
  }

  MachineState State() { return {machine_->Files(), machine_->ExportRegistry()}; }

  void Install(const MsiPackage& package) {
    const ToolRun run = machine_->Install(package.Path());
    ASSERT_EQ(run.exitCode, 0) << "msiexec /i " << package.Path() << " failed:\n" << run.output;
    installed_.push_back(package.Property("ProductCode"));
  }

  void Uninstall(const MsiPackage& package) {
    const std::string productCode = package.Property("ProductCode");
    const ToolRun run = machine_->Uninstall(productCode);
    ASSERT_EQ(run.exitCode, 0) << "msiexec /x " << productCode << " failed:\n" << run.output;
    installed_.erase(std::remove(installed_.begin(), installed_.end(), productCode),
                     installed_.end());
  }

  // The files an install added: the installer's program, one shortcut,
  // and Windows Installer's own cache of the package and its icon, nothing
  // else.
  std::string AddedShortcut(const Installer& installer, const MachineState& installed) {
    std::vector<std::string> shortcuts;
    std::vector<std::string> others;
    const std::string folder = std::string(installer.programFiles) + "/Quenstrel/";
    for (const std::string& file : Added(before_->files, installed.files)) {
      if (EndsWith(file, ".lnk"))
        shortcuts.push_back(file);
      else if (file != folder && file != folder + "Quenstrel.exe" &&
               !StartsWith(file, "windows/Installer/"))
        others.push_back(file);
    }
    EXPECT_TRUE(others.empty()) << "files the install should not have made:" << Listed(others);
    if (shortcuts.size() != 1) {
      ADD_FAILURE() << "one shortcut expected, the install made" << Listed(shortcuts);
      return "";
    }
    return shortcuts.front();
  }

  // Nothing of ours is left: no file or folder the install made, and no
  // registry key or value that names the program, its product or upgrade
  // code, nor any new key with values. Windows Installer's own empty folder
  // and keys, made on its first use, stay (as on Windows).
  void ExpectNothingLeft(const std::vector<const MsiPackage*>& packages) {
    const MachineState after = State();
    std::vector<std::string> files;
    for (const std::string& file : Added(before_->files, after.files))
      if (file != "windows/Installer/") files.push_back(file);
    EXPECT_TRUE(files.empty()) << "left on drive C: after the uninstall:" << Listed(files);

    std::vector<std::string> needles{"Quenstrel"};
    for (const MsiPackage* package : packages)
      for (const char* property : {"ProductCode", "UpgradeCode"}) {
        const std::string guid = package->Property(property);
        needles.push_back(guid.substr(1, guid.size() - 2));
        needles.push_back(PackedGuid(guid));
      }
    std::vector<std::string> keys = after.registry.Mentioning(needles);
    for (const std::string& key : AddedKeys(after.registry, before_->registry))
      keys.push_back("[" + key + "] (new, with values)");
    EXPECT_TRUE(keys.empty()) << "left in the registry after the uninstall:" << Listed(keys);
  }

  // The one Quenstrel installed is `package`, of `installer`: its entry
  // alone in the list of installed programs, its product alone of the
  // upgrade code, its program (with `program`'s bytes) alone on drive C:,
  // and one Start menu shortcut, to that program.
  void ExpectOnlyInstalled(const Installer& installer, const MsiPackage& package,
                           const std::string& program) {
    const MachineState now = State();
    const std::string entry = UninstallKey(installer, package);
    EXPECT_EQ(QuenstrelEntries(now.registry), std::vector<std::string>{entry})
        << "not one entry in the list of installed programs";
    EXPECT_EQ(now.registry.String(entry, "DisplayVersion"), package.Property("ProductVersion"));
    EXPECT_EQ(ProductsOfUpgradeCode(now.registry, package.Property("UpgradeCode")),
              std::vector<std::string>{PackedGuid(package.Property("ProductCode"))})
        << "Windows Installer knows another product of the upgrade code";
    const std::string shortcut = AddedShortcut(installer, now);
    if (!shortcut.empty()) {
      EXPECT_EQ(ShellLink::ReadFile(machine_->LinuxPath("C:\\" + shortcut)).target,
                installer.InstalledProgram());
    }
    EXPECT_EQ(FileBytes(machine_->LinuxPath(installer.InstalledProgram())), FileBytes(program))
        << installer.InstalledProgram() << " is not " << program;
  }

  std::unique_ptr<WineMachine> machine_;
  std::unique_ptr<MachineState> before_;
  std::vector<std::string> installed_;
};

class InstallerTest : public InstallerFixture, public ::testing::WithParamInterface<Installer> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(InstallerFixture::SetUp());
    package_ = std::make_unique<MsiPackage>(ShippedPackage(GetParam()));
  }

  std::unique_ptr<MsiPackage> package_;
};

TEST_P(InstallerTest, InstallsTheProgramItsShortcutAndEntryAndUninstallsCleanly) {
  const Installer& installer = GetParam();
  RememberMachine();
  ASSERT_NO_FATAL_FAILURE(Install(*package_));
  const MachineState installed = State();

  EXPECT_EQ(FileBytes(machine_->LinuxPath(installer.InstalledProgram())),
            FileBytes(installer.builtProgram))
      << installer.InstalledProgram() << " is not " << installer.builtProgram;

  // The Start menu entry, in the Start menu's Programs folder (Wine 8 takes
  // the user's for a per-machine install, Windows the one of all users).
  const std::string shortcut = AddedShortcut(installer, installed);
  EXPECT_TRUE(EndsWith(shortcut, "/Microsoft/Windows/Start Menu/Programs/Quenstrel.lnk"))
      << "the shortcut is at " << shortcut;
  if (!shortcut.empty()) {
    const ShellLink link = ShellLink::ReadFile(machine_->LinuxPath("C:\\" + shortcut));
    EXPECT_EQ(link.target, installer.InstalledProgram());
    EXPECT_EQ(link.workingDirectory, std::string("C:\\") + installer.programFiles + "\\Quenstrel\\");
    EXPECT_EQ(link.arguments, "");
    EXPECT_EQ(link.iconIndex, 0);
    EXPECT_EQ(FileBytes(machine_->LinuxPath(link.iconLocation)), Icon())
        << "the shortcut's icon " << link.iconLocation << " is not MAINICON";
  }

  // The entry in the list of installed programs, in the program's own
  // registry view, with the program's icon from Windows Installer's
  // registration of the product.
  const std::string entry = UninstallKey(installer, *package_);
  const std::string productCode = package_->Property("ProductCode");
  ASSERT_TRUE(installed.registry.HasKey(entry)) << "no uninstall entry " << entry;
  EXPECT_EQ(installed.registry.String(entry, "DisplayName"), "Quenstrel");
  EXPECT_EQ(installed.registry.String(entry, "DisplayVersion"), kVersion);
  EXPECT_EQ(installed.registry.String(entry, "Publisher"), kPublisher);
  EXPECT_EQ(installed.registry.String(entry, "UninstallString"), "MsiExec.exe /X" + productCode);
  const auto icon =
      installed.registry.String(kInstallerProducts + PackedGuid(productCode), "ProductIcon");
  ASSERT_TRUE(icon) << "the product has no ProductIcon";
  EXPECT_EQ(FileBytes(machine_->LinuxPath(*icon)), Icon()) << *icon << " is not MAINICON";

  // No registry keys of our own: every key the install added with values
  // is Windows Installer's registration of the product.
  std::vector<std::string> ownKeys;
  for (const std::string& key : AddedKeys(installed.registry, before_->registry))
    if (!IsWindowsInstallerKey(key) && key != entry) ownKeys.push_back(key);
  EXPECT_TRUE(ownKeys.empty()) << "registry keys the install should not have made:"
                               << Listed(ownKeys);

  ASSERT_NO_FATAL_FAILURE(Uninstall(*package_));
  ExpectNothingLeft({package_.get()});
}

TEST_P(InstallerTest, InstalledProgramStartsThroughItsShortcutAndDrawsTheScene) {
  const Installer& installer = GetParam();
  if (installer.cannotStart) GTEST_SKIP() << installer.cannotStart;
  RememberMachine();
  ASSERT_NO_FATAL_FAILURE(Install(*package_));
  const std::string shortcut = AddedShortcut(installer, State());
  ASSERT_FALSE(shortcut.empty());
  const ShellLink link = ShellLink::ReadFile(machine_->LinuxPath("C:\\" + shortcut));
  {
    const e2e::ProgramFiles installed{"", machine_->LinuxPath(link.target)};
    e2e::FormSession session(installed, e2e::Platform::Wine());
    session.ClickDrawLines();
    EXPECT_TRUE(session.WaitForLines(e2e::form::kRedColumn, e2e::form::kBlueColumn))
        << "the program started from " << link.target << " drew no lines on \"Draw Lines\"";
  }
  ASSERT_NO_FATAL_FAILURE(Uninstall(*package_));
  ExpectNothingLeft({package_.get()});
}

INSTANTIATE_TEST_SUITE_P(Installers, InstallerTest, ::testing::Values(kX64, kX86),
                         [](const auto& info) { return std::string(info.param.name); });

// The same version with the last part one higher.
std::string NewerVersion() {
  std::string version = kVersion;
  const std::size_t dot = version.rfind('.');
  return version.substr(0, dot + 1) + std::to_string(std::stoi(version.substr(dot + 1)) + 1);
}

class UpgradeTest : public InstallerTest {};

// A newer installer replaces the installed older one: one entry, for the
// newer product, and the newer program's file.
TEST_P(UpgradeTest, NewerVersionReplacesTheInstalledOne) {
  const Installer& installer = GetParam();
  RememberMachine();
  ASSERT_NO_FATAL_FAILURE(Install(*package_));
  const BuiltPackage newer = BuildPackage(installer, NewerVersion(), "newer-version");
  ASSERT_EQ(newer.package.Property("UpgradeCode"), package_->Property("UpgradeCode"));
  ASSERT_NE(newer.package.Property("ProductCode"), package_->Property("ProductCode"));

  ASSERT_NO_FATAL_FAILURE(Install(newer.package));
  ExpectOnlyInstalled(installer, newer.package, newer.program);

  ASSERT_NO_FATAL_FAILURE(Uninstall(newer.package));
  ExpectNothingLeft({package_.get(), &newer.package});
}

// An older installer leaves a newer installed version as it is: the
// install fails before it removes anything.
TEST_P(UpgradeTest, OlderVersionLeavesTheNewerOneInstalled) {
  const Installer& installer = GetParam();
  RememberMachine();
  const BuiltPackage newer = BuildPackage(installer, NewerVersion(), "newer-version");
  ASSERT_NO_FATAL_FAILURE(Install(newer.package));

  const ToolRun run = machine_->Install(package_->Path());
  if (run.exitCode == 0) installed_.push_back(package_->Property("ProductCode"));
  EXPECT_NE(run.exitCode, 0) << "the older installer installed over the newer version:\n"
                             << run.output;
  ExpectOnlyInstalled(installer, newer.package, newer.program);

  ASSERT_NO_FATAL_FAILURE(Uninstall(newer.package));
  ExpectNothingLeft({package_.get(), &newer.package});
}

INSTANTIATE_TEST_SUITE_P(Installers, UpgradeTest, ::testing::Values(kX64),
                         [](const auto& info) { return std::string(info.param.name); });

// One Quenstrel at a time: whichever installer runs last replaces the
// installed Quenstrel of the same version, the other architecture's or a
// rebuild of its own, and uninstalling it then leaves nothing.
struct Replacement {
  const char* name;
  Installer installed;  // its shipped package is installed first
  Installer replacing;  // then this one's
  bool rebuilt;         // replacing's package is built in the test, not the shipped one
};

void PrintTo(const Replacement& replacement, std::ostream* out) { *out << replacement.name; }

class ReplacementTest : public InstallerFixture,
                        public ::testing::WithParamInterface<Replacement> {};

TEST_P(ReplacementTest, LastInstalledReplacesTheInstalledOne) {
  const Replacement& replacement = GetParam();
  const MsiPackage first = ShippedPackage(replacement.installed);
  const BuiltPackage last =
      replacement.rebuilt ? BuildPackage(replacement.replacing, kVersion, "rebuilt")
                          : BuiltPackage{replacement.replacing.builtProgram,
                                         ShippedPackage(replacement.replacing)};
  ASSERT_EQ(last.package.Property("ProductVersion"), first.Property("ProductVersion"));
  ASSERT_NE(last.package.Property("ProductCode"), first.Property("ProductCode"));
  RememberMachine();

  ASSERT_NO_FATAL_FAILURE(Install(first));
  ASSERT_NO_FATAL_FAILURE(Install(last.package));
  ExpectOnlyInstalled(replacement.replacing, last.package, last.program);

  ASSERT_NO_FATAL_FAILURE(Uninstall(last.package));
  ExpectNothingLeft({&first, &last.package});
}

INSTANTIATE_TEST_SUITE_P(
    Installers, ReplacementTest,
    ::testing::Values(Replacement{"x86ThenX64", kX86, kX64, false},
                      Replacement{"x64ThenX86", kX64, kX86, false},
                      Replacement{"x64ThenX64RebuiltOfTheSameVersion", kX64, kX64, true},
                      Replacement{"x86ThenX86RebuiltOfTheSameVersion", kX86, kX86, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
