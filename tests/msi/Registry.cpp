/*
 * Turns a regedit export into a map from upper-case key names to raw value lines, and answers
 * queries from it. Parse has the text decoded first, then collects the lines under the key they
 * follow, joining continued ones. Names and data stay in their exported form until a query asks:
 * String and ValueNames unescape them on each call, while Mentioning searches them as they stand.
 * Lookups must go through the same upper-casing that Parse used for the map, or they miss.
 */
#include "Registry.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

namespace msi {

namespace {

// Takes a copy and returns it changed. The cast to unsigned char keeps toupper defined for bytes
// above 0x7F.
std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::toupper(c)); });
  return text;
}

// Registry exports are UTF-16LE; the tests look for ASCII names only, so
// any other character becomes '?'.
std::string FromUtf16(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size() / 2);
  // Starts at 2 to skip the byte order mark, so callers must pass one. An odd byte at the end is
  // ignored.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    // The low byte comes first: 4D 00 gives 0x004D, "M", and E9 00 gives 0x00E9, which becomes
    // '?'.
    const unsigned c = unsigned(static_cast<unsigned char>(bytes[i])) |
                       unsigned(static_cast<unsigned char>(bytes[i + 1])) << 8;
    text += c < 0x80 ? char(c) : '?';
  }
  return text;
}

std::string Decoded(const std::string& exported) {
  if (exported.size() >= 2 && exported[0] == '\xFF' && exported[1] == '\xFE')
    return FromUtf16(exported);
  // rfind with position 0 looks only at the start of the text, which makes it a prefix test.
  if (exported.rfind("Windows Registry Editor", 0) == 0 || exported.rfind("REGEDIT", 0) == 0)
    return exported;
  throw std::runtime_error("not a registry export: it starts with neither a UTF-16 byte "
                           "order mark nor \"Windows Registry Editor\"");
}

// "name" or @ at the start of a value line: the name, unescaped.
std::optional<std::string> ValueName(const std::string& line, std::size_t& end) {
  // On success end is the index just after the name, where the '=' should be: 1 for @, and 6 for
  // "Path" with its two quotes.
  if (line.rfind("@=", 0) == 0) {
    end = 1;
    return std::string();
  }
  if (line.empty() || line[0] != '"') return std::nullopt;
  std::string name;
  for (std::size_t i = 1; i < line.size(); ++i) {
    // A backslash takes the next character as it is, so an escaped quote does not end the name.
    if (line[i] == '\\' && i + 1 < line.size()) {
      name += line[++i];
    } else if (line[i] == '"') {
      end = i + 1;
      return name;
    } else {
      name += line[i];
    }
  }
  // The closing quote never came, so this is no value line.
  return std::nullopt;
}

// hex(2):4d,00,... : the UTF-16 bytes of an expandable string, with its NUL.
std::optional<std::string> ExpandableStringData(const std::string& data) {
  // FromUtf16 skips two bytes, so a byte order mark is put in front to keep it from losing the
  // first character.
  std::string bytes{'\xFF', '\xFE'};
  // 7 is the length of "hex(2):"; the caller has checked that prefix.
  std::istringstream in(data.substr(7));
  for (std::string byte; std::getline(in, byte, ',');) {
    if (byte.empty()) continue;
    try {
      bytes += char(std::stoi(byte, nullptr, 16));
    } catch (const std::exception&) {
      // A piece that stoi cannot read as hex makes the whole value count as no string.
      return std::nullopt;
    }
  }
  std::string text = FromUtf16(bytes);
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

// The data of a string value: "text" with \\ and \" escaped, or an
// expandable string (REG_EXPAND_SZ), which regedit writes as hex(2) bytes.
std::optional<std::string> StringData(const std::string& data) {
  // Tested before the quotes, since this form has none. Other unquoted data, such as
  // dword:00000002, fails the next test and gives nothing.
  if (data.rfind("hex(2):", 0) == 0) return ExpandableStringData(data);
  // The length test keeps a lone quote from serving as both the opening and the closing one.
  if (data.size() < 2 || data.front() != '"' || data.back() != '"') return std::nullopt;
  std::string text;
  for (std::size_t i = 1; i + 1 < data.size(); ++i) {
    // The bound leaves the closing quote out: in "a\\" the first backslash is skipped and the
    // second kept, giving a\.
    if (data[i] == '\\' && i + 2 < data.size()) ++i;
    text += data[i];
  }
  return text;
}

}  // namespace

Registry Registry::Parse(const std::string& exported) {
  std::istringstream lines(Decoded(exported));
  Registry registry;
  // Points into the map's own nodes, which std::map does not move when more keys are inserted.
  Key* current = nullptr;
  std::string line;
  bool continued = false;
  while (std::getline(lines, line)) {
    // getline cuts at the line feed only. A carriage return left behind would hide the closing ']'
    // and the trailing backslash from the tests below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Can be true only after a value was stored, so current is set and values is not empty. For a
    // blank line find_first_not_of gives npos, which min turns into the line's length so that
    // substr does not throw.
    if (continued) {
      // A long hex value goes on over indented lines; each but the last
      // ends in a backslash.
      current->values.back() += line.substr(std::min(line.find_first_not_of(' '), line.size()));
    } else if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
      const std::string name = line.substr(1, line.size() - 2);
      // A key that appears twice keeps one entry: later values are appended, and the last spelling
      // becomes its name.
      current = &registry.keys_[Upper(name)];
      current->name = name;
      continue;
    } else if (current && (line.rfind("\"", 0) == 0 || line.rfind("@=", 0) == 0)) {
      current->values.push_back(line);
    } else {
      continue;
    }
    // Reached for new value lines and continuations alike, so a value may run over many lines. A
    // complete quoted value ends in its quote, so "C:\\" is not taken for a continued line. The
    // backslash is dropped before the next piece is joined on.
    std::string& last = current->values.back();
    continued = !last.empty() && last.back() == '\\';
    if (continued) last.pop_back();
  }
  return registry;
}

// The pointer leads into this registry's map and is valid only as long as the registry is.
const Registry::Key* Registry::Find(const std::string& key) const {
  const auto found = keys_.find(Upper(key));
  return found == keys_.end() ? nullptr : &found->second;
}

bool Registry::HasKey(const std::string& key) const { return Find(key) != nullptr; }

std::optional<std::string> Registry::String(const std::string& key,
                                            const std::string& name) const {
  const Key* found = Find(key);
  if (!found) return std::nullopt;
  for (const std::string& line : found->values) {
    std::size_t end = 0;
    const auto valueName = ValueName(line, end);
    // Names compare without regard to case and the first match decides. The '=' must follow the
    // name directly; checking end first keeps the index inside the line.
    if (valueName && Upper(*valueName) == Upper(name) && end < line.size() && line[end] == '=')
      return StringData(line.substr(end + 1));
  }
  return std::nullopt;
}

std::vector<std::string> Registry::Subkeys(const std::string& parent) const {
  // The added backslash keeps Example2 from passing as a subkey of Example.
  const std::string prefix = Upper(parent) + "\\";
  std::vector<std::string> subkeys;
  // Keys sharing a prefix lie side by side in the sorted map, so the walk starts at the first and
  // stops at the first without it. A further backslash after the prefix marks a deeper key; for
  // A\B\C without a line for A\B, A has no subkeys.
  for (auto it = keys_.lower_bound(prefix); it != keys_.end() && it->first.rfind(prefix, 0) == 0;
       ++it)
    if (it->first.find('\\', prefix.size()) == std::string::npos)
      subkeys.push_back(it->second.name);
  return subkeys;
}

// Gives an empty list for an unknown key, the same as for a key without values.
std::vector<std::string> Registry::ValueNames(const std::string& key) const {
  std::vector<std::string> names;
  if (const Key* found = Find(key))
    for (const std::string& line : found->values) {
      std::size_t end = 0;
      if (auto name = ValueName(line, end)) names.push_back(*name);
    }
  return names;
}

std::vector<std::string> Registry::Mentioning(const std::vector<std::string>& needles) const {
  // Needles are raised to upper case once; names are stored that way and value lines are raised as
  // they are searched. An empty needle matches everything, an empty list nothing.
  std::vector<std::string> upperNeedles;
  for (const std::string& needle : needles) upperNeedles.push_back(Upper(needle));
  const auto mentions = [&](const std::string& upperText) {
    for (const std::string& needle : upperNeedles)
      if (upperText.find(needle) != std::string::npos) return true;
    return false;
  };
  std::vector<std::string> found;
  for (const auto& [upperName, key] : keys_) {
    if (mentions(upperName)) found.push_back("[" + key.name + "]");
    // Lines are searched as exported, so a needle with a backslash must have it doubled to match
    // inside a quoted value, and text in hex data is not found.
    for (const std::string& value : key.values)
      if (mentions(Upper(value))) found.push_back("[" + key.name + "] " + value);
  }
  return found;
}

// Compares by key only: a key that was there before is left out even if it has gained values
// since.
std::vector<std::string> Registry::KeysWithValuesAddedSince(const Registry& earlier) const {
  std::vector<std::string> added;
  for (const auto& [upperName, key] : keys_)
    if (!key.values.empty() && !earlier.keys_.count(upperName)) added.push_back(key.name);
  return added;
}

}  // namespace msi
