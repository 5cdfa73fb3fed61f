#pragma once
// Character codes as both forms of a window description spell them: UTF-16
// code units (a surrogate pair is one character), stored as UTF-8. The
// one-byte strings' code pages are in CodePage.h.
#include <cstddef>
#include <string>
#include <string_view>

constexpr unsigned long MaxCodePoint = 0x10FFFF;

inline bool IsHighSurrogate(unsigned long unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool IsLowSurrogate(unsigned long unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
inline bool IsSurrogate(unsigned long unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// The character a high and a low surrogate stand for together.
inline unsigned long CombineSurrogates(unsigned long high, unsigned long low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Appends a code point (up to MaxCodePoint, not a surrogate) as UTF-8.
void AppendUtf8(std::string& out, unsigned long code);

// What ReadUtf8 returns where the bytes are not UTF-8.
constexpr unsigned long InvalidUtf8 = 0xFFFFFFFF;

// The character of UTF-8 text at `pos`, moving `pos` past it; InvalidUtf8
// (and `pos` left alone) where the bytes there are not a whole character in
// its shortest form, or encode a surrogate or a code beyond MaxCodePoint.
unsigned long ReadUtf8(std::string_view text, std::size_t& pos);

// The offset of the first byte of `text` that starts no valid UTF-8
// character, or npos when all of it is UTF-8.
std::size_t FindInvalidUtf8(std::string_view text);
