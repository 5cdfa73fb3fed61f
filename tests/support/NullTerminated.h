#pragma once

#include <string>
#include <vector>

namespace e2e {

// The texts as the null-terminated array of pointers exec wants; the
// pointers live as long as the texts.
inline std::vector<char*> NullTerminated(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace e2e
