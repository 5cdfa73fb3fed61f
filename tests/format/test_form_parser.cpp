// The window-description parser: the tree it builds from well-formed text,
// and the line and problem it reports for malformed text.
#include "FormError.h"
#include "FormLimits.h"
#include "CodePage.h"
#include "FormParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using Kind = TFormValue::Kind;
using StringType = TFormStringType;

// Each line gets the newline after it, the last one included, so entry i of the list is line i + 1
// of the text and the text ends with a line break. The newline is a parameter so that a test can
// choose CRLF or LF.
std::string JoinLines(const std::vector<std::string>& lines, const std::string& newline) {
    std::string text;
    for (const std::string& line : lines) text += line + newline;
    return text;
}

// Turns the outcome of a parse into a string, so that a test compares the whole message in one
// expectation. Text that parses gives "(no exception)", which matches no expected message and so
// fails the comparison. An exception other than TFormError isn't caught here and fails the test by
// itself.
std::string ErrorOf(const std::string& text) {
    try {
        ParseFormDescription(text);
    } catch (const TFormError& e) {
        return e.Message();
    }
    return "(no exception)";
}

// Checks what properties of every kind share and leaves the value's content to the caller. `line`
// is the line of the property's name, which can be earlier than the line its value starts on. The
// name goes into the failure output because one test calls this for many properties.
void ExpectProperty(const TFormProperty& property, const std::string& name, Kind kind, int line) {
    EXPECT_EQ(property.Name, name);
    EXPECT_EQ(property.Value.Kind_, kind) << name;
    EXPECT_EQ(property.Line, line) << name;
}

TEST(FormParser, BuildsTheTreeOfARealisticDescriptionWithCrlf) {
    const std::string text = JoinLines(
        {
            "object Form1: TForm1",                      // 1
            "  Left = 192",                              // 2
            "  Font.Height = -11",                       // 3
            "  Caption = 'It''s'#13#10'caf'#233",        // 4
            "  Hint = ",                                 // 5
            "    'first part, ' +",                      // 6
            "    'second part'",                         // 7
            "  Color = clBtnFace",                       // 8
            "  Font.Style = []",                         // 9
            "  Anchors = [akLeft, akTop]",               // 10
            "",                                          // 11
            "  OnCreate = FormCreate",                   // 12
            "  object Panel1: TPanel",                   // 13
            "    object Image1: TImage",                 // 14
            "      Picture.Data = {",                    // 15
            "        0754426974",                        // 16
            "        6d6170FF}",                         // 17
            "    end",                                   // 18
            "  end",                                     // 19
            "  object Button1: TButton",                 // 20
            "    Caption = 'Draw Lines'",                // 21
            "  end",                                     // 22
            "end",                                       // 23
        },
        "\r\n");

    const TFormObject form = ParseFormDescription(text);

    EXPECT_EQ(form.Name, "Form1");
    EXPECT_EQ(form.ClassName, "TForm1");
    EXPECT_EQ(form.Line, 1);
    // An ASSERT, not an EXPECT, since the indexing below would run past the end of a shorter list.
    // The count also shows that properties of nested objects stay out of the root's list.
    ASSERT_EQ(form.Properties.size(), 8u);
    const auto& p = form.Properties;
    ExpectProperty(p[0], "Left", Kind::Integer, 2);
    EXPECT_EQ(p[0].Value.Integer, 192);
    ExpectProperty(p[1], "Font.Height", Kind::Integer, 3);
    EXPECT_EQ(p[1].Value.Integer, -11);
    ExpectProperty(p[2], "Caption", Kind::String, 4);
    // The doubled quote is one quote, and quoted parts and codes that touch join without a '+'.
    // The codes 13 and 10 become the CR and LF bytes, while 233 is U+00E9 and takes two bytes in
    // UTF-8, C3 A9.
    EXPECT_EQ(p[2].Value.Text, "It's\r\ncaf\xC3\xA9");
    ExpectProperty(p[3], "Hint", Kind::String, 5);
    EXPECT_EQ(p[3].Value.Text, "first part, second part");
    EXPECT_EQ(p[3].Value.Line, 6);
    ExpectProperty(p[4], "Color", Kind::Identifier, 8);
    EXPECT_EQ(p[4].Value.Text, "clBtnFace");
    ExpectProperty(p[5], "Font.Style", Kind::Set, 9);
    // Empty brackets still make a value of kind Set, told from a missing value by its kind and
    // from other sets by having no items.
    EXPECT_TRUE(p[5].Value.Items.empty());
    ExpectProperty(p[6], "Anchors", Kind::Set, 10);
    EXPECT_EQ(p[6].Value.Items, (std::vector<std::string>{"akLeft", "akTop"}));
    ExpectProperty(p[7], "OnCreate", Kind::Identifier, 12);
    EXPECT_EQ(p[7].Value.Text, "FormCreate");

    ASSERT_EQ(form.Children.size(), 2u);
    const TFormObject& panel = form.Children[0];
    EXPECT_EQ(panel.Name, "Panel1");
    EXPECT_EQ(panel.ClassName, "TPanel");
    EXPECT_EQ(panel.Line, 13);
    // The picture data belongs to the image one level down and must not show up on the panel
    // around it.
    EXPECT_TRUE(panel.Properties.empty());
    ASSERT_EQ(panel.Children.size(), 1u);
    const TFormObject& image = panel.Children[0];
    EXPECT_EQ(image.Name, "Image1");
    ASSERT_EQ(image.Properties.size(), 1u);
    ExpectProperty(image.Properties[0], "Picture.Data", Kind::Binary, 15);
    // The two rows of digits run on as one block: 07 54 42 69 74, then 6d 61 70 FF. Digits of
    // either case count, and the '}' may follow the last pair directly.
    EXPECT_EQ(image.Properties[0].Value.Bytes,
              (std::vector<std::uint8_t>{0x07, 'T', 'B', 'i', 't', 'm', 'a', 'p', 0xFF}));

    const TFormObject& button = form.Children[1];
    EXPECT_EQ(button.Name, "Button1");
    EXPECT_EQ(button.Line, 20);
    ASSERT_EQ(button.Properties.size(), 1u);
    EXPECT_EQ(button.Properties[0].Value.Text, "Draw Lines");
    EXPECT_TRUE(button.Children.empty());
}

// The block has 5000 rows of 32 bytes, 160000 bytes in all. It checks both that no byte is lost
// between rows and that the line count stays right after a long block.
TEST(FormParser, ReadsALargeBinaryBlockAcrossManyLines) {
    std::vector<std::string> lines{"object Image1: TImage", "  Picture.Data = {"};
    std::vector<std::uint8_t> expected;
    const char* hex = "0123456789ABCDEF";
    for (int line = 0; line < 5000; ++line) {
        std::string digits = "    ";
        for (int i = 0; i < 32; ++i) {
            // The cast keeps the low 8 bits. Each row starts 7 higher than the one before, modulo
            // 256, so neighbouring rows differ and a row dropped, doubled or swapped with its
            // neighbour shows in the comparison.
            const auto byte = static_cast<std::uint8_t>(line * 7 + i);
            expected.push_back(byte);
            // The high half of the byte is written first, the order in which the parser has to
            // pair the digits: 0x1B is '1' and then 'B'.
            digits += hex[byte >> 4];
            digits += hex[byte & 15];
        }
        lines.push_back(digits);
    }
    lines.push_back("  }");
    lines.push_back("  AutoSize = True");
    lines.push_back("end");

    const TFormObject image = ParseFormDescription(JoinLines(lines, "\n"));

    ASSERT_EQ(image.Properties.size(), 2u);
    EXPECT_EQ(image.Properties[0].Value.Bytes, expected);
    EXPECT_EQ(image.Properties[1].Line, 5004);
}

TEST(FormParser, ReadsDigitPairsSplitByWhitespaceAnywhere) {
    // The second pair is split by a line break and a space (1, B gives 1B), the last by a blank
    // line (3, d gives 3D), and between pairs stand a tab and a CRLF. Whitespace therefore neither
    // ends a pair nor stands for a digit.
    const TFormObject object = ParseFormDescription("object A: B\n  D = {0a 1\n B\t2C\r\n 3\n\nd}\nend\n");
    ASSERT_EQ(object.Properties.size(), 1u);
    EXPECT_EQ(object.Properties[0].Value.Bytes, (std::vector<std::uint8_t>{0x0A, 0x1B, 0x2C, 0x3D}));
}

TEST(FormParser, AcceptsTheWholeIntegerRange) {
    // The digits of the lowest value, 9223372036854775808, are one more than the highest positive
    // value, so the sign has to count in the range check. The text also shows that an explicit '+'
    // is allowed and that the final 'end' needs no line break after it.
    const TFormObject object = ParseFormDescription(
        "object A: B\n  Low = -9223372036854775808\n  High = +9223372036854775807\nend");
    ASSERT_EQ(object.Properties.size(), 2u);
    EXPECT_EQ(object.Properties[0].Value.Integer, INT64_MIN);
    EXPECT_EQ(object.Properties[1].Value.Integer, INT64_MAX);
}

// A string's #codes are UTF-16 units, read into UTF-8: a high surrogate
// followed by a low one is one character beyond the 16-bit range. How the
// characters beyond 7-bit ASCII are spelt says the string's type: as codes
// code page 1252 has, one-byte; any as themselves, UTF-8; else UTF-16.
TEST(FormParser, ReadsQuotedPartsAndCharacterCodesAsOneString) {
    // `Value` is the spelling as it stands after the '=', `Text` is the UTF-8 it must read to, and
    // `Type` is the string type that the spelling implies.
    struct Case {
        std::string Value;
        std::string Text;
        StringType Type;
    };
    // The euro sign, 8364, is in code page 1252 and 129 counts as being there too, so both stay
    // one-byte. 128 does not, because byte 0x80 there is the euro sign, and so makes the string
    // wide. For a surrogate pair, 55357 is D83D and 56832 is DE00: 0x10000 + (0x3D << 10) + 0x200
    // = 0x1F600. A character written as itself decides for UTF-8 even beside a code 1252 lacks,
    // and even when it stands in a later part joined by '+'.
    const std::vector<Case> cases = {
        {"''", "", StringType::Ansi},
        {"'It''s'", "It's", StringType::Ansi},
        {"'a'#13#10'b'", "a\r\nb", StringType::Ansi},
        {"#65#$42'c'", "ABc", StringType::Ansi},
        {"'caf'#233", "caf\xC3\xA9", StringType::Ansi},
        {"#8364#129", "\xE2\x82\xAC\xC2\x81", StringType::Ansi},
        {"#128", "\xC2\x80", StringType::Wide},
        {"#9786", "\xE2\x98\xBA", StringType::Wide},
        {"#55357#56832", "\xF0\x9F\x98\x80", StringType::Wide},
        {"#$D83D#$DE00'!'", "\xF0\x9F\x98\x80!", StringType::Wide},
        {"#56319#57343", "\xF4\x8F\xBF\xBF", StringType::Wide},
        {"#1114111", "\xF4\x8F\xBF\xBF", StringType::Wide},
        {"'raw \xF0\x9F\x98\x80'", "raw \xF0\x9F\x98\x80", StringType::Utf8},
        {"'caf\xC3\xA9'", "caf\xC3\xA9", StringType::Utf8},
        {"'caf\xC3\xA9'#9786", "caf\xC3\xA9\xE2\x98\xBA", StringType::Utf8},
        {"'caf'#233 +\n    '\xC3\xA9'", "caf\xC3\xA9\xC3\xA9", StringType::Utf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        const TFormObject object = ParseFormDescription("object A: B\n  Caption = " + c.Value + "\nend\n");
        ASSERT_EQ(object.Properties.size(), 1u);
        EXPECT_EQ(object.Properties[0].Value.Kind_, Kind::String);
        EXPECT_EQ(object.Properties[0].Value.Text, c.Text);
        // Both sides are cast to int so that a failure prints plain numbers for the enumeration.
        EXPECT_EQ(static_cast<int>(object.Properties[0].Value.StringType), static_cast<int>(c.Type));
    }
}

// Each message names the line, the column (in bytes), the object's path
// and the property's, and the construct met.
TEST(FormParser, RejectsMalformedTextNamingPlacePropertyAndProblem) {
    // The three parts of a case make up the whole message together with the fixed opening, so a
    // changed column, path or wording fails the case. `Text` is a std::string because one case
    // holds a zero byte, which would end a C string early.
    struct Case {
        std::string Text;
        std::string Place;  // after "Window description, "
        const char* Problem;
    };
    // The path part of the place, which most cases share. It is absent from a place where no
    // object is open: before the root's header is complete, or after its final 'end'.
    const std::string a = ", object 'A'";
    const std::string ax = a + ", property 'X'";
    // Columns start at 1. Something missing is placed where it was expected: "  X =" has 5 bytes,
    // so its missing value is at column 6. An unclosed binary block is placed at its '{', even if
    // its digits are odd in number, and half of a surrogate pair at the start of the string.
    // Indexes in a path start at 0, so after one list value the next is L[1]. An object without a
    // name appears in the path by its class, as in 'A.F.TLabel'. Inside an item that has no 'end'
    // yet, the word 'item' is read as a property name.
    const std::vector<Case> cases = {
        {"", "line 1, column 1", "the description is empty"},
        {" \r\n\t\r\n", "line 3, column 1", "the description is empty"},
        {"Left = 1\n", "line 1, column 1", "expected 'object', 'inherited' or 'inline', found 'Left'"},
        {"object Form1 TForm1\nend\n", "line 1, column 14", "expected ':' after object name 'Form1', found 'TForm1'"},
        {"object Form1:\nend\n", "line 1, column 14", "expected a class name after 'Form1:', found end of line"},
        {"object : TForm1\nend\n", "line 1, column 8", "expected an object name or a class after 'object', found ':'"},
        {"object A: B [x]\nend\n", "line 1, column 14", "expected the child position of 'B' in '[ ]', found 'x'"},
        {"object A: B [1\nend\n", "line 1, column 15", "expected ']' after the child position, found end of line"},
        {"object A: B\n  Left 192\nend\n", "line 2, column 8" + a + ", property 'Left'",
         "expected '=' after property name 'Left', found number 192"},
        {"object A: B\n  Left = 1\n", "line 3, column 1" + a, "missing 'end' for object 'A' (line 1)"},
        {"object A: B\n  object C: D\n  end\n", "line 4, column 1" + a, "missing 'end' for object 'A' (line 1)"},
        {"object A: B\nend\nobject C: D\nend\n", "line 3, column 1", "unexpected 'object' after the final 'end'"},
        {"object A: B\nend x\n", "line 2, column 5" + a, "unexpected 'x' after 'end'"},
        {"object A: B\n  X = @\nend\n", "line 2, column 7" + ax, "unexpected character '@'"},
        {"object A: B\n  X = \0\nend\n"s, "line 2, column 7" + ax, "unexpected character byte 0x00"},
        {"object A: B\n  [\nend\n", "line 2, column 3" + a,
         "expected a property, 'object', 'inherited', 'inline' or 'end', found '['"},
        {"object A: B\n  X = 1 2\nend\n", "line 2, column 9" + ax, "unexpected number 2 after the value of property 'X'"},
        {"object A: B\n  X = 12px\nend\n", "line 2, column 7" + ax, "malformed number '12px'"},
        {"object A: B\n  X = 1.\nend\n", "line 2, column 7" + ax, "malformed number '1.'"},
        {"object A: B\n  X = 1.5q\nend\n", "line 2, column 7" + ax, "malformed number '1.5q'"},
        {"object A: B\n  X = 1e99999\nend\n", "line 2, column 7" + ax,
         "float 1e99999: out of the range of an extended float"},
        {"object A: B\n  X = 1e39s\nend\n", "line 2, column 7" + ax, "float 1e39s: out of the range of a single float"},
        {"object A: B\n  X = 1.00001c\nend\n", "line 2, column 7" + ax,
         "float 1.00001c: a currency value has at most 4 decimals"},
        {"object A: B\n  X = $7FC0s\nend\n", "line 2, column 7" + ax,
         "float $7FC0s: the bits of a float are 8 hex digits, not 4"},
        {"object A: B\n  X = $7FC00000\nend\n", "line 2, column 7" + ax,
         "malformed float bits '$7FC00000': hex digits, then the type's letter (x, s, r, t)"},
        {"object A: B\n  Font..Name = 'x'\nend\n", "line 2, column 3" + a, "malformed name 'Font..Name'"},
        {"object A: B\n  X = 9223372036854775808\nend\n", "line 2, column 7" + ax,
         "number 9223372036854775808 is out of range"},
        {"object A: B\n  X = -9223372036854775809\nend\n", "line 2, column 7" + ax,
         "number -9223372036854775809 is out of range"},
        {"object A: B\n  X = 'abc\nend\n", "line 2, column 7" + ax, "unterminated string"},
        {"object A: B\n  X = 'a'#\nend\n", "line 2, column 10" + ax, "expected a character code after '#'"},
        {"object A: B\n  X = #1114112\nend\n", "line 2, column 7" + ax, "character code #1114112 is out of range"},
        {"object A: B\n  X = #55357\nend\n", "line 2, column 7" + ax,
         "character code #55357 is half of a surrogate pair without its low half"},
        {"object A: B\n  X = #56832#55357\nend\n", "line 2, column 7" + ax,
         "character code #56832 is half of a surrogate pair without its high half"},
        {"object A: B\n  X = #55357'x'#56832\nend\n", "line 2, column 7" + ax,
         "character code #55357 is half of a surrogate pair without its low half"},
        {"object A: B\n  X = #$D83D#$D83D#$DE00\nend\n", "line 2, column 7" + ax,
         "character code #$D83D is half of a surrogate pair without its low half"},
        {"object A: B\n  X = #55357#65\nend\n", "line 2, column 7" + ax,
         "character code #55357 is half of a surrogate pair without its low half"},
        {"object A: B\n  X = 'a' +\n  Y = 1\nend\n", "line 3, column 3" + ax, "expected a string after '+', found 'Y'"},
        {"object A: B\n  X =\n  Y = 1\nend\n", "line 2, column 6" + ax, "missing value"},
        {"object A: B\n  X = ]\nend\n", "line 2, column 7" + ax, "expected a value, found ']'"},
        {"object A: B\n  S = [a, b\nend\n", "line 3, column 1" + a + ", property 'S'",
         "expected ',' or ']' in the set, found 'end'"},
        {"object A: B\n  S = [a,]\nend\n", "line 2, column 10" + a + ", property 'S'",
         "expected a name in the set, found ']'"},
        {"object A: B\n  D = {\n    0A1\n  }\nend\n", "line 4, column 3" + a + ", property 'D'",
         "binary data has an odd number of hex digits"},
        {"object A: B\n  D = {\n    0G}\nend\n", "line 3, column 6" + a + ", property 'D'",
         "invalid character 'G' in binary data"},
        {"object A: B\n  D = {\n    00\n", "line 2, column 7" + a + ", property 'D'",
         "binary data is missing its closing '}'"},
        {"object A: B\n  D = {000", "line 2, column 7" + a + ", property 'D'", "binary data is missing its closing '}'"},
        {"object A: B\n  D = {0011G2}\nend\n", "line 2, column 12" + a + ", property 'D'",
         "invalid character 'G' in binary data"},
        {"object A: B\n  D = }\nend\n", "line 2, column 7" + a + ", property 'D'", "unexpected character '}'"},
        // Lists, collections, nested objects: the path names the list value and the collection item.
        {"object A: B\n  L = (\n    1\n    =)\nend\n", "line 4, column 5" + a + ", property 'L[1]'",
         "expected a value, found '='"},
        {"object A: B\n  L = (\n    1\nend\n", "line 5, column 1" + a + ", property 'L[1]'",
         "the list is missing its closing ')'"},
        {"object A: B\n  C = <\n    thing\n    end>\nend\n", "line 3, column 5" + a + ", property 'C'",
         "expected 'item' or '>' in the collection, found 'thing'"},
        {"object A: B\n  C = <\n    item [x]\n    end>\nend\n", "line 3, column 11" + a + ", property 'C[0]'",
         "expected the item's order number in '[ ]', found 'x'"},
        {"object A: B\n  C = <\n    item\n      W = 1\n    item\n    end>\nend\n",
         "line 5, column 9" + a + ", property 'C[0].item'", "expected '=' after property name 'item', found end of line"},
        {"object A: B\n  C = <\n    item\n    end\n    item\n      W = #55357\n    end>\nend\n",
         "line 6, column 11" + a + ", property 'C[1].W'",
         "character code #55357 is half of a surrogate pair without its low half"},
        {"object A: B\n  C = <\n    item\n      L = (\n        'x' 'y'\n        ])\n    end>\nend\n",
         "line 6, column 9" + a + ", property 'C[0].L[2]'", "expected a value, found ']'"},
        {"object A: B\n  C = <\n    item\n    end x\n  >\nend\n", "line 4, column 9" + a + ", property 'C[0]'",
         "unexpected 'x' after the 'end' of a collection item"},
        {"inherited A: B\n  inline F: TF\n    object TLabel [2]\n      Caption = #56832\n    end\n  end\nend\n",
         "line 4, column 17, object 'A.F.TLabel', property 'Caption'",
         "character code #56832 is half of a surrogate pair without its high half"},
        {"object A: B\n  inherited C: D\n    X 1\n  end\nend\n", "line 3, column 7, object 'A.C', property 'X'",
         "expected '=' after property name 'X', found number 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        // The comparison is of the entire message, not a part of it. Text that is wrongly accepted
        // fails here too, as ErrorOf then returns its "(no exception)".
        EXPECT_EQ(ErrorOf(c.Text), "Window description, " + c.Place + ": " + c.Problem);
    }
}

// Text that is not UTF-8 and has no byte order mark is in a code page:
// 1252 unless told otherwise; characters as themselves make a one-byte
// string there, as they are one in that code page.
TEST(FormParser, ReadsTextThatIsNotUtf8InTheCodePage) {
    // `Text` holds raw bytes in the code page `CodePage`, while `Caption` is the expected value
    // after conversion to UTF-8. Each number has to be one FindSingleByteCodePage knows, as its
    // result is dereferenced below.
    struct Case {
        const char* Name;
        std::string Text;
        int CodePage;
        std::string Caption;  // UTF-8
        StringType Type;
    };
    // The same kind of byte reads differently by code page: 0x80 is the euro sign in 1252, while
    // CF F0 E8 are three Cyrillic letters in 1251. 1089 is a Cyrillic letter that 1252 lacks, so
    // that string becomes wide although its é is written as itself. With the byte order mark, C3
    // A9 is one é and not two characters of 1251, whatever code page is passed. In the last case
    // only the name has bytes beyond ASCII.
    const std::vector<Case> cases = {
        {"code page 1252", "object A: B\n  Caption = 'Caf\xE9 \x80'\nend\n", 1252, "Caf\xC3\xA9 \xE2\x82\xAC",
         StringType::Ansi},
        {"code page 1251", "object A: B\n  Caption = '\xCF\xF0\xE8'\nend\n", 1251, "\xD0\x9F\xD1\x80\xD0\xB8",
         StringType::Ansi},
        {"a code beyond the code page makes it wide", "object A: B\n  Caption = 'Caf\xE9'#1089\nend\n", 1252,
         "Caf\xC3\xA9\xD1\x81", StringType::Wide},
        {"a UTF-8 text with a byte order mark stays UTF-8", "\xEF\xBB\xBFobject A: B\n  Caption = 'Caf\xC3\xA9'\nend\n",
         1251, "Caf\xC3\xA9", StringType::Utf8},
        {"names in the code page", "object \xC8\xEC\xFF: B\n  Caption = 'x'\nend\n", 1251, "x", StringType::Ansi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TFormObject object = ParseFormDescription(c.Text, *FindSingleByteCodePage(c.CodePage));
        ASSERT_EQ(object.Properties.size(), 1u);
        EXPECT_EQ(object.Properties[0].Value.Text, c.Caption);
        EXPECT_EQ(static_cast<int>(object.Properties[0].Value.StringType), static_cast<int>(c.Type));
    }
    // The table compares captions only, so the converted name is checked here: C8 EC FF in 1251
    // are three Cyrillic letters, each two bytes long in UTF-8.
    EXPECT_EQ(ParseFormDescription("object \xC8\xEC\xFF: B\nend\n", *FindSingleByteCodePage(1251)).Name,
              "\xD0\x98\xD0\xBC\xD1\x8F");
}

TEST(FormParser, RejectsAbsurdNestingInsteadOfExhaustingTheStack) {
    std::string text;
    // No object is closed, so the text is also missing every 'end'. The depth has to be checked on
    // the way down, before the parser gets to the end of the text and could report that instead.
    for (int depth = 0; depth < 5000; ++depth) text += "object A: B\n";
    const std::string message = ErrorOf(text);
    EXPECT_EQ(message.rfind("Window description, line 102, column 1, object 'A.A.A", 0), 0u) << message;
    EXPECT_NE(message.find("': objects, lists and collections are nested more than 100 deep"), std::string::npos)
        << message;
}

// Every object, property and set element is a node of the tree however few
// bytes spell it: their number bounds the tree's memory, not the size.
// Every object, property, set element, list value and collection item is a
// node of the tree however few bytes spell it: their number bounds the
// tree's memory, not the size.
TEST(FormParser, ReadsAsManyItemsAsTheLimitAndRefusesOneMore) {
    // The places and the message below are written out for 100000 items. If the limit changes,
    // this stops the test here, before the table fails with numbers that no longer fit.
    ASSERT_EQ(MaxDescriptionItems, 100000u);
    const std::size_t max = MaxDescriptionItems;
    const auto repeated = [](const std::string& part, std::size_t times) {
        std::string text;
        for (std::size_t i = 0; i < times; ++i) text += part;
        return text;
    };
    // `Text` builds a description with exactly the given number of items, so one function serves
    // both the largest accepted text and the first refused one.
    struct Case {
        const char* Name;
        std::function<std::string(std::size_t)> Text;  // `count` items, the root and the property included
        std::string Place;                              // of item `max` + 1
    };
    const std::vector<Case> cases = {
        {"properties", [&](std::size_t n) { return "object A: B\n" + repeated("A=1\n", n - 1) + "end\n"; },
         "line 100001, column 1, object 'A'"},
        {"objects", [&](std::size_t n) { return "object A: B\n" + repeated("object C: D\nend\n", n - 1) + "end\n"; },
         "line 200000, column 1, object 'A'"},
        {"set elements", [&](std::size_t n) { return "object A: B\nS = [e" + repeated(", e", n - 3) + "]\nend\n"; },
         "line 2, column 300000, object 'A', property 'S'"},
        {"list values", [&](std::size_t n) { return "object A: B\nL = (" + repeated(" 1", n - 2) + ")\nend\n"; },
         "line 2, column 200003, object 'A', property 'L[99998]'"},
        {"collection items",
         [&](std::size_t n) { return "object A: B\nC = <\n" + repeated("item\nend\n", n - 2) + ">\nend\n"; },
         "line 199999, column 1, object 'A', property 'C'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Exactly the limit has to pass. Together with the next check this fixes the boundary from
        // both sides, so a count that is off by one fails one of them.
        EXPECT_NO_THROW(ParseFormDescription(c.Text(max)));
        EXPECT_EQ(ErrorOf(c.Text(max + 1)),
                  "Window description, " + c.Place +
                      ": more than 100000 objects, properties, set elements, list values and collection items, the "
                      "most a description may hold");
    }
}

// Lists and collections nest toward the depth limit as objects do.
TEST(FormParser, RefusesListsAndCollectionsNestedPastTheDepthLimit) {
    // Puts `depth` openings before a single innermost value and as many closings after it. The
    // text is well formed at any depth, which leaves the depth as the only reason to refuse it.
    const auto nested = [](const std::string& open, const std::string& close, int depth) {
        std::string text = "object A: B\n  X = ";
        for (int i = 0; i < depth; ++i) text += open;
        text += "1";
        for (int i = 0; i < depth; ++i) text += close;
        return text + "\nend\n";
    };
    EXPECT_NO_THROW(ParseFormDescription(nested("(", ")", 100)));
    // The value starts at column 7, so the 101st parenthesis is at 7 + 100 = 107. The error is
    // placed at the opening that goes too deep, not at the innermost value.
    EXPECT_NE(ErrorOf(nested("(", ")", 101)).find("column 107, object 'A', property 'X[0][0]"), std::string::npos);
    EXPECT_NE(ErrorOf(nested("(", ")", 101)).find(": objects, lists and collections are nested more than 100 deep"),
              std::string::npos);
    // A collection and the item in it count as one level together, since 100 of them are accepted
    // inside the root. Each opening contains a line break, so the check that follows looks at the
    // message alone and not at a column.
    EXPECT_NO_THROW(ParseFormDescription(nested("<item\nY = ", "\nend>", 100)));
    EXPECT_NE(ErrorOf(nested("<item\nY = ", "\nend>", 101)).find("nested more than 100 deep"), std::string::npos);
}

// The text may be five times as long as the binary form: what the text
// writer writes from a stream within its limit reads back.
TEST(FormParser, RefusesATextLongerThanADescriptionsTextMayBe) {
    // 83886080 bytes, written out here and not taken from the limits header, so a changed limit
    // shows up as a failure.
    const std::size_t limit = 5 * 16 * 1024 * 1024;
    std::string text = "object A: B\n  X = 'padding'\nend\n";
    // Blank lines after the final 'end' are allowed, so they bring the text to an exact size
    // without adding items or string data that could meet another limit first.
    text.resize(limit, '\n');
    EXPECT_NO_THROW(ParseFormDescription(text)) << "a description just at the limit";
    text.push_back('\n');
    // This message names no line or column, unlike those for malformed text: it is the size of the
    // whole text that is refused, and one byte too many is enough.
    EXPECT_EQ(ErrorOf(text),
              "Window description: 83886081 bytes is larger than the 83886080 bytes a description's text may have");
}

// Each binary block once reserved room for half the text after it, and kept
// it: many small blocks in a long text made memory grow with the square.
TEST(FormParser, ABinaryBlockKeepsRoomForItsOwnBytesOnly) {
    std::string text = "object A: B\n  D = {0102}\n";
    // The line breaks stand for the long text after a small block. Room for half of it would be
    // more than 50000 bytes for a value of 2.
    text += std::string(100000, '\n');
    text += "end\n";
    const TFormObject object = ParseFormDescription(text);
    ASSERT_EQ(object.Properties.size(), 1u);
    EXPECT_EQ(object.Properties[0].Value.Bytes, (std::vector<std::uint8_t>{1, 2}));
    // The comparison of contents above can't see spare room, so the capacity is checked too. The
    // bound of 16 leaves some slack for how a vector grows but is far below anything that follows
    // the length of the text.
    EXPECT_LE(object.Properties[0].Value.Bytes.capacity(), 16u);
}

}  // namespace
