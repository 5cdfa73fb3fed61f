// The code pages of one-byte strings and of text that is not UTF-8: each
// table byte by byte against known values and the system's iconv, the way
// back exact, and what form_convert does with them both ways.
#include "CodePage.h"
#include "FormError.h"
#include "FormParser.h"
#include "FormStreamReader.h"
#include "FormStreamWriter.h"
#include "FormTextWriter.h"
#include "form_convert_codepages.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// What glibc's iconv makes of the bytes: one character, or 0 when it refuses them.
unsigned long IconvCharacter(int codePage, const std::string& bytes) {
    iconv_t handle = iconv_open("UTF-32LE", ("CP" + std::to_string(codePage)).c_str());
    EXPECT_NE(handle, reinterpret_cast<iconv_t>(-1)) << codePage;
    char out[16];
    char* input = const_cast<char*>(bytes.data());
    std::size_t inputLeft = bytes.size(), outputLeft = sizeof out;
    char* output = out;
    // 1255 and 1258 hold a letter back until they know no combining mark follows: flushed here.
    const bool converted = iconv(handle, &input, &inputLeft, &output, &outputLeft) != static_cast<std::size_t>(-1) &&
                           inputLeft == 0 &&
                           iconv(handle, nullptr, nullptr, &output, &outputLeft) != static_cast<std::size_t>(-1) &&
                           sizeof out - outputLeft == 4;
    iconv_close(handle);
    if (!converted) return 0;
    unsigned long code = 0;
    for (int i = 0; i < 4; ++i) code |= static_cast<unsigned long>(static_cast<unsigned char>(out[i])) << (8 * i);
    return code;
}

unsigned long Decoded(const TCodePage& page, const std::string& bytes) {
    std::size_t pos = 0;
    const unsigned long code = page.Decode(bytes, pos);
    return pos == bytes.size() ? code : InvalidCodePageBytes;
}

// Item by item, as Windows documents code page 1252's upper half: a swap of
// any two fails.
TEST(CodePages, CodePage1252IsWindowsOwnByteForByte) {
    const unsigned long high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    const TCodePage& page = CodePage1252();
    EXPECT_EQ(page.Number(), 1252);
    for (unsigned byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const unsigned long expected = byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : byte;
        EXPECT_EQ(Decoded(page, std::string(1, static_cast<char>(byte))), expected);
        std::string back;
        ASSERT_TRUE(page.Encode(expected, back));
        EXPECT_EQ(back, std::string(1, static_cast<char>(byte)));
    }
}

// Every byte of each one-byte code page is what iconv reads it as; the
// bytes a code page leaves undefined, which iconv refuses, stand for the
// character of the same number, which no other byte has.
TEST(CodePages, EveryByteOfEachOneByteCodePageIsWhatIconvReads) {
    for (int number = 1250; number <= 1258; ++number) {
        SCOPED_TRACE(number);
        const TCodePage* page = FindSingleByteCodePage(number);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Number(), number);
        std::vector<unsigned long> seen;
        for (unsigned byte = 0; byte < 256; ++byte) {
            SCOPED_TRACE(byte);
            const std::string bytes(1, static_cast<char>(byte));
            const unsigned long code = Decoded(*page, bytes);
            const unsigned long iconvCode = IconvCharacter(number, bytes);
            EXPECT_EQ(code, iconvCode ? iconvCode : byte);
            std::string back;
            EXPECT_TRUE(page->Encode(code, back));
            EXPECT_EQ(back, bytes);
            seen.push_back(code);
        }
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "two bytes stand for one character";
        std::string none;
        EXPECT_FALSE(page->Encode(0x4E2D, none));
        EXPECT_TRUE(none.empty());
    }
    EXPECT_EQ(FindSingleByteCodePage(1259), nullptr);
    EXPECT_EQ(FindSingleByteCodePage(932), nullptr);
}

TEST(CodePages, TheAsianCodePagesReadKnownCharactersAndWriteThemBack) {
    struct Case {
        int CodePage;
        std::string Bytes;
        unsigned long Code;
    };
    const std::vector<Case> cases = {
        {932, "\x82\xA0", 0x3042},  // HIRAGANA LETTER A
        {932, "\x88\x9F", 0x4E9C},  // the first kanji of level 1
        {932, "\xB1", 0xFF71},      // half-width katakana, one byte
        {932, "\\", 0x5C},
        {936, "\xC4\xE3", 0x4F60},
        {936, "\x80", 0x20AC},
        {949, "\xB0\xA1", 0xAC00},  // HANGUL SYLLABLE GA
        {949, "\x81\x41", 0xAC02},  // beyond EUC-KR: the unified Hangul code
        {950, "\xA4\xA4", 0x4E2D},
        {950, "\xA1\x40", 0x3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.CodePage) + " " + std::to_string(c.Code));
        const std::unique_ptr<TCodePage> page = OpenCodePage(c.CodePage);
        ASSERT_TRUE(page);
        EXPECT_EQ(Decoded(*page, c.Bytes), c.Code);
        std::string back;
        EXPECT_TRUE(page->Encode(c.Code, back));
        EXPECT_EQ(back, c.Bytes);
    }
    const std::unique_ptr<TCodePage> korean = OpenCodePage(949);
    std::size_t pos = 0;
    EXPECT_EQ(korean->Decode("\xB0"s, pos), InvalidCodePageBytes) << "a lead byte without its second byte";
    EXPECT_EQ(pos, 0u);
    std::string none;
    EXPECT_FALSE(korean->Encode(0x0E01, none)) << "949 has no Thai letter";
    EXPECT_FALSE(OpenCodePage(437));
}

// A Korean project's binary file: its one-byte strings are in 949. They
// read in that code page, their text (as #codes, or as themselves in a
// text written in the code page) reads back to the same bytes.
TEST(CodePages, OneByteStringsOfACodePageComeBackThroughEitherText) {
    const std::unique_ptr<TCodePage> korean = OpenCodePage(949);
    const std::string caption = "\xC7\xD1\xB1\xDB 1";  // "한글 1"
    const std::string stream = "TPF0\x02TA\x01" "A\x07" "Caption\x06"s + static_cast<char>(caption.size()) + caption +
                               std::string(2, '\0');
    const TFormObject tree = ReadFormStream(stream, *korean);
    ASSERT_EQ(tree.Properties.size(), 1u);
    EXPECT_EQ(tree.Properties[0].Value.Text, "\xED\x95\x9C\xEA\xB8\x80 1");
    const std::string codes = WriteFormText(tree);
    EXPECT_EQ(codes, "object A: TA\n  Caption = #54620#44544' 1'\nend\n");
    EXPECT_TRUE(WriteFormStream(ParseFormDescription(codes, *korean), *korean) == stream);
    const std::string inCodePage = WriteFormText(tree, korean.get());
    EXPECT_EQ(inCodePage, "object A: TA\n  Caption = '" + caption + "'\nend\n");
    EXPECT_TRUE(WriteFormStream(ParseFormDescription(inCodePage, *korean), *korean) == stream);
    // In code page 1252 those characters are none: the text's codes make a wide string.
    EXPECT_EQ(ReadFormStream(WriteFormStream(ParseFormDescription(codes))).Properties[0].Value.StringType,
              TFormStringType::Wide);
}

// What a code page lacks: a string's character is its #code (the string
// then reads back as a wide one, its characters the same); a name's is an
// error naming it.
TEST(CodePages, ACharacterTheCodePageLacksIsACodeInAStringAndAnErrorInAName) {
    const TCodePage& western = CodePage1252();
    const TFormObject tree = ParseFormDescription("object A: TA\n  Caption = '\xD1\x81" "af\xC3\xA9'\nend\n");
    ASSERT_EQ(tree.Properties[0].Value.StringType, TFormStringType::Utf8);
    const std::string text = WriteFormText(tree, &western);
    EXPECT_EQ(text, "object A: TA\n  Caption = #1089'af\xE9'\nend\n");
    const TFormObject back = ParseFormDescription(text, western);
    EXPECT_EQ(back.Properties[0].Value.Text, tree.Properties[0].Value.Text);
    EXPECT_EQ(back.Properties[0].Value.StringType, TFormStringType::Wide);
    try {
        WriteFormText(ParseFormDescription("object \xD0\x9A\xD0\xBD: TA\nend\n"), &western);
        ADD_FAILURE() << "no exception";
    } catch (const TFormError& e) {
        EXPECT_EQ(e.Message(), "Window description: the name '\xD0\x9A\xD0\xBD' holds character 1050, which code page "
                               "1252 does not have: write the text as UTF-8");
    }
    try {
        WriteFormStream(ParseFormDescription("object A: TA\n  Caption = #1050\nend\n", *FindSingleByteCodePage(1251)),
                        western);
        ADD_FAILURE() << "no exception";
    } catch (const TFormError& e) {
        EXPECT_EQ(e.Message(), "Window description, line 2, column 13: character 1050 of a string cannot be in a "
                               "one-byte string (code page 1252)");
    }
}

}  // namespace
