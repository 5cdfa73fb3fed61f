#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace msi {

// What a Windows shortcut (.lnk, the Shell Link Binary File Format) says:
// the fields an installer's Start menu entry sets. Strings are UTF-8.
struct ShellLink {
  std::string target;            // the local path it starts
  std::string description;       // its tooltip
  std::string workingDirectory;
  std::string arguments;
  std::string iconLocation;      // a file holding the icon, or empty
  std::int32_t iconIndex = 0;

  // Throws std::runtime_error naming what is wrong with `bytes` (too short,
  // not a shell link, an offset or length past the end).
  static ShellLink Parse(const std::vector<std::uint8_t>& bytes);
  static ShellLink ReadFile(const std::string& path);
};

}  // namespace msi
