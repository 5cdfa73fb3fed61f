/*
 * Reads a shell link from its bytes into a ShellLink. After a fixed header, the optional parts
 * follow one another without an index, and the header's flags tell which are there. Parse
 * therefore walks them in order with one running offset, and each part must be stepped over by its
 * exact size or all later ones are misread. Reader checks the bounds before it touches a byte, so
 * a truncated file ends in an exception naming the part.
 */
#include "ShellLink.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace msi {

namespace {

// The header's fixed size and the link flags that say which parts follow.
constexpr std::uint32_t kHeaderSize = 0x4C;
// The bits up to 0x40 each announce one part, in the order the parts are stored and Parse reads
// them. kIsUnicode announces none: it sets the character width of all the strings.
constexpr std::uint32_t kHasTargetIdList = 0x01;
constexpr std::uint32_t kHasLinkInfo = 0x02;
constexpr std::uint32_t kHasName = 0x04;
constexpr std::uint32_t kHasRelativePath = 0x08;
constexpr std::uint32_t kHasWorkingDir = 0x10;
constexpr std::uint32_t kHasArguments = 0x20;
constexpr std::uint32_t kHasIconLocation = 0x40;
constexpr std::uint32_t kIsUnicode = 0x80;
// LinkInfo: the target is a local path (volume and base path present).
constexpr std::uint32_t kVolumeIdAndLocalBasePath = 0x01;

// Handles values up to 0xFFFF, which is all that U16 or a single byte can deliver. 0xE9 becomes C3
// A9 and 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | c >> 6);
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// Keeps a reference, so the byte vector must outlive the Reader. Its numbers are little-endian.
class Reader {
 public:
  explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

  void Need(std::size_t at, std::size_t size, const char* what) const {
    // Subtracts instead of adding at and size, so a huge size cannot overflow the sum; the first
    // test keeps the subtraction from wrapping. With 76 bytes, 4 at offset 76 fail because 4 > 0.
    if (at > bytes_.size() || size > bytes_.size() - at)
      throw std::runtime_error(std::string("shell link cut short: ") + what + " at byte " +
                               std::to_string(at) + " needs " + std::to_string(size) +
                               " bytes of " + std::to_string(bytes_.size()));
  }
  std::uint16_t U16(std::size_t at, const char* what) const {
    Need(at, 2, what);
    return std::uint16_t(bytes_[at] | bytes_[at + 1] << 8);
  }
  std::uint32_t U32(std::size_t at, const char* what) const {
    return std::uint32_t(U16(at, what)) | std::uint32_t(U16(at + 2, what)) << 16;
  }
  // A NUL-terminated string in the system's code page (ASCII here).
  std::string Ansi(std::size_t at, const char* what) const {
    std::string text;
    // Checks before each byte, so a string without its NUL throws at the end of the data.
    for (;; ++at) {
      Need(at, 1, what);
      if (bytes_[at] == 0) return text;
      text += char(bytes_[at]);
    }
  }
  // StringData: a count of characters, then UTF-16 or code-page characters.
  std::string CountedString(std::size_t& at, bool unicode, const char* what) const {
    // Counts characters, not bytes: 3 characters in UTF-16 take 2 + 6 = 8 bytes in all.
    const std::size_t count = U16(at, what);
    const std::size_t width = unicode ? 2 : 1;
    Need(at + 2, count * width, what);
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t place = at + 2 + i * width;
      AppendUtf8(text, unicode ? U16(place, what) : bytes_[place]);
    }
    // Moves on by the stored count, before any NUL is trimmed from the text, so the next part is
    // found either way.
    at += 2 + count * width;
    // The count excludes a terminating NUL, but some writers (Wine's)
    // count one in.
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
};

// The offsets inside LinkInfo count from its own start, so linkInfo is added to each. The target
// is the base path with the suffix joined on, and the suffix may be empty.
std::string LocalTarget(const Reader& in, std::size_t linkInfo) {
  const std::uint32_t flags = in.U32(linkInfo + 8, "LinkInfo flags");
  if (!(flags & kVolumeIdAndLocalBasePath))
    throw std::runtime_error("shell link points to no local path (a network share?)");
  const std::uint32_t basePath = in.U32(linkInfo + 16, "LocalBasePath offset");
  const std::uint32_t suffix = in.U32(linkInfo + 24, "CommonPathSuffix offset");
  return in.Ansi(linkInfo + basePath, "LocalBasePath") +
         in.Ansi(linkInfo + suffix, "CommonPathSuffix");
}

}  // namespace

ShellLink ShellLink::Parse(const std::vector<std::uint8_t>& bytes) {
  const Reader in(bytes);
  // Also the first read, so empty input already fails here as cut short.
  if (in.U32(0, "header size") != kHeaderSize)
    throw std::runtime_error("not a shell link: its header size is not 0x4C");
  const std::uint32_t flags = in.U32(0x14, "link flags");
  ShellLink link;
  // The stored bits are taken as signed: 0xFFFFFFFF becomes -1.
  link.iconIndex = std::int32_t(in.U32(0x38, "icon index"));
  std::size_t at = kHeaderSize;
  // The list's size leaves out its own two bytes, hence the extra 2: a size of 20 moves the offset
  // by 22.
  if (flags & kHasTargetIdList) at += 2 + in.U16(at, "ID list size");
  if (flags & kHasLinkInfo) {
    link.target = LocalTarget(in, at);
    // Here the size includes its own field, so nothing is added. It must come after LocalTarget,
    // which needs the part's start.
    at += in.U32(at, "LinkInfo size");
  }
  const bool unicode = flags & kIsUnicode;
  if (flags & kHasName) link.description = in.CountedString(at, unicode, "name");
  // The result is dropped, but the call is needed to move the offset past this string.
  if (flags & kHasRelativePath) in.CountedString(at, unicode, "relative path");
  if (flags & kHasWorkingDir) link.workingDirectory = in.CountedString(at, unicode, "working dir");
  if (flags & kHasArguments) link.arguments = in.CountedString(at, unicode, "arguments");
  if (flags & kHasIconLocation) link.iconLocation = in.CountedString(at, unicode, "icon location");
  return link;
}

ShellLink ShellLink::ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read the shell link " + path);
  // The file is opened in binary mode so that no byte is translated; the empty braces stand for
  // the end iterator.
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
  try {
    return Parse(bytes);
  } catch (const std::runtime_error& error) {
    // Puts the path in front, since Parse sees only bytes and cannot say which file was broken.
    throw std::runtime_error(path + ": " + error.what());
  }
}

}  // namespace msi
