#pragma once
// How the text form spells the binary form's floating-point values so that
// every one comes back bit for bit:
//   extended (10-byte x87)  100.000000000000000000, 0.674598090277868300, 1.5E-4000
//   single                  1.5s      double  1.5r
//   date (a double of days) 44991.5t  currency 12.3456c (a 64-bit integer of 1/10,000)
// A finite value is the decimal that reads back to its bits: for an
// extended one the 18 decimals real files have where they do, else the
// fewest significant digits that do. What no decimal spells (infinities,
// NaNs, and the extended patterns the x87 does not make: unnormals,
// pseudo-denormals) is its bits in hex, most significant byte first, with
// the type's letter: $7FFF8000000000000000x, $7FC00000s, $7FF8000000000001r.
#include "FormTree.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The bytes the binary form stores a value of `type` in: 10, 4 or 8.
std::size_t FloatSize(TFormFloatType type);

// The letter after a number that says its type: 0 for extended.
char FloatSuffix(TFormFloatType type);

// The type a number's letter names (s, r, t, c, x for raw extended), or
// false for another letter.
bool FloatTypeOfSuffix(char suffix, TFormFloatType& type);

// The text of a value's bits (FloatSize(type) bytes, little-endian).
std::string FloatToText(TFormFloatType type, const std::uint8_t* bits);

// Reads a decimal number without its letter (`-1.5`, `2E10`) into the
// bits of `type`; an empty string when it does, else the problem.
std::string DecimalToFloat(std::string_view decimal, TFormFloatType type, std::uint8_t* bits);

// Reads the hex digits of a raw spelling (after '$', before the letter).
std::string HexToFloat(std::string_view hex, TFormFloatType type, std::uint8_t* bits);
