#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace msi {

// A whole registry as regedit exports it (REGEDIT5 text: "[key]" lines,
// each followed by its values). Key names compare case-insensitively, as
// Windows' do; values are kept as exported, one line each.
class Registry {
 public:
  // Parses an export, UTF-16 with its byte order mark or plain UTF-8.
  // Throws std::runtime_error for anything else.
  static Registry Parse(const std::string& exported);

  bool HasKey(const std::string& key) const;
  // The string value `name` of `key` ("" for the default value), or
  // nothing if the key or value is missing or not a string.
  std::optional<std::string> String(const std::string& key, const std::string& name) const;
  // The full names of `parent`'s direct subkeys.
  std::vector<std::string> Subkeys(const std::string& parent) const;
  // The names of the values of `key`.
  std::vector<std::string> ValueNames(const std::string& key) const;

  // Every key whose name or values contain one of `needles` (any case),
  // with the matching lines.
  std::vector<std::string> Mentioning(const std::vector<std::string>& needles) const;
  // Keys that are here, not in `earlier`, and hold values.
  std::vector<std::string> KeysWithValuesAddedSince(const Registry& earlier) const;

  std::size_t KeyCount() const { return keys_.size(); }

 private:
  struct Key {
    std::string name;                 // as exported
    std::vector<std::string> values;  // "name"=data lines, continuations joined
  };
  const Key* Find(const std::string& key) const;

  std::map<std::string, Key> keys_;  // by upper-case name
};

}  // namespace msi
