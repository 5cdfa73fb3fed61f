// The Windows builds that scripts/build-windows leaves, read from their own
// bytes: the i386 deliverable (only inspected here: this kernel runs no
// 32-bit code) and its x86-64 twin that the wine.* tests run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FormStreamReader.h"
#include "FormTextWriter.h"
#include "PeImage.h"

namespace {

std::uint16_t Le16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  if (at + 2 > bytes.size()) throw std::out_of_range("cut short at " + std::to_string(at));
  return std::uint16_t(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t(Le16(bytes, at)) | std::uint32_t(Le16(bytes, at + 2)) << 16;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// DLLs every Windows installation has. A statically linked program needs
// no other: not the compiler's runtime (libstdc++, libgcc_s, winpthread).
bool IsSystemDll(const std::string& name) {
  static const std::set<std::string> kSystemDlls = {
      "kernel32.dll", "user32.dll",   "gdi32.dll",    "msvcrt.dll",  "advapi32.dll",
      "shell32.dll",  "comctl32.dll", "comdlg32.dll", "ole32.dll",   "oleaut32.dll",
      "uxtheme.dll",  "version.dll",  "winmm.dll",    "ntdll.dll",   "ucrtbase.dll"};
  const std::string lower = Lower(name);
  return kSystemDlls.count(lower) || lower.rfind("api-ms-win-", 0) == 0;
}

struct WindowsBuild {
  std::string name;
  std::string folder;
  std::uint16_t machine;
  bool pe32;
};

void PrintTo(const WindowsBuild& build, std::ostream* out) { *out << build.name; }

class WindowsBuildTest : public ::testing::TestWithParam<WindowsBuild> {
 protected:
  std::string Executable() const { return GetParam().folder + "/Quenstrel.exe"; }

  void SetUp() override {
    std::ifstream exists(Executable());
    ASSERT_TRUE(exists) << Executable() << " is missing: scripts/build-windows makes it";
    image_ = std::make_unique<pe::PeImage>(pe::PeImage::ReadFile(Executable()));
  }

  const pe::PeImage& Image() const { return *image_; }

 private:
  std::unique_ptr<pe::PeImage> image_;
};

TEST_P(WindowsBuildTest, IsAGraphicalProgramForItsMachine) {
  EXPECT_EQ(Image().Machine(), GetParam().machine);
  EXPECT_EQ(Image().IsPe32(), GetParam().pe32) << "PE32 is the 32-bit format, PE32+ the 64-bit one";
  EXPECT_EQ(Image().Subsystem(), pe::kSubsystemWindowsGui) << "not a GUI subsystem program";
}

TEST_P(WindowsBuildTest, ImportsOnlySystemDlls) {
  const std::vector<std::string> dlls = Image().ImportedDlls();
  for (const std::string& dll : dlls) EXPECT_TRUE(IsSystemDll(dll)) << dll << " is not a system DLL";
  std::set<std::string> lower;
  for (const std::string& dll : dlls) lower.insert(Lower(dll));
  EXPECT_TRUE(lower.count("user32.dll") && lower.count("gdi32.dll"))
      << "a windowed program that draws imports USER32 and GDI32";
  EXPECT_FALSE(Image().HasDelayImports());
}

// The description is stored in its binary form, made at build time from the
// text in app/resources: read back, it is that text again.
TEST_P(WindowsBuildTest, CarriesTheWindowDescriptionInItsBinaryFormAsRcDataTFORM1) {
  const auto description = Image().Resource(pe::kResourceRcData, pe::ResourceName::Text("TFORM1"));
  ASSERT_TRUE(description) << "no RCDATA resource TFORM1";
  const std::string stream(description->begin(), description->end());
  ASSERT_EQ(stream.substr(0, 4), "TPF0") << "TFORM1 is not a binary form stream";
  const std::vector<std::uint8_t> source =
      pe::ReadFileBytes(std::string(QUENSTREL_RESOURCES_DIR) + "/Quenstrel0.form");
  const std::string text = WriteFormText(ReadFormStream(stream));
  EXPECT_TRUE(text == std::string(source.begin(), source.end()))
      << "TFORM1 (" << stream.size() << " bytes) does not convert back to app/resources/Quenstrel0.form";
}

// An icon resource is a group (the .ico file's directory, each entry naming
// an icon resource by number) and one icon resource per image.
TEST_P(WindowsBuildTest, CarriesTheIconFileAsIconMAINICON) {
  const auto group = Image().Resource(pe::kResourceGroupIcon, pe::ResourceName::Text("MAINICON"));
  ASSERT_TRUE(group) << "no icon group resource MAINICON";
  const std::vector<std::uint8_t> icoFile =
      pe::ReadFileBytes(std::string(QUENSTREL_RESOURCES_DIR) + "/MAINICON.ico");
  constexpr std::size_t kHeader = 6, kFileEntry = 16, kGroupEntry = 14;
  const std::uint16_t count = Le16(icoFile, 4);
  ASSERT_EQ(Le16(*group, 2), 1) << "not an icon group";
  ASSERT_EQ(Le16(*group, 4), count) << "the group's images are not the .ico file's";
  for (std::size_t i = 0; i < count; ++i) {
    SCOPED_TRACE("image " + std::to_string(i));
    const std::size_t inFile = kHeader + i * kFileEntry;
    const std::size_t inGroup = kHeader + i * kGroupEntry;
    // Width, height, colours, reserved, planes, bits per pixel, size: alike.
    for (std::size_t field = 0; field < 12; ++field)
      EXPECT_EQ((*group)[inGroup + field], icoFile[inFile + field]) << "directory byte " << field;
    const std::uint32_t size = Le32(icoFile, inFile + 8);
    const std::uint32_t offset = Le32(icoFile, inFile + 12);
    ASSERT_LE(std::size_t(offset) + size, icoFile.size());
    const auto icon = Image().Resource(pe::kResourceIcon, pe::ResourceName::Id(Le16(*group, inGroup + 12)));
    ASSERT_TRUE(icon) << "the group names an icon resource that is not there";
    EXPECT_TRUE(*icon == std::vector<std::uint8_t>(icoFile.begin() + offset,
                                                   icoFile.begin() + offset + size))
        << "the icon's image is not the .ico file's";
  }
}

TEST_P(WindowsBuildTest, CarriesVersionInformation) {
  const auto version = Image().Resource(pe::kResourceVersion, pe::ResourceName::Id(1));
  ASSERT_TRUE(version) << "no version resource";
  // VS_VERSIONINFO: lengths and type, the key "VS_VERSION_INFO" in UTF-16,
  // then (32-bit aligned) the fixed file information with its signature.
  const std::string key = "VS_VERSION_INFO";
  ASSERT_GE(version->size(), 40u + 4);
  for (std::size_t i = 0; i < key.size(); ++i) EXPECT_EQ(Le16(*version, 6 + 2 * i), key[i]);
  EXPECT_EQ(Le32(*version, 40), 0xFEEF04BDu) << "no VS_FIXEDFILEINFO";
}

INSTANTIATE_TEST_SUITE_P(
    Builds, WindowsBuildTest,
    ::testing::Values(WindowsBuild{"Win32", QUENSTREL_WIN32_DIR, pe::kMachineI386, true},
                      WindowsBuild{"Win64", QUENSTREL_WIN64_DIR, pe::kMachineAmd64, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
