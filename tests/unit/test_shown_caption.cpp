// The caption every backend shows (X11's window names, the Windows title
// bar, the browser page's caption): control characters and ill-formed
// UTF-8 as U+FFFD, the rest as written.
#include <gtest/gtest.h>

#include <string>

#include "ShownCaption.h"

namespace {

// U+FFFD as UTF-8. It is a std::string, not a char pointer, so that the table below can join it to
// literals with +.
const std::string kReplacement = "\xEF\xBF\xBD";

std::string Replacements(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += kReplacement;
  return text;
}

// Both texts are std::string because some hold NUL bytes: the comparison then covers the full
// length instead of stopping at the first NUL.
struct ShownCase {
  const char* name;
  std::string caption;
  std::string shown;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ShownCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const ShownCase& c, std::ostream* out) { *out << c.name; }

class ShownCaptionTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownCaptionTest, ShowsControlCharactersAsReplacements) {
  EXPECT_EQ(ShownCaption(GetParam().caption), GetParam().shown);
}

// The lambda at the end turns each name into a test name, so names must be unique and made of
// letters, digits or underscores. Captions holding NUL pass their length, as a bare literal would
// end at the first one. "\x82" "b" is split because a hex escape swallows every hex digit after
// it. The replacement counts follow which bytes may come next: E2 82 is a valid start, so cut
// short it gives one, but E0 takes only A0 to BF as its second byte, so in E0 80 80 each byte
// fails alone and gives three.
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
        ShownCase{"FirstAndLastC1", "\xC2\x80\xC2\x9F", Replacements(2)},
        ShownCase{"NoBreakSpaceIsNoControl", "\xC2\xA0", "\xC2\xA0"},
        ShownCase{"Accents", "Fen\xC3\xAAtre", "Fen\xC3\xAAtre"},
        ShownCase{"ThreeAndFourBytes", "\xE2\x80\x94\xF0\x9F\x98\x80", "\xE2\x80\x94\xF0\x9F\x98\x80"},
        ShownCase{"LastOfEachLength", "\x7F\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
                  kReplacement + "\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF"},
        ShownCase{"FirstOfEachLength", "\xC2\xA0\xE0\xA0\x80\xF0\x90\x80\x80", "\xC2\xA0\xE0\xA0\x80\xF0\x90\x80\x80"},
        ShownCase{"BesideSurrogates", "\xED\x9F\xBF\xEE\x80\x80", "\xED\x9F\xBF\xEE\x80\x80"},
        // Ill-formed: one replacement for each part that breaks off.
        ShownCase{"TruncatedAtTheEnd", "a\xC2", "a" + kReplacement},
        ShownCase{"TruncatedThreeBytes", "\xE2\x82" "b", kReplacement + "b"},
        ShownCase{"LoneContinuationByte", "\x85", kReplacement},
        // Overlong forms of NUL, ESC and of the C1 control U+0085.
        ShownCase{"OverlongNul", "a\xE0\x80\x80" "b", "a" + Replacements(3) + "b"},
        ShownCase{"OverlongEscape", "\xE0\x80\x9B", Replacements(3)},
        ShownCase{"OverlongC1", "\xE0\x82\x85", Replacements(3)},
        ShownCase{"TwoByteOverlongNul", "\xC0\x80", Replacements(2)},
        ShownCase{"FourByteOverlong", "\xF0\x80\x80\xA0", Replacements(4)},
        ShownCase{"Surrogate", "\xED\xA0\x80", Replacements(3)},
        ShownCase{"PastTheLastCode", "\xF4\x90\x80\x80", Replacements(4)},
        ShownCase{"LeadBytesThatStartNothing", "\xF5\xF8\xFF", Replacements(3)},
        ShownCase{"FiveByteForm", "\xF8\x88\x80\x80\x80", Replacements(5)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
