/*
 * Reads MSI packages by running msiinfo, builds them with wixl, and converts product GUIDs to the
 * packed form used in Windows Installer's registry keys. Every tool runs through ToolOutput, which
 * turns a failure into an exception, so the parsing code sees only output of successful runs.
 * Constructing a package exports its Property table at once, and later property lookups use that
 * copy, while the other queries start msiinfo again on each call.
 */
#include "MsiPackage.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "ChildProcess.h"
#include "TemporaryFile.h"

namespace msi {

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  // getline yields nothing after a final separator, so the empty last column is added here: "a\t"
  // gives "a" and "", and a row keeps its column count. Empty text gives no parts.
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// An empty folder under /tmp, removed with what it holds on destruction.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = "/tmp/msiinfo-XXXXXX";
    // mkdtemp writes the chosen name over the X's in place, so pattern holds the real path only
    // after it succeeds.
    if (!mkdtemp(pattern.data()))
      throw std::runtime_error("cannot make a folder " + pattern + ": " + std::strerror(errno));
    path_ = pattern;
  }
  ~ScratchFolder() {
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the folder while the other object still uses it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

std::string ToolOutput(const std::vector<std::string>& arguments) {
  e2e::TemporaryFile output("tool-output");
  e2e::TemporaryFile errors("tool-errors");
  e2e::ChildProcess tool(arguments, e2e::Environment::Inherited(),
                         e2e::ChildOutput{output.Path(), errors.Path()});
  const auto status = tool.WaitForExit(std::chrono::seconds(60));
  // An empty status means the tool did not end within the 60 seconds; it counts as a failure like
  // a signal or a nonzero exit code.
  if (!status || !status->exitedNormally || status->code != 0) {
    std::ostringstream command;
    for (const std::string& argument : arguments) command << argument << " ";
    throw std::runtime_error(command.str() + "failed: " + output.Contents() + errors.Contents());
  }
  return output.Contents();
}

// Rows reads path_, so path_ must be set before the body runs.
MsiPackage::MsiPackage(std::string path) : path_(std::move(path)) {
  for (const std::vector<std::string>& row : Rows("Property"))
    if (row.size() == 2) properties_[row[0]] = row[1];
}

std::string MsiPackage::Property(const std::string& name) const {
  const auto found = properties_.find(name);
  // An absent property and an empty one look the same to the caller.
  return found == properties_.end() ? "" : found->second;
}

std::vector<std::string> MsiPackage::Tables() const {
  return Lines(ToolOutput({"msiinfo", "tables", path_}));
}

std::vector<std::vector<std::string>> MsiPackage::Rows(const std::string& table) const {
  // msiinfo export writes the IDT format: column names, column types, the
  // table's name and keys, then one tab-separated line a row. It also
  // writes a table's binary column (an icon) into a folder where it runs,
  // so it runs in one of its own.
  const ScratchFolder folder;
  // The tool runs inside the scratch folder, so a relative path_ would be looked up there and not
  // found.
  const std::vector<std::string> lines =
      Lines(ToolOutput({"env", "-C", folder.Path(), "msiinfo", "export", path_, table}));
  if (lines.size() < 3)
    throw std::runtime_error("msiinfo export " + path_ + " " + table + ": no table header");
  std::vector<std::vector<std::string>> rows;
  // Data starts after the three header lines; a table with only those gives no rows.
  for (std::size_t i = 3; i < lines.size(); ++i) rows.push_back(Split(lines[i], '\t'));
  return rows;
}

std::string MsiPackage::Stream(const std::string& name) const {
  return ToolOutput({"msiinfo", "extract", path_, name});
}

std::map<std::string, std::string> MsiPackage::SummaryInformation() const {
  std::map<std::string, std::string> fields;
  for (const std::string& line : Lines(ToolOutput({"msiinfo", "suminfo", path_}))) {
    // Only the first ": " separates, so "Title: A: B" gives the value "A: B". Lines without one
    // are skipped.
    const std::size_t colon = line.find(": ");
    if (colon != std::string::npos) fields[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return fields;
}

MsiPackage MsiPackage::Build(const std::string& arch, const std::string& program,
                             const std::string& version, const std::string& output) {
  // wixl finds a source file only by a path relative to the folder it runs
  // in (an absolute one fails its lookup), so it runs at the root.
  const auto fromRoot = [](const std::string& path) {
    if (path.empty() || path.front() != '/')
      throw std::invalid_argument("wixl needs an absolute path here, not \"" + path + "\"");
    return path.substr(1);
  };
  // The output path is passed unchanged, so it too should be absolute: a relative one would be
  // resolved against the root.
  ToolOutput({"env", "-C", "/", "wixl", "-a", arch, "-D", "Arch=" + arch, "-D",
              "Version=" + version, "-D", "Exe=" + fromRoot(program), "-D",
              "Icon=" + fromRoot(QUENSTREL_PROGRAM_ICON), "-o", output,
              fromRoot(QUENSTREL_INSTALLER_SOURCE)});
  return MsiPackage(output);
}

// Reverses the first three groups whole and the remaining sixteen digits pair by pair:
// {12345678-9ABC-DEF0-1234-56789ABCDEF0} becomes 87654321CBA90FED21436587A9CBED0F. Only the
// length, braces and dashes are checked, not that the digits are hexadecimal.
std::string PackedGuid(const std::string& guid) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
  const bool shaped = guid.size() == 38 && guid.front() == '{' && guid.back() == '}' &&
                      guid[9] == '-' && guid[14] == '-' && guid[19] == '-' && guid[24] == '-';
  if (!shaped) throw std::invalid_argument("not a braced GUID: \"" + guid + "\"");
  const auto reversed = [&](std::size_t at, std::size_t length) {
    // Counts from the end: for at 1 and length 8 in 38 characters, it runs from index 8 down to 1.
    return std::string(guid.rbegin() + std::ptrdiff_t(guid.size() - at - length),
                       guid.rbegin() + std::ptrdiff_t(guid.size() - at));
  };
  std::string packed = reversed(1, 8) + reversed(10, 4) + reversed(15, 4);
  // The pair offsets step over the dash at 24.
  for (std::size_t at : {20u, 22u, 25u, 27u, 29u, 31u, 33u, 35u}) packed += reversed(at, 2);
  for (char& c : packed) c = char(std::toupper(static_cast<unsigned char>(c)));
  return packed;
}

}  // namespace msi
