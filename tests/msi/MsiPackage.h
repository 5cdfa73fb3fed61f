#pragma once

#include <map>
#include <string>
#include <vector>

namespace msi {

// An installer database (.msi), read with msitools' msiinfo.
class MsiPackage {
 public:
  // Throws std::runtime_error naming the file when msiinfo cannot read it.
  explicit MsiPackage(std::string path);

  const std::string& Path() const { return path_; }
  // A row of the Property table ("" when missing): ProductCode,
  // UpgradeCode, ProductVersion, ...
  std::string Property(const std::string& name) const;
  // The names of the database's tables.
  std::vector<std::string> Tables() const;
  // A table's rows, each a list of its columns' values.
  std::vector<std::vector<std::string>> Rows(const std::string& table) const;
  // The bytes of one of its streams ("Icon.<name>" holds an Icon row's data).
  std::string Stream(const std::string& name) const;
  // msiinfo suminfo's lines, by name ("Template", "Subject", ...).
  std::map<std::string, std::string> SummaryInformation() const;

  // Builds the project's installer source with wixl, as scripts/build-windows
  // does, from the given program and version. Throws std::runtime_error
  // with wixl's output when it fails.
  static MsiPackage Build(const std::string& arch, const std::string& program,
                          const std::string& version, const std::string& output);

 private:
  std::string path_;
  std::map<std::string, std::string> properties_;
};

// A GUID as the registry keys of Windows Installer spell it: "{1CE030D7-
// FB8D-...}" becomes "7D030EC1D8BF...", each group's hex digits reversed
// (the last two groups byte by byte). Throws std::invalid_argument for
// anything that is no braced GUID.
std::string PackedGuid(const std::string& guid);

// Runs a tool to its end and returns its standard output; throws
// std::runtime_error with its output when it fails.
std::string ToolOutput(const std::vector<std::string>& arguments);

}  // namespace msi
