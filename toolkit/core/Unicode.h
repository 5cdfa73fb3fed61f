#pragma once
// Character codes as both forms of a window description spell them: UTF-16
// code units (a surrogate pair is one character), stored as UTF-8.
#include <string>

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
