/*
 * Makes uniquely named files and folders under /tmp, keeps their names in path_ and deletes them
 * on destruction.
 */
#include "TemporaryFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace e2e {

TemporaryFile::TemporaryFile(const std::string& prefix) {
  std::string pattern = "/tmp/" + prefix + "-XXXXXX";
  // mkstemp() overwrites the X's in place, so it needs a writable buffer that ends in a zero byte.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0)
    throw std::runtime_error("cannot create a temporary file " + pattern + ": " +
                             std::strerror(errno));
  // Only the name is needed from here on; the empty file stays for others to open by path.
  close(fd);
  path_ = name.data();
}

TemporaryFile::~TemporaryFile() { unlink(path_.c_str()); }

// Opens the file anew, so it gives what has been written to it up to this call.
std::string TemporaryFile::Contents() const {
  std::ifstream in(path_, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
  std::string pattern = "/tmp/" + prefix + "-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data()))
    throw std::runtime_error("cannot create a temporary folder " + pattern + ": " + std::strerror(errno));
  path_ = name.data();
}

// A folder left behind under /tmp is no reason to fail a test.
TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace e2e
