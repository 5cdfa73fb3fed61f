// The PE reader on a small executable made here byte by byte, and on that
// file cut short or with a broken field: it reads what is there and throws
// FormatError for anything else, never reading outside the file.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PeImage.h"

using pe::FormatError;
using pe::PeImage;
using pe::ResourceName;

namespace {

// A PE32 GUI program with one section at address 0x1000, file offset
// 0x200: an import directory naming one DLL, and a resource directory
// with one RCDATA resource "TFORM1" holding "hello", which ends the file.
class TinyExecutable {
 public:
  static constexpr std::uint32_t kNtHeaders = 0x40;
  // The 4-byte signature and 20-byte COFF header come first, giving 0x40 + 24 = 0x58.
  static constexpr std::uint32_t kOptionalHeader = kNtHeaders + 24;
  // The PE32 fields through the directory count take 96 bytes, and 16 directories of 8 bytes
  // follow: 224 in all.
  static constexpr std::uint32_t kOptionalSize = 96 + 16 * 8;
  // This is 0x58 + 0xe0 = 0x138. The single 40-byte section header ends at 0x160, well before the
  // section data at 0x200.
  static constexpr std::uint32_t kSectionTable = kOptionalHeader + kOptionalSize;
  static constexpr std::uint32_t kSectionFile = 0x200;
  static constexpr std::uint32_t kSectionAddress = 0x1000;
  // Within the section:
  static constexpr std::uint32_t kImports = 0x00;
  // Two 20-byte import descriptors end at 0x28, so the name does not overlap them.
  static constexpr std::uint32_t kDllName = 0x40;
  static constexpr std::uint32_t kResources = 0x80;
  // Within the resource directory:
  static constexpr std::uint32_t kNames = 0x18;
  // Each directory here is a 16-byte header and one 8-byte entry, 0x18 bytes, which spaces the
  // three levels at 0, 0x18 and 0x30 and puts the data entry at 0x48.
  static constexpr std::uint32_t kLanguages = 0x30;
  static constexpr std::uint32_t kDataEntry = 0x48;
  static constexpr std::uint32_t kNameString = 0x58;
  // The name string takes 14 bytes from 0x58 and ends at 0x66, before this.
  static constexpr std::uint32_t kData = 0x68;
  static constexpr std::uint32_t kResourceSize = kData + 5;

  // The size is 0x200 + 0x80 + 0x6d = 0x2ed bytes with nothing spare after "hello", which the
  // truncation test depends on. The zero fill supplies whatever is not written below: the rest of
  // the PE signature, the closing import descriptor, the DLL name's terminator and the absent
  // delay-import directory.
  TinyExecutable() : bytes_(kSectionFile + kResources + kResourceSize, 0) {
    bytes_[0] = 'M';
    bytes_[1] = 'Z';
    Put32(0x3c, kNtHeaders);
    Put(kNtHeaders, "PE");
    Put16(kNtHeaders + 4, pe::kMachineI386);
    Put16(kNtHeaders + 6, 1);  // sections
    Put16(kNtHeaders + 20, kOptionalSize);
    Put16(kOptionalHeader, 0x10b);  // PE32
    Put16(kOptionalHeader + 68, pe::kSubsystemWindowsGui);
    Put32(kOptionalHeader + 92, 16);  // data directories
    Put32(kOptionalHeader + 96 + 8 * 1, kSectionAddress + kImports);
    // Room for two descriptors. ImportedDlls does not use this size; it stops at the empty
    // descriptor.
    Put32(kOptionalHeader + 96 + 8 * 1 + 4, 40);
    Put32(kOptionalHeader + 96 + 8 * 2, kSectionAddress + kResources);
    Put32(kOptionalHeader + 96 + 8 * 2 + 4, kResourceSize);
    // The raw size reaches exactly to the end of the file: 0x2ed - 0x200 = 0xed.
    const std::uint32_t sectionSize = std::uint32_t(bytes_.size()) - kSectionFile;
    Put(kSectionTable, ".rsrc");
    Put32(kSectionTable + 8, sectionSize);
    Put32(kSectionTable + 12, kSectionAddress);
    Put32(kSectionTable + 16, sectionSize);
    Put32(kSectionTable + 20, kSectionFile);

    // One import descriptor and the empty one that ends them.
    Put32(kSectionFile + kImports + 12, kSectionAddress + kDllName);
    Put(kSectionFile + kDllName, "KERNEL32.dll");

    const std::uint32_t resources = kSectionFile + kResources;
    // Offset 14 counts entries identified by number and offset 12 those named by string, so the
    // name level below uses 12.
    Put16(resources + 14, 1);  // root: one type by number
    Put32(resources + 16, pe::kResourceRcData);
    Put32(resources + 20, 0x80000000u | kNames);
    Put16(resources + kNames + 12, 1);  // one name by string
    Put32(resources + kNames + 16, 0x80000000u | kNameString);
    Put32(resources + kNames + 20, 0x80000000u | kLanguages);
    Put16(resources + kLanguages + 14, 1);  // one language
    Put32(resources + kLanguages + 16, 0x409);
    // Without the high bit this leads to a data entry, not another directory.
    Put32(resources + kLanguages + 20, kDataEntry);
    // A virtual address, 0x1000 + 0x80 + 0x68 = 0x10e8, where the fields above hold offsets within
    // the directory.
    Put32(resources + kDataEntry, kSectionAddress + kResources + kData);
    Put32(resources + kDataEntry + 4, 5);
    Put16(resources + kNameString, 6);
    const std::string name = "TFORM1";
    for (std::size_t i = 0; i < name.size(); ++i)
      Put16(resources + kNameString + 2 + std::uint32_t(2 * i), std::uint16_t(name[i]));
    Put(resources + kData, "hello");
  }

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  // The checked at() makes a wrong offset in a test throw std::out_of_range instead of writing
  // outside the buffer.
  void Put16(std::uint32_t at, std::uint16_t value) {
    bytes_.at(at) = std::uint8_t(value);
    bytes_.at(at + 1) = std::uint8_t(value >> 8);
  }
  void Put32(std::uint32_t at, std::uint32_t value) {
    Put16(at, std::uint16_t(value));
    Put16(at + 2, std::uint16_t(value >> 16));
  }
  void Put(std::uint32_t at, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) bytes_.at(at + i) = std::uint8_t(text[i]);
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Reads everything the build checks read.
void ReadAll(const std::vector<std::uint8_t>& bytes) {
  const PeImage image(bytes);
  // The results are dropped because callers only care whether something throws. Imports are read
  // before resources, so a fault affecting both is reported as an import complaint.
  image.ImportedDlls();
  image.Resource(pe::kResourceRcData, ResourceName::Text("TFORM1"));
}

const std::vector<std::uint8_t> kHello = {'h', 'e', 'l', 'l', 'o'};

TEST(PeImageTest, ReadsHeadersImportsAndResources) {
  const PeImage image(TinyExecutable().Bytes());
  EXPECT_EQ(image.Machine(), pe::kMachineI386);
  EXPECT_TRUE(image.IsPe32());
  EXPECT_EQ(image.Subsystem(), pe::kSubsystemWindowsGui);
  EXPECT_EQ(image.ImportedDlls(), std::vector<std::string>{"KERNEL32.dll"});
  EXPECT_FALSE(image.HasDelayImports());
  EXPECT_EQ(image.Resource(pe::kResourceRcData, ResourceName::Text("TFORM1")), kHello);
  EXPECT_EQ(image.Resource(pe::kResourceRcData, ResourceName::Text("tform1")), kHello)
      << "names are matched as Windows does, without regard to case";
  // These three miss by name, by kind of name and by type; each must give an empty optional, not
  // an exception.
  EXPECT_FALSE(image.Resource(pe::kResourceRcData, ResourceName::Text("TFORM2")));
  EXPECT_FALSE(image.Resource(pe::kResourceRcData, ResourceName::Id(1)));
  EXPECT_FALSE(image.Resource(pe::kResourceGroupIcon, ResourceName::Text("TFORM1")));
}

TEST(PeImageTest, EveryShorterFileFailsWithFormatError) {
  const std::vector<std::uint8_t> whole = TinyExecutable().Bytes();
  // Even the longest cut, one byte short, must fail: the resource directory's declared size
  // includes "hello", and FileOffset requires all of it to be in the file.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    SCOPED_TRACE("the first " + std::to_string(length) + " bytes");
    const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(length));
    EXPECT_THROW(ReadAll(cut), FormatError);
  }
}

// One way to damage the tiny executable. The name also becomes the test's name, so it must be
// unique and made of characters GoogleTest accepts there.
struct Breakage {
  std::string name;
  std::uint32_t at;  // a 32-bit field put there
  std::uint32_t value;
  std::string complaint;  // part of the error's message
};

// GoogleTest finds this by argument lookup and prints the name instead of the struct's raw bytes.
void PrintTo(const Breakage& breakage, std::ostream* out) { *out << breakage.name; }

class BrokenFieldTest : public ::testing::TestWithParam<Breakage> {};

TEST_P(BrokenFieldTest, FailsWithFormatError) {
  TinyExecutable file;
  // All four bytes are replaced, so a 16-bit field's neighbour changes too: writing at the machine
  // field also sets the number of sections.
  file.Put32(GetParam().at, GetParam().value);
  try {
    ReadAll(file.Bytes());
    // Reached only if nothing was thrown. An exception of another type passes the catch below and
    // GoogleTest reports it as a failure.
    FAIL() << "read without complaint";
  } catch (const FormatError& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().complaint), std::string::npos)
        << "the complaint: " << error.what();
  }
}

using T = TinyExecutable;
// The resource directory's file position, 0x200 + 0x80 = 0x280.
constexpr std::uint32_t kResourceFile = T::kSectionFile + T::kResources;

// Each value breaks one check while earlier ones still pass, and the complaint shows which check
// fired. 0x5a4e stores the bytes 'N', 'Z'. The resource count 0xffff0000 leaves the named count 0
// and sets the numbered count to 65535, needing 524280 bytes of entries in a directory of 109. The
// import name that runs to the end starts at "hello", so its sixth character, at 0x10ed, lies
// beyond the section's data. TypeWithoutNames keeps the offset but drops the high bit, turning the
// subdirectory into a data entry.
INSTANTIATE_TEST_SUITE_P(
    Fields, BrokenFieldTest,
    ::testing::Values(
        Breakage{"NotMZ", 0, 0x5a4e, "no MZ header"},
        Breakage{"HeadersPastTheEnd", 0x3c, 0x7fffffff, "ends before the PE signature"},
        Breakage{"NoPESignature", T::kNtHeaders, 0x00004550 + 1, "no PE signature"},
        Breakage{"UnknownOptionalHeader", T::kOptionalHeader, 0x10c, "magic 0x10c"},
        Breakage{"SectionTablePastTheEnd", T::kNtHeaders + 4, pe::kMachineI386 | 0xffffu << 16,
                 "ends before the section table"},
        Breakage{"SectionDataPastTheEnd", T::kSectionTable + 20, 0x10000,
                 "ends before an import descriptor"},
        Breakage{"ImportsOutsideEverySection", T::kOptionalHeader + 104, 0x9000,
                 "import descriptor at address 0x9000"},
        Breakage{"ImportNameOutsideEverySection", T::kSectionFile + 12, 0x9000,
                 "DLL's name at address 0x9000"},
        Breakage{"ImportNameRunningToTheEnd", T::kSectionFile + 12,
                 T::kSectionAddress + T::kResources + T::kData, "DLL's name"},
        Breakage{"ResourceCountPastTheDirectory", kResourceFile + 12, 0xffff0000u,
                 "reaches past its end"},
        Breakage{"TypeWithoutNames", kResourceFile + 20, T::kNames, "type without names"},
        Breakage{"NamePastTheDirectory", kResourceFile + T::kNames + 16, 0x8000fff0u,
                 "name lies outside"},
        Breakage{"NameLongerThanTheDirectory", kResourceFile + T::kNameString, 0x00000fff,
                 "name reaches past"},
        Breakage{"DataEntryPastTheDirectory", kResourceFile + T::kLanguages + 20, 0x0000fff0,
                 "data entry lies outside"},
        Breakage{"DataOutsideEverySection", kResourceFile + T::kDataEntry, 0x9000,
                 "data at address 0x9000"},
        Breakage{"DataLongerThanTheSection", kResourceFile + T::kDataEntry + 4, 0x10000,
                 "(65536 bytes) lies in no section"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
