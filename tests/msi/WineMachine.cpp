/*
 * Runs msiexec and regedit in the tests' Wine prefix and reads back what they did to its registry
 * and drive C:. Install and Uninstall go through Msiexec, which like ExportRegistry calls Run, so
 * these tools share one display, one time limit and one retry rule. Files and LinuxPath work on
 * the prefix's drive_c directory and start no Wine program. The prefix carries the state from call
 * to call: what Install changes shows in a later Files or ExportRegistry.
 */
#include "WineMachine.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "ChildProcess.h"
#include "TemporaryFile.h"

namespace msi {

namespace {

// An install or uninstall takes 1 to 4 s here; a registry export about 3 s.
constexpr std::chrono::seconds kToolTimeout{120};
// What Wine's loader says when it could not start the tool at all.
constexpr const char* kNotStarted = "ShellExecuteEx failed";

}  // namespace

std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  // An empty file inserts nothing and sets the failbit on `bytes`, not on `file`; str() still
  // returns "".
  bytes << file.rdbuf();
  return bytes.str();
}

WineMachine::WineMachine() : prefix_(e2e::WinePrefix::OfTheTests()) {
  if (!prefix_.IsMade())
    throw std::runtime_error("there is no Wine prefix at " + prefix_.Directory() +
                             ": the test fixture wine.prefix.make makes it");
}

ToolRun WineMachine::Run(const std::vector<std::string>& arguments,
                         std::chrono::seconds timeout) {
  // Wine now and then cannot start a tool at all while the desktop process
  // of the case before is still exiting; the tool then did nothing, and
  // starting it again is safe. Three starts at most.
  for (int start = 1;; ++start) {
    ToolRun run = RunOnce(arguments, timeout);
    // Any other failure goes back at once, since a tool that did start may already have changed
    // the prefix. The third run is returned whatever it gave, so callers must check exitCode.
    if (start == 3 || run.exitCode == 0 || run.output.find(kNotStarted) == std::string::npos) return run;
    std::cerr << "Wine could not start " << arguments[1] << " (" << kNotStarted << "): starting it again\n";
  }
}

ToolRun WineMachine::RunOnce(const std::vector<std::string>& arguments,
                             std::chrono::seconds timeout) {
  // A new file for each start keeps an earlier start's kNotStarted message out of the next one's
  // output.
  e2e::TemporaryFile output("wine-tool-output");
  e2e::ChildProcess tool(arguments,
                         prefix_.ForWine(e2e::Environment::Inherited().Set("DISPLAY", Display())),
                         e2e::ChildOutput{output.Path(), output.Path()});
  const auto status = tool.WaitForExit(timeout);
  // The exception leaves Run's loop too, so a tool that hangs is not started again.
  if (!status)
    throw std::runtime_error(arguments[1] + " did not end within " +
                             std::to_string(timeout.count()) + " s: " + output.Contents());
  // A tool ended by a signal gets the shell's code, 137 for signal 9, so it never looks like a
  // success.
  return {status->exitedNormally ? status->code : 128 + status->signal, output.Contents()};
}

ToolRun WineMachine::Msiexec(const std::string& action, const std::string& target) {
  e2e::TemporaryFile log("msiexec-log");
  ToolRun run = Run({e2e::WineLoader(), "msiexec", action, target, "/qn", "/l*v",
                     WindowsPath(log.Path())},
                    kToolTimeout);
  // Added only after Run has returned, so nothing in the log can set off another start.
  run.output += "\nmsiexec's log:\n" + log.Contents();
  return run;
}

ToolRun WineMachine::Install(const std::string& package) {
  return Msiexec("/i", WindowsPath(package));
}

ToolRun WineMachine::Uninstall(const std::string& packageOrProductCode) {
  // Product codes are braced GUIDs and pass unchanged; anything else is taken as a Linux path.
  const bool productCode = !packageOrProductCode.empty() && packageOrProductCode[0] == '{';
  return Msiexec("/x", productCode ? packageOrProductCode : WindowsPath(packageOrProductCode));
}

Registry WineMachine::ExportRegistry() {
  e2e::TemporaryFile exported("registry-export");
  const ToolRun run =
      Run({e2e::WineLoader(), "regedit", "/E", WindowsPath(exported.Path())}, kToolTimeout);
  if (run.exitCode != 0)
    throw std::runtime_error("regedit /E failed (exit code " + std::to_string(run.exitCode) +
                             "): " + run.output);
  Registry registry = Registry::Parse(exported.Contents());
  // An export cut short would make every "nothing left" check pass. (The
  // user's own keys are under HKEY_USERS, as HKEY_CURRENT_USER is but a
  // view of them.)
  for (const char* key : {"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion",
                          "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet",
                          "HKEY_USERS\\.Default\\Software"})
    if (!registry.HasKey(key))
      throw std::runtime_error(std::string("regedit /E exported no ") + key + " (" +
                               std::to_string(registry.KeyCount()) + " keys)");
  return registry;
}

std::set<std::string> WineMachine::Files() const {
  namespace fs = std::filesystem;
  const fs::path driveC = prefix_.Directory() + "/drive_c";
  std::set<std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(driveC)) {
    const std::string relative = fs::relative(entry.path(), driveC).generic_string();
    // is_directory() follows links, so without the second test a link to a folder would get the
    // '/' of a real one.
    files.insert(entry.is_directory() && !entry.is_symlink() ? relative + "/" : relative);
  }
  return files;
}

std::string WineMachine::LinuxPath(const std::string& windowsPath) const {
  if (windowsPath.size() < 3 || (windowsPath.compare(0, 3, "C:\\") != 0 &&
                                 windowsPath.compare(0, 3, "c:\\") != 0))
    throw std::runtime_error("not a path on drive C: \"" + windowsPath + "\"");
  // substr(3) drops "C:\"; the rest keeps its case, which must match the names on disk.
  std::string path = prefix_.Directory() + "/drive_c/" + windowsPath.substr(3);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

std::string WineMachine::WindowsPath(const std::string& linuxPath) {
  // Needs an absolute path: "/tmp/a.msi" becomes "Z:\tmp\a.msi", but "a.msi" would become
  // "Z:a.msi", which depends on the drive's current directory.
  std::string path = "Z:" + linuxPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

}  // namespace msi
