#pragma once

#include <string>

namespace e2e {

// An empty file under /tmp that is removed again on destruction; used to
// collect a child process's output without a pipe that could fill up.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& prefix);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& Path() const { return path_; }
  std::string Contents() const;

 private:
  std::string path_;
};

}  // namespace e2e
