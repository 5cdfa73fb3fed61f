/*
 * Parses a PE file held in memory and answers questions about its DLL imports and resources.
 * Construction walks the headers once and keeps the section table and three directory locations;
 * later queries go back to the raw bytes from there. A virtual address becomes a file position
 * through FileOffset, which needs the section table filled, while offsets inside the resource tree
 * are added to that directory's own start. Multi-byte reads are built from Byte, so Require checks
 * them one byte at a time.
 */
#include "PeImage.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

namespace pe {

namespace {

// Offsets and sizes of the PE/COFF format (Microsoft's "PE Format").
constexpr std::size_t kNtHeadersOffsetField = 0x3c;
constexpr std::size_t kCoffHeaderSize = 20;
constexpr std::size_t kSignatureSize = 4;
constexpr std::uint16_t kMagicPe32 = 0x10b;
constexpr std::uint16_t kMagicPe32Plus = 0x20b;
constexpr std::size_t kSubsystemField = 68;
constexpr std::size_t kDirectoryCountFieldPe32 = 92;
constexpr std::size_t kDirectoryCountFieldPe32Plus = 108;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kImportDescriptorSize = 20;
constexpr std::size_t kResourceDirectorySize = 16;
constexpr std::size_t kResourceEntrySize = 8;
constexpr std::size_t kResourceDataEntrySize = 16;
// In a resource entry this bit makes the name field the offset of a string instead of a number,
// and the data field the offset of a subdirectory instead of a data entry.
constexpr std::uint32_t kHighBit = 0x80000000u;
constexpr std::size_t kLongestDllName = 260;

enum DirectoryIndex { kImportDirectory = 1, kResourceDirectory = 2, kDelayImportDirectory = 13 };

std::string Hex(std::size_t value) {
  std::ostringstream text;
  text << "0x" << std::hex << value;
  return text.str();
}

// Sizes are compared first because std::equal with three iterators would read past b if a were
// longer. The characters pass as unsigned char since toupper is undefined for most negative
// values.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::toupper(x) == std::toupper(y);
         });
}

}  // namespace

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  // Binary mode prevents line-end translation on Windows, which would shift every later offset.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

PeImage PeImage::ReadFile(const std::string& path) {
  std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  // Only format complaints need the path added: the std::runtime_error for a file that cannot be
  // opened already has it and passes this catch by.
  try {
    return PeImage(std::move(bytes));
  } catch (const FormatError& error) {
    throw FormatError(path + ": " + error.what());
  }
}

PeImage::PeImage(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) { ReadHeaders(); }

void PeImage::ReadHeaders() {
  // The size test comes first because the two index operations are unchecked.
  if (bytes_.size() < 2 || bytes_[0] != 'M' || bytes_[1] != 'Z')
    throw FormatError("no MZ header: not a Windows executable");
  const std::size_t nt = Le32(kNtHeadersOffsetField, "the offset of the PE headers");
  // Covers 4 + 20 = 24 bytes at once, which is what allows the direct indexing of the signature
  // below.
  Require(nt, kSignatureSize + kCoffHeaderSize, "the PE signature and COFF header");
  if (bytes_[nt] != 'P' || bytes_[nt + 1] != 'E' || bytes_[nt + 2] != 0 || bytes_[nt + 3] != 0)
    throw FormatError("no PE signature at " + Hex(nt));
  const std::size_t coff = nt + kSignatureSize;
  machine_ = Le16(coff, "the machine");
  const std::uint16_t sectionCount = Le16(coff + 2, "the number of sections");
  const std::uint16_t optionalSize = Le16(coff + 16, "the optional header's size");

  const std::size_t optional = coff + kCoffHeaderSize;
  Require(optional, optionalSize, "the optional header");
  const std::uint16_t magic = Le16(optional, "the optional header's magic");
  if (magic != kMagicPe32 && magic != kMagicPe32Plus)
    throw FormatError("unknown optional header magic " + Hex(magic));
  isPe32Plus_ = magic == kMagicPe32Plus;
  // PE32+ widens four stack and heap sizes from 4 to 8 bytes, so the count moves from 92 to 92 +
  // 16 = 108. The subsystem lies before them, at 68 in both formats.
  const std::size_t countField = isPe32Plus_ ? kDirectoryCountFieldPe32Plus : kDirectoryCountFieldPe32;
  if (optionalSize < countField + 4) throw FormatError("the optional header is too short");
  subsystem_ = Le16(optional + kSubsystemField, "the subsystem");
  const std::uint32_t directoryCount = Le32(optional + countField, "the number of directories");
  const std::size_t directories = optional + countField + 4;
  // A directory counts only if the declared number includes it and its 8 bytes fit in the optional
  // header; otherwise rva and size stay 0, which the queries take as absent. In a PE32 header of
  // 224 bytes, index 13 ends at 96 + 8 * 14 = 208 and fits.
  const auto directory = [&](std::size_t index) {
    Directory found;
    if (index >= directoryCount || directories + 8 * (index + 1) > optional + optionalSize)
      return found;
    found.rva = Le32(directories + 8 * index, "a data directory");
    found.size = Le32(directories + 8 * index + 4, "a data directory");
    return found;
  };
  imports_ = directory(kImportDirectory);
  resources_ = directory(kResourceDirectory);
  delayImports_ = directory(kDelayImportDirectory);

  // The section table starts where the declared optional header size says, not after the last
  // directory.
  const std::size_t table = optional + optionalSize;
  Require(table, std::size_t(sectionCount) * kSectionHeaderSize, "the section table");
  for (std::size_t i = 0; i < sectionCount; ++i) {
    const std::size_t header = table + i * kSectionHeaderSize;
    // The offsets are out of sequence because Section puts each address or offset before its size,
    // while the header stores the size first.
    sections_.push_back({Le32(header + 12, "a section"), Le32(header + 8, "a section"),
                         Le32(header + 20, "a section"), Le32(header + 16, "a section")});
  }
}

// Maps an address to a file position using the first section whose stored data holds the whole
// range. With a section at address 0x1000 and raw offset 0x200, address 0x1040 gives 0x240. No
// match throws.
std::uint32_t PeImage::FileOffset(std::uint32_t rva, std::uint32_t size, const char* what) const {
  for (const Section& section : sections_) {
    if (rva < section.virtualAddress) continue;
    const std::uint64_t inSection = std::uint64_t(rva) - section.virtualAddress;
    // Compared with rawSize, not virtualSize, because memory beyond the stored data has no bytes
    // in the file. The 64-bit sum keeps a huge size from wrapping round and passing.
    if (inSection + size > section.rawSize) continue;
    const std::uint64_t offset = std::uint64_t(section.rawOffset) + inSection;
    Require(offset, size, what);
    return std::uint32_t(offset);
  }
  throw FormatError(std::string(what) + " at address " + Hex(rva) + " (" + std::to_string(size) +
                    " bytes) lies in no section's data");
}

std::vector<std::string> PeImage::ImportedDlls() const {
  std::vector<std::string> dlls;
  if (imports_.rva == 0) return dlls;
  // The descriptors end with an empty one; the file's size bounds them.
  for (std::uint64_t rva = imports_.rva;; rva += kImportDescriptorSize) {
    // The 64-bit counter makes running off the 32-bit address space detectable instead of wrapping
    // to 0.
    if (rva > UINT32_MAX) throw FormatError("the import directory does not end");
    const std::uint32_t at = FileOffset(std::uint32_t(rva), kImportDescriptorSize, "an import descriptor");
    bool empty = true;
    // FileOffset has already checked all 20 bytes at this position, so they are indexed directly.
    for (std::size_t i = 0; i < kImportDescriptorSize; ++i) empty = empty && bytes_[at + i] == 0;
    if (empty) return dlls;
    dlls.push_back(NulTerminated(Le32(at + 12, "an import descriptor"), "an imported DLL's name"));
  }
}

bool PeImage::HasDelayImports() const { return delayImports_.rva != 0 && delayImports_.size != 0; }

// A missing directory, type or name gives nullopt, while a tree of the wrong shape throws. The
// fixed three steps also mean that entries pointing back at each other cannot cause endless
// descent.
std::optional<std::vector<std::uint8_t>> PeImage::Resource(std::uint16_t type,
                                                           const ResourceName& name) const {
  if (resources_.rva == 0) return std::nullopt;
  // Three levels: type, name, language.
  const auto typeEntry = FindEntry(0, ResourceName::Id(type));
  if (!typeEntry) return std::nullopt;
  if (!typeEntry->isSubdirectory) throw FormatError("a resource type without names");
  const auto nameEntry = FindEntry(typeEntry->offset, name);
  if (!nameEntry) return std::nullopt;
  if (!nameEntry->isSubdirectory) throw FormatError("a resource name without languages");
  const std::vector<DirectoryEntry> languages = ResourceEntries(nameEntry->offset);
  if (languages.empty() || languages.front().isSubdirectory)
    throw FormatError("a resource without data");
  return ResourceData(languages.front().offset);
}

// All entries are decoded before the search, so a malformed name throws even when the wanted entry
// precedes it. A number never matches an entry named by a string, nor the reverse.
std::optional<PeImage::DirectoryEntry> PeImage::FindEntry(std::uint32_t offset,
                                                          const ResourceName& name) const {
  for (const DirectoryEntry& entry : ResourceEntries(offset)) {
    const bool matches = name.id ? entry.name.id == name.id
                                 : !entry.name.id && SameIgnoringCase(entry.name.text, name.text);
    if (matches) return entry;
  }
  return std::nullopt;
}

std::vector<PeImage::DirectoryEntry> PeImage::ResourceEntries(std::uint32_t offset) const {
  // Requires the entire resource directory to lie in one section's data, so any offset below its
  // size can simply be added to base.
  const std::uint32_t base = FileOffset(resources_.rva, resources_.size, "the resource directory");
  const auto inside = [&](std::uint64_t at, std::uint64_t size) {
    if (at + size > resources_.size)
      throw FormatError("a resource directory at " + Hex(at) + " reaches past its end");
    return std::size_t(base + at);
  };
  const std::size_t header = inside(offset, kResourceDirectorySize);
  const std::size_t count = std::size_t(Le16(header + 12, "a resource directory")) +
                            Le16(header + 14, "a resource directory");
  // Checking the full entry array before the loop stops a false count from driving reads beyond
  // the directory.
  const std::size_t first = inside(std::uint64_t(offset) + kResourceDirectorySize, count * kResourceEntrySize);
  std::vector<DirectoryEntry> entries;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = first + i * kResourceEntrySize;
    const std::uint32_t nameField = Le32(at, "a resource entry");
    const std::uint32_t dataField = Le32(at + 4, "a resource entry");
    ResourceName name = (nameField & kHighBit)
                            ? ResourceName::Text(ResourceString(nameField & ~kHighBit))
                            : ResourceName::Id(std::uint16_t(nameField));
    entries.push_back({std::move(name), (dataField & kHighBit) != 0, dataField & ~kHighBit});
  }
  return entries;
}

std::vector<std::uint8_t> PeImage::ResourceData(std::uint32_t dataEntryOffset) const {
  if (std::uint64_t(dataEntryOffset) + kResourceDataEntrySize > resources_.size)
    throw FormatError("a resource data entry lies outside the resource directory");
  const std::size_t entry =
      FileOffset(resources_.rva, resources_.size, "the resource directory") + dataEntryOffset;
  // Unlike the other offsets in the tree, this is a virtual address, so it goes through FileOffset
  // and may point outside the resource directory.
  const std::uint32_t rva = Le32(entry, "a resource data entry");
  const std::uint32_t size = Le32(entry + 4, "a resource data entry");
  const std::uint32_t at = FileOffset(rva, size, "a resource's data");
  return std::vector<std::uint8_t>(bytes_.begin() + at, bytes_.begin() + at + size);
}

std::string PeImage::ResourceString(std::uint32_t offset) const {
  // A 16-bit length, then that many UTF-16 code units; names are ASCII.
  if (std::uint64_t(offset) + 2 > resources_.size)
    throw FormatError("a resource name lies outside the resource directory");
  const std::size_t at =
      FileOffset(resources_.rva, resources_.size, "the resource directory") + offset;
  const std::uint16_t length = Le16(at, "a resource name");
  // The length counts 2-byte units: a name of 6 takes 2 + 12 = 14 bytes.
  if (std::uint64_t(offset) + 2 + 2 * std::uint64_t(length) > resources_.size)
    throw FormatError("a resource name reaches past the resource directory");
  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint16_t unit = Le16(at + 2 + 2 * i, "a resource name");
    text += unit < 0x80 ? char(unit) : '?';
  }
  return text;
}

std::string PeImage::NulTerminated(std::uint32_t rva, const char* what) const {
  std::string text;
  // Each character is mapped separately, so a name running off its section's data throws from
  // FileOffset. The bound accepts 260 characters plus the terminator; a 261st character ends the
  // loop and throws.
  for (std::uint64_t at = rva; text.size() <= kLongestDllName; ++at) {
    if (at > UINT32_MAX) break;
    const char c = char(bytes_[FileOffset(std::uint32_t(at), 1, what)]);
    if (c == '\0') return text;
    text += c;
  }
  throw FormatError(std::string(what) + " at " + Hex(rva) + " does not end");
}

std::uint8_t PeImage::Byte(std::size_t at, const char* what) const {
  Require(at, 1, what);
  return bytes_[at];
}

std::uint16_t PeImage::Le16(std::size_t at, const char* what) const {
  return std::uint16_t(Byte(at, what) | Byte(at + 1, what) << 8);
}

std::uint32_t PeImage::Le32(std::size_t at, const char* what) const {
  // The upper half is widened before the shift, since a value such as 0x8000 would otherwise be
  // shifted into the sign bit of an int.
  return std::uint32_t(Le16(at, what)) | std::uint32_t(Le16(at + 2, what)) << 16;
}

void PeImage::Require(std::size_t at, std::size_t size, const char* what) const {
  // Subtracting after the first test avoids at + size, which could overflow and seem to fit. An
  // empty range exactly at the end of the file is allowed.
  if (at > bytes_.size() || size > bytes_.size() - at)
    throw FormatError(std::string("the file ends before ") + what + " (" + std::to_string(size) +
                      " bytes at " + Hex(at) + ", file size " + std::to_string(bytes_.size()) +
                      ")");
}

}  // namespace pe
