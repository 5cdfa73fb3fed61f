// The descriptions' UTF-8 reader: a character in its shortest form, no
// surrogate, nothing past U+10FFFF, and no lead byte that UTF-8 lacks.
#include <gtest/gtest.h>

#include <string>

#include "Unicode.h"

namespace {

// Runs one table of byte sequences through ReadUtf8 and FindInvalidUtf8 and checks that both
// agree. Each entry pairs its bytes with the code expected, and the parameterised test reads from
// position 0: a character must move the position past its last byte, a refusal must leave it at 0.
struct Utf8Case {
  const char* name;
  std::string bytes;
  unsigned long code;  // InvalidUtf8 where the bytes are no character
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would print the
// struct's raw bytes.
void PrintTo(const Utf8Case& c, std::ostream* out) { *out << c.name; }

class Utf8Reader : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Reader, ReadsOneWholeCharacterOrNone) {
  const Utf8Case& c = GetParam();
  std::size_t pos = 0;
  EXPECT_EQ(ReadUtf8(c.bytes, pos), c.code);
  EXPECT_EQ(pos, c.code == InvalidUtf8 ? 0 : c.bytes.size()) << "where the reader stopped";
  // The leading "a" shifts the bytes by one, so a refusal must be reported at index 1, not 0.
  EXPECT_EQ(FindInvalidUtf8("a" + c.bytes), c.code == InvalidUtf8 ? 1 : std::string::npos);
}

// The refused entries sit just past a limit: E0 9F BF would give 0x7FF, which fits two bytes. F9
// 80 80 80 masked to its low three bits would pass as 0x40000, so the lead byte itself must be
// checked.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8Reader,
    ::testing::Values(Utf8Case{"Ascii", "A", 0x41}, Utf8Case{"LastOfTwoBytes", "\xDF\xBF", 0x7FF},
                      Utf8Case{"FirstOfThreeBytes", "\xE0\xA0\x80", 0x800},
                      Utf8Case{"LastBeforeSurrogates", "\xED\x9F\xBF", 0xD7FF},
                      Utf8Case{"FirstOfFourBytes", "\xF0\x90\x80\x80", 0x10000},
                      Utf8Case{"LastCode", "\xF4\x8F\xBF\xBF", 0x10FFFF},
                      Utf8Case{"OverlongTwoBytes", "\xC1\xBF", InvalidUtf8},
                      Utf8Case{"OverlongThreeBytes", "\xE0\x9F\xBF", InvalidUtf8},
                      Utf8Case{"OverlongFourBytes", "\xF0\x8F\xBF\xBF", InvalidUtf8},
                      Utf8Case{"Surrogate", "\xED\xA0\x80", InvalidUtf8},
                      Utf8Case{"PastTheLastCode", "\xF4\x90\x80\x80", InvalidUtf8},
                      Utf8Case{"LeadF5", "\xF5\x80\x80\x80", InvalidUtf8},
                      Utf8Case{"LeadF8AsFourBytes", "\xF8\x88\x80\x80", InvalidUtf8},
                      Utf8Case{"LeadF9AsFourBytes", "\xF9\x80\x80\x80", InvalidUtf8},
                      Utf8Case{"LeadFCAsFourBytes", "\xFC\x84\x80\x80", InvalidUtf8},
                      Utf8Case{"LeadFF", "\xFF\x80\x80\x80", InvalidUtf8},
                      Utf8Case{"LoneContinuation", "\x80", InvalidUtf8},
                      Utf8Case{"Truncated", "\xE2\x82", InvalidUtf8},
                      Utf8Case{"ContinuationMissing", "\xE2\x41\x41", InvalidUtf8}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
