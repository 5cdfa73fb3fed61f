#pragma once

#include <map>
#include <string>
#include <vector>

namespace e2e {

// The environment variables a child process is started with.
class Environment {
 public:
  // The test process's own environment, less what names a Wayland
  // compositor or forces a window system (a test never reaches the user's).
  static Environment Inherited();

  Environment& Set(const std::string& name, const std::string& value);
  Environment& Unset(const std::string& name);

  // "NAME=value" entries, as execve wants them.
  std::vector<std::string> Entries() const;

 private:
  std::map<std::string, std::string> variables_;
};

}  // namespace e2e
