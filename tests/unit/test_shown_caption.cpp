// The caption every backend shows (X11's window names, the Windows title
// bar, the browser page's caption): control characters as U+FFFD, the rest
// as written.
#include <gtest/gtest.h>

#include <string>

#include "ShownCaption.h"

namespace {

// U+FFFD in UTF-8. As a std::string rather than a literal it can be joined with + to the plain
// literals in the cases below.
const std::string kReplacement = "\xEF\xBF\xBD";

struct ShownCase {
  const char* name;
  std::string caption;
  std::string shown;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so a failure
// names its case.
void PrintTo(const ShownCase& c, std::ostream* out) { *out << c.name; }

class ShownCaptionTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownCaptionTest, ShowsControlCharactersAsReplacements) {
  EXPECT_EQ(ShownCaption(GetParam().caption), GetParam().shown);
}

// The captions with NULs give their length, 5 and 3, because construction from a bare literal
// would stop at the first NUL. The C1 controls U+0080 to U+009F take two bytes each in UTF-8, and
// each pair becomes one replacement, while C2 A0, just past that range, stays. A lone 85 byte is
// malformed UTF-8, not U+0085, so it passes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Captions, ShownCaptionTest,
    ::testing::Values(
        ShownCase{"Empty", "", ""},
        ShownCase{"Plain", "Form1", "Form1"},
        ShownCase{"Nul", std::string("ab\0cd", 5), "ab" + kReplacement + "cd"},
        ShownCase{"NulAtEnds", std::string("\0a\0", 3), kReplacement + "a" + kReplacement},
        ShownCase{"Escape", "\x1B[31m", kReplacement + "[31m"},
        ShownCase{"TabNewlineReturn", "a\tb\nc\r", "a" + kReplacement + "b" + kReplacement + "c" + kReplacement},
        ShownCase{"LastC0", "\x1F", kReplacement},
        ShownCase{"SpaceIsNoControl", " a ", " a "},
        ShownCase{"Delete", "a\x7F", "a" + kReplacement},
        ShownCase{"FirstAndLastC1", "\xC2\x80\xC2\x9F", kReplacement + kReplacement},
        ShownCase{"NoBreakSpaceIsNoControl", "\xC2\xA0", "\xC2\xA0"},
        ShownCase{"Accents", "Fen\xC3\xAAtre", "Fen\xC3\xAAtre"},
        ShownCase{"ThreeAndFourBytes", "\xE2\x80\x94\xF0\x9F\x98\x80", "\xE2\x80\x94\xF0\x9F\x98\x80"},
        ShownCase{"MalformedPassesAsItCame", "a\xC2", "a\xC2"},
        ShownCase{"LoneContinuationByte", "\x85", "\x85"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
