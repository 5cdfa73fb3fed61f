#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pe {

// A file that is not a well-formed Windows executable; the message names
// what is wrong and where.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The whole file's bytes; throws std::runtime_error when it cannot be read.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

inline constexpr std::uint16_t kMachineI386 = 0x014c;
inline constexpr std::uint16_t kMachineAmd64 = 0x8664;
inline constexpr std::uint16_t kSubsystemWindowsGui = 2;

inline constexpr std::uint16_t kResourceIcon = 3;
inline constexpr std::uint16_t kResourceRcData = 10;
inline constexpr std::uint16_t kResourceGroupIcon = 14;
inline constexpr std::uint16_t kResourceVersion = 16;

// A resource's name: a number, or a string (matched without regard to case,
// as Windows looks names up).
struct ResourceName {
  std::optional<std::uint16_t> id;
  std::string text;

  static ResourceName Id(std::uint16_t id) { return {id, ""}; }
  static ResourceName Text(std::string text) { return {std::nullopt, std::move(text)}; }
};

// What the build checks read from a Windows executable (PE/COFF), taken
// from the file's own bytes: the headers, the imported DLLs and the
// resource directory. Every offset is checked against the file, so a bad
// file throws FormatError and never reads outside it.
class PeImage {
 public:
  // Throws std::runtime_error when the file cannot be read, FormatError
  // when it is not a PE file.
  static PeImage ReadFile(const std::string& path);
  explicit PeImage(std::vector<std::uint8_t> bytes);

  std::uint16_t Machine() const { return machine_; }
  // PE32 (32-bit) or PE32+ (64-bit) optional header.
  bool IsPe32() const { return !isPe32Plus_; }
  std::uint16_t Subsystem() const { return subsystem_; }

  // The DLLs of the import directory, as the file names them.
  std::vector<std::string> ImportedDlls() const;
  // Whether the file names DLLs to load on first use (delay-load imports).
  bool HasDelayImports() const;

  // The data of a resource of the given type and name (its first
  // language), or nothing if there is none.
  std::optional<std::vector<std::uint8_t>> Resource(std::uint16_t type,
                                                    const ResourceName& name) const;

 private:
  struct Section {
    std::uint32_t virtualAddress;
    std::uint32_t virtualSize;
    std::uint32_t rawOffset;
    std::uint32_t rawSize;
  };
  struct Directory {
    std::uint32_t rva = 0;
    std::uint32_t size = 0;
  };
  struct DirectoryEntry {
    ResourceName name;
    bool isSubdirectory;
    std::uint32_t offset;  // from the start of the resource directory
  };

  void ReadHeaders();
  std::uint32_t FileOffset(std::uint32_t rva, std::uint32_t size, const char* what) const;
  std::vector<DirectoryEntry> ResourceEntries(std::uint32_t offset) const;
  std::optional<DirectoryEntry> FindEntry(std::uint32_t offset, const ResourceName& name) const;
  std::vector<std::uint8_t> ResourceData(std::uint32_t dataEntryOffset) const;
  std::string ResourceString(std::uint32_t offset) const;
  std::string NulTerminated(std::uint32_t rva, const char* what) const;

  std::uint8_t Byte(std::size_t at, const char* what) const;
  std::uint16_t Le16(std::size_t at, const char* what) const;
  std::uint32_t Le32(std::size_t at, const char* what) const;
  void Require(std::size_t at, std::size_t size, const char* what) const;

  std::vector<std::uint8_t> bytes_;
  std::uint16_t machine_ = 0;
  bool isPe32Plus_ = false;
  std::uint16_t subsystem_ = 0;
  Directory imports_;
  Directory resources_;
  Directory delayImports_;
  std::vector<Section> sections_;
};

}  // namespace pe
