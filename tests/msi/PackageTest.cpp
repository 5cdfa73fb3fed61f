// The Windows packages that scripts/build-windows leaves, read without
// running them: what each installer's tables declare (the program, its
// shortcut and entry, nothing else) and what the portable zip holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "MsiPackage.h"
#include "WineMachine.h"

using namespace msi;

namespace {

constexpr char kVersion[] = QUENSTREL_VERSION;
// Never to change: it is how a newer installer finds an installed older
// version to replace.
constexpr char kUpgradeCode[] = "{1CE030D7-FB8D-4223-B434-7D1EED1DDC4D}";

// Joins directory, version and suffix: for a version 1.2.3, the suffix "x64.msi" names
// Quenstrel-1.2.3-x64.msi in the package directory.
std::string PackageFile(const std::string& suffix) {
  return std::string(QUENSTREL_WINDOWS_PACKAGE_DIR) + "/Quenstrel-" + kVersion + "-" + suffix;
}

// One parameter of the suite. arch picks the .msi file and also names the test, so it may hold
// only letters, digits and underscores.
struct Installer {
  const char* arch;
  const char* template_;       // the summary's platform;language
  const char* programFiles;    // the folder property it installs under
  // The path of the program compiled for this architecture. Its size on disk is what the
  // installer's File row must state.
  std::string builtProgram;
};

// GoogleTest finds this by argument-dependent lookup and prints the architecture for a failing
// parameter. It has to stay in Installer's namespace, or the struct's raw bytes are printed
// instead.
void PrintTo(const Installer& installer, std::ostream* out) { *out << installer.arch; }

class InstallerTablesTest : public ::testing::TestWithParam<Installer> {
 protected:
  // A failed ASSERT in SetUp makes GoogleTest skip the test body, so the tests can use package_
  // without checking it for null.
  void SetUp() override {
    const std::string path = PackageFile(std::string(GetParam().arch) + ".msi");
    ASSERT_TRUE(std::ifstream(path)) << path << " is missing: scripts/build-windows makes it";
    package_ = std::make_unique<MsiPackage>(path);
  }
  // Held by pointer because MsiPackage has no default constructor and the path is known only once
  // SetUp reads the parameter.
  std::unique_ptr<MsiPackage> package_;
};

TEST_P(InstallerTablesTest, IsAPerMachineProductOfTheProjectsVersionAndUpgradeCode) {
  EXPECT_EQ(package_->Property("ProductName"), "Quenstrel");
  EXPECT_EQ(package_->Property("ProductVersion"), kVersion);
  EXPECT_EQ(package_->Property("Manufacturer"), "The Quenstrel developers");
  EXPECT_EQ(package_->Property("ALLUSERS"), "1") << "not a per-machine install";
  std::string upgradeCode = package_->Property("UpgradeCode");
  // Hex digits of a GUID mean the same in either case, so the value is raised to kUpgradeCode's
  // upper case. The unsigned char parameter matters: toupper is undefined for negative char
  // values.
  std::transform(upgradeCode.begin(), upgradeCode.end(), upgradeCode.begin(),
                 [](unsigned char c) { return char(std::toupper(c)); });
  EXPECT_EQ(upgradeCode, kUpgradeCode);
  EXPECT_EQ(package_->SummaryInformation()["Template"], GetParam().template_);
}

// One Quenstrel at a time: an install removes whatever product of the
// upgrade code is installed (either architecture, any version), unless a
// newer one is, which stops it.
TEST_P(InstallerTablesTest, ReplacesAnyInstalledQuenstrelButANewerOne) {
  // Upgrade columns are read by position: 0 is the upgrade code, 1 the lowest version, 2 the
  // highest, 4 the attribute bits and 6 the property that receives the products found.
  constexpr int kOnlyDetect = 2;  // msidbUpgradeAttributesOnlyDetect
  constexpr int kVersionMinInclusive = 0x100;
  bool removesAll = false;
  bool detectsNewer = false;
  for (const auto& row : package_->Rows("Upgrade")) {
    // Stops before the indexes below could run past a short row.
    ASSERT_EQ(row.size(), 7u);
    if (row[0] != kUpgradeCode) continue;
    const int attributes = std::stoi(row[4]);
    // An empty highest version means no upper limit. Attributes of 256 (0x100) pass here, since
    // the lowest version is included and the product is removed; 258 adds the detect-only bit and
    // fails.
    removesAll |= row[1] == "0.0.0" && (attributes & kVersionMinInclusive) && row[2].empty() &&
                  !(attributes & kOnlyDetect) && row[6] == "WIX_UPGRADE_DETECTED";
    // The lowest version is this one and must be exclusive, so that installing the same version
    // again does not count as a downgrade. Attributes of 2 pass.
    detectsNewer |= row[1] == kVersion && !(attributes & kVersionMinInclusive) &&
                    row[2].empty() && (attributes & kOnlyDetect) &&
                    row[6] == "WIX_DOWNGRADE_DETECTED";
  }
  EXPECT_TRUE(removesAll) << "no Upgrade row finds every installed version to remove";
  EXPECT_TRUE(detectsNewer) << "no Upgrade row detects a newer version";

  bool refusesDowngrade = false;
  // Windows Installer goes on only while each launch condition is true. This one turns false once
  // the detecting Upgrade row has set its property.
  for (const auto& row : package_->Rows("LaunchCondition"))
    refusesDowngrade |= row.size() == 2 && row[0] == "NOT WIX_DOWNGRADE_DETECTED";
  EXPECT_TRUE(refusesDowngrade) << "no launch condition stops an install over a newer version";

  // Maps each action to its sequence number. Rows with a condition are left out, because an action
  // that may be skipped proves nothing about the order.
  std::map<std::string, int> sequence;
  for (const auto& row : package_->Rows("InstallExecuteSequence"))
    if (row.size() == 3 && row[1].empty()) sequence[row[0]] = std::stoi(row[2]);
  ASSERT_TRUE(sequence.count("FindRelatedProducts") && sequence.count("RemoveExistingProducts"))
      << "the install neither finds nor removes related products";
  // The search has to run first, as it sets the property that the launch condition tests. If
  // LaunchConditions were missing, operator[] would give 0 and this comparison would fail for a
  // search numbered 0 or higher.
  EXPECT_LT(sequence["FindRelatedProducts"], sequence["LaunchConditions"]);
  EXPECT_LT(sequence["LaunchConditions"], sequence["RemoveExistingProducts"])
      << "a product is removed before the launch conditions are checked";
  // The old product must be gone before the new files are written, or its removal could take them
  // along.
  EXPECT_LT(sequence["RemoveExistingProducts"], sequence["InstallFiles"]);
}

TEST_P(InstallerTablesTest, InstallsTheProgramIntoProgramFilesWithAShortcutAndNothingElse) {
  const auto files = package_->Rows("File");
  // Fatal on purpose: files[0] is read below and again for the shortcut's target.
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0][2], "Quenstrel.exe");
  // FileSize is text in the row, hence to_string. Only the size is compared, not the content, and
  // file_size throws if the built program does not exist.
  EXPECT_EQ(files[0][3], std::to_string(std::filesystem::file_size(GetParam().builtProgram)))
      << "not the size of " << GetParam().builtProgram;

  // Keyed by the first column, the directory's identifier. Column 1 is the parent directory and
  // column 2 the folder's own name.
  std::map<std::string, std::vector<std::string>> directories;
  for (const auto& row : package_->Rows("Directory")) directories[row[0]] = row;
  ASSERT_TRUE(directories.count("INSTALLDIR"));
  EXPECT_EQ(directories["INSTALLDIR"][1], GetParam().programFiles);
  EXPECT_EQ(directories["INSTALLDIR"][2], "Quenstrel");

  const auto shortcuts = package_->Rows("Shortcut");
  ASSERT_EQ(shortcuts.size(), 1u);
  const std::vector<std::string>& shortcut = shortcuts[0];
  EXPECT_EQ(shortcut[1], "ProgramMenuFolder");
  EXPECT_EQ(shortcut[2], "Quenstrel");
  // Windows Installer expands "[#key]" to the installed path of the file with that File key, so
  // the target must be built from the key in column 0 and not from the file name.
  EXPECT_EQ(shortcut[4], "[#" + files[0][0] + "]") << "the shortcut does not start the program";

  // The shortcut and the list of installed programs show MAINICON.
  const auto icons = package_->Rows("Icon");
  // Guards icons[0]. Its first column is the key that the shortcut, the stream name and
  // ARPPRODUCTICON all have to agree on.
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(shortcut[8], icons[0][0]);
  EXPECT_EQ(package_->Stream("Icon." + icons[0][0]), FileBytes(QUENSTREL_PROGRAM_ICON))
      << "the installer's icon is not MAINICON";
  EXPECT_EQ(package_->Property("ARPPRODUCTICON"), icons[0][0]);

  // Rows in these tables would mean registry writes, services, custom actions or other work beyond
  // copying the program and making its shortcut.
  for (const char* table : {"Registry", "ServiceInstall", "ServiceControl", "CustomAction",
                            "RemoveFile", "CreateFolder", "Binary"})
    EXPECT_TRUE(package_->Rows(table).empty()) << "the " << table << " table has rows";
}

// The last argument names each instance after its architecture, so a test shows up as
// Installers/InstallerTablesTest.<name>/x86. These names must differ from one another.
INSTANTIATE_TEST_SUITE_P(
    Installers, InstallerTablesTest,
    ::testing::Values(Installer{"x86", "Intel;1033", "ProgramFilesFolder",
                                QUENSTREL_WIN32_DIR "/Quenstrel.exe"},
                      Installer{"x64", "x64;1033", "ProgramFiles64Folder",
                                QUENSTREL_WIN64_DIR "/Quenstrel.exe"}),
    [](const auto& info) { return std::string(info.param.arch); });

// A component's GUID stands for its files at one place: the x86 program in
// the 32-bit Program Files and the x64 one are two components, or installing
// both and removing one would count them as one.
TEST(InstallersTest, EachArchitecturesProgramIsAComponentOfItsOwn) {
  // Shared by both passes of the loop, so a GUID from the x86 installer is still there when the
  // x64 rows are inserted. insert reports false in second for one already seen.
  std::set<std::string> componentIds;
  for (const char* arch : {"x86", "x64"}) {
    const std::string path = PackageFile(std::string(arch) + ".msi");
    ASSERT_TRUE(std::ifstream(path)) << path << " is missing: scripts/build-windows makes it";
    // Rows returns its vector by value, so the loop keeps it alive after the temporary MsiPackage
    // is gone. A reference into the package would dangle here.
    for (const auto& row : MsiPackage(path).Rows("Component"))
      EXPECT_TRUE(componentIds.insert(row.at(1)).second)
          << row.at(0) << " of the " << arch << " installer has the other's GUID " << row.at(1);
  }
}

TEST(PortableZipTest, HoldsExactlyThe32BitProgramAndItsReadme) {
  const std::string zip = PackageFile("win32.zip");
  ASSERT_TRUE(std::ifstream(zip)) << zip << " is missing: scripts/build-windows makes it";
  const std::string folder = std::string(QUENSTREL_MSI_TEST_DIR) + "/portable-zip";
  // Clears what an earlier run may have left, since a stale file would show up as an extra entry
  // of the zip.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // cmake's tar unpacks into the current directory, so env -C changes to the folder first. The
  // zip's path must therefore be absolute. A failed extraction throws and ends the test.
  ToolOutput({"env", "-C", folder, QUENSTREL_CMAKE, "-E", "tar", "xf", zip});

  std::set<std::string> entries;
  // The walk lists directories as well as files, so even an empty extra folder in the zip breaks
  // the comparison.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    entries.insert(std::filesystem::relative(entry.path(), folder).generic_string());
  // The parentheses keep the macro from splitting its arguments at the comma inside the braces.
  EXPECT_EQ(entries, (std::set<std::string>{"Quenstrel.exe", "README.txt"}));

  EXPECT_EQ(FileBytes(folder + "/Quenstrel.exe"), FileBytes(QUENSTREL_WIN32_DIR "/Quenstrel.exe"))
      << "the zip's program is not the 32-bit build";
  const std::string readme = FileBytes(folder + "/README.txt");
  EXPECT_NE(readme.find(std::string("Quenstrel ") + kVersion), std::string::npos)
      << "README.txt does not say which version it is";
  EXPECT_NE(readme.find("Licence:"), std::string::npos) << "README.txt says nothing of the licence";
  // The two counts are compared: "a\r\nb\r\n" has 2 and 2 and passes, while "a\nb\r\n" has 2 and 1
  // and fails. Asking for at least one line feed rejects an empty file.
  const auto lineFeeds = std::count(readme.begin(), readme.end(), '\n');
  const auto carriageReturns = std::count(readme.begin(), readme.end(), '\r');
  EXPECT_TRUE(lineFeeds > 0 && lineFeeds == carriageReturns) << "README.txt's lines end not in CR LF";
  std::filesystem::remove_all(folder);
}

}  // namespace
