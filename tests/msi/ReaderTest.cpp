// The installer tests' readers on small inputs of known meaning: Windows
// Installer's packed GUIDs (pairs seen in Wine's registry), a regedit
// export, and shell links that are broken.

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "MsiPackage.h"
#include "Registry.h"
#include "ShellLink.h"

using namespace msi;

namespace {

// In the first case 1CE030D7 becomes 7D030EC1, FB8D becomes D8BF and 4223 becomes 3224, each
// reversed whole. B434 becomes 4B43, because there only the two digits within each byte change
// places.
TEST(PackedGuidTest, ReversesEachGroupAndTheLastTwoByteByByte) {
  struct Case {
    const char* guid;
    const char* packed;
  };
  // The third GUID is the first in lower case: both must pack to the same upper-case text.
  for (const Case& c : {Case{"{1CE030D7-FB8D-4223-B434-7D1EED1DDC4D}",
                             "7D030EC1D8BF32244B43D7E1DED1CDD4"},
                        Case{"{0A24E7B7-FEE0-47F2-BB10-54D3A3055B71}",
                             "7B7E42A00EEF2F74BB01453D3A50B517"},
                        Case{"{1ce030d7-fb8d-4223-b434-7d1eed1ddc4d}",
                             "7D030EC1D8BF32244B43D7E1DED1CDD4"}})
    EXPECT_EQ(PackedGuid(c.guid), c.packed) << c.guid;
  // The last one has the braces, the dash count and the length of a real GUID, but a dash in the
  // wrong place, so checking only those would not be enough.
  for (const char* notAGuid : {"", "1CE030D7-FB8D-4223-B434-7D1EED1DDC4D",
                               "{1CE030D7FB8D-4223-B434-7D1EED1DDC4D-}"})
    EXPECT_THROW(PackedGuid(notAGuid), std::invalid_argument) << notAGuid;
}

// Each kind of line regedit writes: keys, the default value, escaped
// strings, a dword, and an expandable string's bytes over three lines.
constexpr char kExport[] =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Example]\r\n"
    "@=\"default\"\r\n"
    "\"Path\"=\"C:\\\\Program Files\\\\Example\\\\\"\r\n"
    "\"Quoted\"=\"say \\\"hi\\\"\"\r\n"
    "\"Count\"=dword:00000002\r\n"
    "\"Command\"=hex(2):4d,00,73,00,69,00,\\\r\n"
    "  45,00,78,00,\\\r\n"
    "  65,00,00,00\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Example\\Empty]\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Example\\Empty\\Deeper]\r\n"
    "\"Name\"=\"Quenstrel\"\r\n";

TEST(RegistryTest, ReadsEveryKindOfValueLineOfAnExport) {
  // The text has no byte order mark, so this takes the plain-text path of Parse, not the UTF-16
  // one.
  const Registry registry = Registry::Parse(kExport);
  const std::string key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\example";  // any case
  EXPECT_EQ(registry.String(key, ""), "default");
  // Each doubled backslash becomes one, including the pair just before the closing quote, which
  // must not be taken for an escaped quote.
  EXPECT_EQ(registry.String(key, "path"), "C:\\Program Files\\Example\\");
  EXPECT_EQ(registry.String(key, "Quoted"), "say \"hi\"");
  // The bytes 4d,00 to 65,00 spell MsiExe across three joined lines, and the closing 00,00 is the
  // NUL that is dropped.
  EXPECT_EQ(registry.String(key, "Command"), "MsiExe");
  EXPECT_EQ(registry.String(key, "Count"), std::nullopt) << "a dword is no string";
  // Names come in the export's order, spelled as exported, with "" for the default value. The
  // dword is listed too, though String refuses it.
  EXPECT_EQ(registry.ValueNames(key),
            (std::vector<std::string>{"", "Path", "Quoted", "Count", "Command"}));
  // Empty\Deeper is left out because it is two levels down.
  EXPECT_EQ(registry.Subkeys(key),
            std::vector<std::string>{"HKEY_LOCAL_MACHINE\\Software\\Example\\Empty"});
  // The match is in the value only, so there is one entry with the key and its line, and none for
  // the key alone.
  EXPECT_EQ(registry.Mentioning({"quenstrel"}),
            std::vector<std::string>{
                "[HKEY_LOCAL_MACHINE\\Software\\Example\\Empty\\Deeper] \"Name\"=\"Quenstrel\""});
}

// Example is in both exports and Empty is new but holds no values, which leaves only Deeper.
TEST(RegistryTest, AddedKeysAreThoseWithValuesOnly) {
  const Registry before = Registry::Parse(
      "Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\Software\\Example]\r\n");
  EXPECT_EQ(Registry::Parse(kExport).KeysWithValuesAddedSince(before),
            std::vector<std::string>{"HKEY_LOCAL_MACHINE\\Software\\Example\\Empty\\Deeper"});
}

TEST(RegistryTest, RefusesWhatIsNoExport) {
  EXPECT_THROW(Registry::Parse(""), std::runtime_error);
  // A key line alone is not enough; the export's header has to come first.
  EXPECT_THROW(Registry::Parse("[HKEY_LOCAL_MACHINE]\r\n"), std::runtime_error);
}

TEST(ShellLinkTest, RefusesBrokenLinksWithTheReason) {
  // 0x4C zero bytes with the size field filled in are the smallest link Parse accepts: no flags
  // are set, so nothing has to follow.
  std::vector<std::uint8_t> header(0x4C, 0);
  header[0] = 0x4C;
  // Flags: a LinkInfo follows the header, but the file ends there.
  std::vector<std::uint8_t> noLinkInfo = header;
  // Bit 0x02 in the flags announces a LinkInfo at byte 0x4C, just past the end, so reading its
  // fields must fail.
  noLinkInfo[0x14] = 0x02;
  std::vector<std::uint8_t> notALink = header;
  notALink[0] = 0x4D;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  for (const Case& c : {Case{"empty", {}, "cut short"}, Case{"not a link", notALink, "not a shell link"},
                        Case{"no LinkInfo", noLinkInfo, "cut short"}}) {
    // Caught by hand rather than with EXPECT_THROW, because the message has to be checked as well
    // as the type.
    try {
      ShellLink::Parse(c.bytes);
      ADD_FAILURE() << c.name << ": read without an error";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos)
          << c.name << ": " << error.what();
    }
  }
  // The low byte of the little-endian index at 0x38. The copies above were made earlier, so this
  // header still has no flags.
  header[0x38] = 3;  // the icon index; nothing else follows
  EXPECT_EQ(ShellLink::Parse(header).iconIndex, 3);
}

}  // namespace
