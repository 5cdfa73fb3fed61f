#pragma once

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "Registry.h"
#include "VirtualDisplay.h"
#include "WinePrefix.h"

namespace msi {

// What a Windows tool run under Wine reported.
struct ToolRun {
  int exitCode = 0;
  std::string output;  // standard output and error, and msiexec's log
};

// The tests' Wine prefix seen as the Windows machine an installer runs on,
// with a virtual display of its own for the Wine programs.
class WineMachine {
 public:
  // Throws std::runtime_error when the prefix is not made (the wine.*
  // fixture makes it).
  WineMachine();

  // msiexec /i or /x of a package (a Linux path) or product code, without
  // any user interface (/qn), logged.
  ToolRun Install(const std::string& package);
  ToolRun Uninstall(const std::string& packageOrProductCode);

  // The whole registry, as the running wineserver holds it.
  Registry ExportRegistry();
  // Every file and folder on drive C:, relative to it ("windows/win.ini");
  // folders end in '/'. Symbolic links are listed, not followed.
  std::set<std::string> Files() const;

  // C:\Program Files\x as a path on this machine's Linux side, and a Linux
  // path as Wine shows it (drive Z:).
  std::string LinuxPath(const std::string& windowsPath) const;
  static std::string WindowsPath(const std::string& linuxPath);

  const std::string& Display() const { return display_.Name(); }

 private:
  ToolRun Run(const std::vector<std::string>& arguments, std::chrono::seconds timeout);
  ToolRun RunOnce(const std::vector<std::string>& arguments, std::chrono::seconds timeout);
  ToolRun Msiexec(const std::string& action, const std::string& target);

  e2e::WinePrefix prefix_;
  e2e::VirtualDisplay display_;
};

// Reads a whole file's bytes; throws std::runtime_error naming it if it
// cannot be read.
std::string FileBytes(const std::string& path);

}  // namespace msi
