#include "Environment.h"

#include <unistd.h>

namespace e2e {

Environment Environment::Inherited() {
  Environment result;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text(*entry);
    const auto equals = text.find('=');
    if (equals != std::string::npos)
      result.variables_[text.substr(0, equals)] = text.substr(equals + 1);
  }
  // Tests never reach the user's compositor: a program that is to run on
  // Wayland gets the tests' own (WaylandSession), every other one X11.
  for (const char* name : {"WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QUENSTREL_BACKEND"}) result.variables_.erase(name);
  return result;
}

Environment& Environment::Set(const std::string& name, const std::string& value) {
  variables_[name] = value;
  return *this;
}

Environment& Environment::Unset(const std::string& name) {
  variables_.erase(name);
  return *this;
}

std::vector<std::string> Environment::Entries() const {
  std::vector<std::string> entries;
  for (const auto& [name, value] : variables_) entries.push_back(name + "=" + value);
  return entries;
}

}  // namespace e2e
