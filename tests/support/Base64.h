#pragma once

#include <string>

namespace e2e {

// The bytes base64 text stands for. Throws std::invalid_argument for a
// character outside the alphabet.
std::string DecodeBase64(const std::string& text);

}  // namespace e2e
