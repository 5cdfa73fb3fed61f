/*
 * Copies a built site into a fresh temporary folder, which the other methods read, change or
 * version again through `folder_`. A step that fails throws, except in the destructor.
 */
#include "SiteCopy.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

SiteCopy::SiteCopy(const std::string& siteFolder) {
  if (!fs::is_regular_file(siteFolder + "/index.html"))
    throw std::runtime_error("no site in " + siteFolder + " (./scripts/build-web makes it)");
  std::string pattern = (fs::temp_directory_path() / "quenstrel-site-XXXXXX").string();
  // `mkdtemp` overwrites the six X's in place, so it needs a writable buffer with its own
  // terminating null.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) throw std::runtime_error("cannot make a folder under /tmp");
  folder_ = name.data();
  // The target folder already exists, so the site's contents land directly in it, subfolders
  // included.
  fs::copy(siteFolder, folder_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

SiteCopy::~SiteCopy() {
  // With an error code `remove_all` reports failure instead of throwing, which would end the
  // program from a destructor.
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

std::string SiteCopy::Read(const std::string& name) const {
  std::ifstream file(Path(name), std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + Path(name));
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

void SiteCopy::Write(const std::string& name, const std::string& contents) const {
  std::ofstream file(Path(name), std::ios::binary | std::ios::trunc);
  file << contents;
  // A failed open leaves the stream failed too, so this check also covers it.
  if (!file) throw std::runtime_error("cannot write " + Path(name));
}

// A missing file is no error here.
void SiteCopy::Remove(const std::string& name) const { fs::remove(Path(name)); }

void SiteCopy::CopyInto(const std::string& name) const {
  fs::create_directory(Path(name));
  // Skipping folders also keeps the new subfolder, itself inside `folder_`, out of the copy. A
  // file already there makes `copy_file` throw, so each `name` works once.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_))
    if (entry.is_regular_file()) fs::copy_file(entry.path(), fs::path(Path(name)) / entry.path().filename());
}

void SiteCopy::Publish(const std::string& subfolder) const {
  const std::string site = subfolder.empty() ? folder_ : Path(subfolder);
  // CMake takes `-D` values into account only when they stand before `-P`.
  const std::string command = std::string("'") + CMAKE_COMMAND + "' -DSITE='" + site +
                              "' -DPAGE_TEMPLATE='" + QUENSTREL_WEB_BUILD_DIR + "/Quenstrel.site.html.in'" +
                              " -DWORKER_TEMPLATE='" + QUENSTREL_WEB_BUILD_DIR +
                              "/Quenstrel.service-worker.js.in' -P '" + QUENSTREL_WEB_SITE_SCRIPT +
                              "' >/dev/null";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("could not version the site: " + command);
}

}  // namespace e2e
