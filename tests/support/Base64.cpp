/*
 * Turns base64 text back into bytes, six bits per character, stopping at the first padding sign.
 */
#include "Base64.h"

#include <stdexcept>

namespace e2e {

namespace {

int ValueOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string DecodeBase64(const std::string& text) {
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  unsigned bits = 0;
  int count = 0;
  for (char c : text) {
    if (c == '=') break;
    const int value = ValueOf(c);
    if (value < 0) throw std::invalid_argument("not base64: character " + std::to_string(int(c)));
    // For TWFu the values 19, 22, 5 and 46 leave count at 6, 4, 2 and 0, giving Man; bits already
    // used are masked off.
    bits = (bits << 6) | unsigned(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(char((bits >> count) & 0xFF));
    }
  }
  return bytes;
}

}  // namespace e2e
