// The binary form of a window description: what the writer emits byte for
// byte, the round trip through both forms, and the place and problem the
// reader names for every kind of broken stream.
#include "FormError.h"
#include "FormLimits.h"
#include "FormParser.h"
#include "FormStreamReader.h"
#include "FormStreamWriter.h"
#include "FormTextWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

std::string U8(unsigned value) { return std::string(1, static_cast<char>(value)); }

std::string Le(std::uint64_t value, int size) {
    std::string bytes;
    for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i));
    return bytes;
}

// A short string: a length byte, then the bytes.
std::string Short(const std::string& text) { return U8(static_cast<unsigned>(text.size())) + text; }

std::string Signature() { return "TPF0"; }
std::string End() { return U8(0); }

// One component: class and object name, properties (name, value bytes), an
// end mark, the children, an end mark.
std::string Component(const std::string& className, const std::string& name,
                      const std::vector<std::pair<std::string, std::string>>& properties,
                      const std::string& children = "") {
    std::string bytes = Short(className) + Short(name);
    for (const auto& [property, value] : properties) bytes += Short(property) + value;
    return bytes + End() + children + End();
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// A form of one property, as text and as the writer's bytes.
std::string TextOf(const std::string& name, const std::string& value) {
    return Lines({"object A: TA", "  " + name + " = " + value, "end"});
}
std::string StreamOf(const std::string& name, const std::string& valueBytes) {
    return Signature() + Component("TA", "A", {{name, valueBytes}});
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << "cannot read " << path;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : bytes) hex += std::string{' ', digits[c >> 4], digits[c & 15]};
    return hex;
}

std::string TextToStream(const std::string& text) { return WriteFormStream(ParseFormDescription(text)); }
std::string StreamToText(const std::string& stream) { return WriteFormText(ReadFormStream(stream)); }

const std::string kLong7Bit(300, 'x');
const std::string kLongest7Bit(255, 'y');

std::string Repeated(const std::string& part, std::size_t times) {
    std::string text;
    text.reserve(part.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += part;
    return text;
}

// UTF-16LE units.
std::string Units(const std::vector<unsigned>& units) {
    std::string bytes;
    for (unsigned unit : units) bytes += Le(unit, 2);
    return bytes;
}

// ------------------------------------------------------------------ byte-exact streams

struct ExactCase {
    const char* Name;
    std::string Text;    // as the text writer writes it
    std::string Stream;  // what the writer must emit for it
};

std::vector<ExactCase> ExactCases() {
    return {
        {"an empty form", Lines({"object Form1: TForm1", "end"}), Signature() + Component("TForm1", "Form1", {})},
        {"int8 low", TextOf("X", "-128"), StreamOf("X", U8(2) + U8(0x80))},
        {"int8 high", TextOf("X", "127"), StreamOf("X", U8(2) + U8(0x7F))},
        {"int16 above int8", TextOf("X", "128"), StreamOf("X", U8(3) + Le(128, 2))},
        {"int16 low", TextOf("X", "-32768"), StreamOf("X", U8(3) + Le(0x8000, 2))},
        {"int32 above int16", TextOf("X", "32768"), StreamOf("X", U8(4) + Le(32768, 4))},
        {"int32 below int16", TextOf("X", "-32769"), StreamOf("X", U8(4) + Le(0xFFFF7FFF, 4))},
        {"int32 high", TextOf("X", "2147483647"), StreamOf("X", U8(4) + Le(0x7FFFFFFF, 4))},
        {"int64 above int32", TextOf("X", "2147483648"), StreamOf("X", U8(19) + Le(0x80000000, 8))},
        {"int64 low", TextOf("X", "-9223372036854775808"), StreamOf("X", U8(19) + Le(0x8000000000000000, 8))},
        {"string", TextOf("Caption", "'Form1'"), StreamOf("Caption", U8(6) + Short("Form1"))},
        {"empty string", TextOf("Caption", "''"), StreamOf("Caption", U8(6) + Short(""))},
        {"string with quote and control codes", TextOf("Hint", "'It''s'#13#10'ok'#9"),
         StreamOf("Hint", U8(6) + Short("It's\r\nok\t"))},
        {"255 7-bit bytes stay a string", TextOf("Hint", "'" + kLongest7Bit + "'"),
         StreamOf("Hint", U8(6) + Short(kLongest7Bit))},
        {"long string above 255 bytes", TextOf("Hint", "'" + kLong7Bit + "'"),
         StreamOf("Hint", U8(12) + Le(300, 4) + kLong7Bit)},
        {"256 7-bit bytes are a long string", TextOf("Hint", "'" + std::string(256, 'z') + "'"),
         StreamOf("Hint", U8(12) + Le(256, 4) + std::string(256, 'z'))},
        // A one-byte string's length counts code page 1252 bytes, not the UTF-8 the tree holds.
        {"255 code page 1252 bytes stay a string", TextOf("Hint", Repeated("#233", 255)),
         StreamOf("Hint", U8(6) + Short(std::string(255, '\xE9')))},
        {"256 code page 1252 bytes are a long string", TextOf("Hint", Repeated("#8364", 256)),
         StreamOf("Hint", U8(12) + Le(256, 4) + std::string(256, '\x80'))},
        {"one-byte string beyond 7-bit ASCII", TextOf("Caption", "'Caf'#233"),
         StreamOf("Caption", U8(6) + Short("Caf\xE9"))},
        {"code page 1252 bytes that are not Latin-1", TextOf("Caption", "#8364#8230#376'!'"),
         StreamOf("Caption", U8(6) + Short("\x80\x85\x9F!"))},
        {"bytes code page 1252 leaves undefined", TextOf("Caption", "#129#141#143#144#157"),
         StreamOf("Caption", U8(6) + Short("\x81\x8D\x8F\x90\x9D"))},
        {"long one-byte string", TextOf("Hint", "'" + kLong7Bit + "'#255"),
         StreamOf("Hint", U8(12) + Le(301, 4) + kLong7Bit + "\xFF")},
        {"wide string", TextOf("Caption", "#1055#1088#1080'!'"),
         StreamOf("Caption", U8(18) + Le(4, 4) + Units({1055, 1088, 1080, '!'}))},
        {"wide string with a surrogate pair and a code page 1252 character", TextOf("Caption", "#55357#56832#233"),
         StreamOf("Caption", U8(18) + Le(3, 4) + Units({0xD83D, 0xDE00, 233}))},
        {"UTF-8 string", TextOf("Caption", "'caf\xC3\xA9 \xF0\x9F\x98\x80'"),
         StreamOf("Caption", U8(20) + Le(10, 4) + "caf\xC3\xA9 \xF0\x9F\x98\x80")},
        {"UTF-8 string holding only code page 1252 characters", TextOf("Caption", "'caf\xC3\xA9'"),
         StreamOf("Caption", U8(20) + Le(5, 4) + "caf\xC3\xA9")},
        {"UTF-8 string with codes", TextOf("Caption", "'\xC3\xA9'#13#10'\xE2\x82\xAC'"),
         StreamOf("Caption", U8(20) + Le(7, 4) + "\xC3\xA9\r\n\xE2\x82\xAC")},
        {"identifier", TextOf("Color", "clBtnFace"), StreamOf("Color", U8(7) + Short("clBtnFace"))},
        {"dotted property and identifier", TextOf("Font.Charset", "DEFAULT_CHARSET"),
         StreamOf("Font.Charset", U8(7) + Short("DEFAULT_CHARSET"))},
        {"True", TextOf("AutoSize", "True"), StreamOf("AutoSize", U8(9))},
        {"False", TextOf("OldCreateOrder", "False"), StreamOf("OldCreateOrder", U8(8))},
        {"nil", TextOf("PopupMenu", "nil"), StreamOf("PopupMenu", U8(13))},
        {"lower-case true is a name", TextOf("X", "true"), StreamOf("X", U8(7) + Short("true"))},
        {"empty set", TextOf("Font.Style", "[]"), StreamOf("Font.Style", U8(11) + End())},
        {"set", TextOf("Font.Style", "[fsBold, fsItalic]"),
         StreamOf("Font.Style", U8(11) + Short("fsBold") + Short("fsItalic") + End())},
        {"empty binary", TextOf("D", "{}"), StreamOf("D", U8(10) + Le(0, 4))},
        {"binary", Lines({"object A: TA", "  D = {", "    07544269746D6170FF00}", "end"}),
         StreamOf("D", U8(10) + Le(10, 4) + "\x07TBitmap\xFF"s + U8(0))},
        // Lists: values of any kind, one a line, the ')' after the last.
        {"lists", Lines({"object A: TA", "  Lines.Strings = (", "    'First line'", "    'It''s the second')",
                         "  DesignSize = (", "    1058", "    591)", "  Empty = ()", "  Mixed = (", "    1.5s",
                         "    clRed", "    [a, b]", "    {", "      00FF}", "    (", "      1", "      True))", "end"}),
         Signature() +
             Component("TA", "A",
                       {{"Lines.Strings", U8(1) + U8(6) + Short("First line") + U8(6) + Short("It's the second") + End()},
                        {"DesignSize", U8(1) + U8(3) + Le(1058, 2) + U8(3) + Le(591, 2) + End()},
                        {"Empty", U8(1) + End()},
                        {"Mixed", U8(1) + U8(15) + Le(0x3FC00000, 4) + U8(7) + Short("clRed") + U8(11) + Short("a") +
                                      Short("b") + End() + U8(10) + Le(2, 4) + "\x00\xFF"s + U8(1) + U8(2) + U8(1) +
                                      U8(9) + End() + End()}})},
        // Collections: items with properties, an order number where the binary form has one.
        {"collections", Lines({"object A: TA", "  Panels = <", "    item", "      Width = 210", "    end",
                               "    item [3]", "      Text = 'Ready'", "      Value = Null", "      Sub = <>", "    end>",
                               "  Parameters = <>", "end"}),
         Signature() + Component("TA", "A",
                                 {{"Panels", U8(14) + U8(1) + Short("Width") + U8(3) + Le(210, 2) + End() + U8(2) +
                                                 U8(3) + U8(1) + Short("Text") + U8(6) + Short("Ready") +
                                                 Short("Value") + U8(0) + Short("Sub") + U8(14) + End() + End() +
                                                 End()},
                                  {"Parameters", U8(14) + End()}})},
        {"Null", TextOf("Value", "Null"), StreamOf("Value", U8(0))},
        // Component flags: inherited, inline, a child position; unnamed objects.
        {"inherited, inline, child positions, unnamed objects",
         Lines({"inherited Dialog: TDialog", "  inherited Body: TPanel", "    inline Frame1: TListFrame [2]", "    end",
                "  end", "  object TReportLabel", "  end", "  object Label2: TLabel [1]", "  end",
                "  object TShape [-200]", "  end", "end"}),
         Signature() + U8(0xF1) +
             Component("TDialog", "Dialog", {},
                       U8(0xF1) + Component("TPanel", "Body", {}, U8(0xF6) + U8(2) + U8(2) + Component("TListFrame", "Frame1", {})) +
                           Component("TReportLabel", "", {}) + U8(0xF2) + U8(2) + U8(1) + Component("TLabel", "Label2", {}) +
                           U8(0xF2) + U8(3) + Le(static_cast<std::uint64_t>(-200), 2) + Component("TShape", "", {}))},
        {"names beyond ASCII", Lines({"object \xD0\xA4\xD0\xBE\xD1\x80\xD0\xBC\xD0\xB0: TForm1",
                                      "  \xC3\x9C" "bersicht = \xD0\xBA\xD1\x80\xD0\xB0\xD1\x81\xD0\xBD\xD1\x8B\xD0\xB9",
                                      "  object Kn\xC3\xB6pfchen: TButton", "  end", "end"}),
         Signature() + Component("TForm1", "\xD0\xA4\xD0\xBE\xD1\x80\xD0\xBC\xD0\xB0",
                                 {{"\xC3\x9C" "bersicht", U8(7) + Short("\xD0\xBA\xD1\x80\xD0\xB0\xD1\x81\xD0\xBD\xD1\x8B\xD0\xB9")}},
                                 Component("TButton", "Kn\xC3\xB6pfchen", {}))},
        // Floats: each type its own spelling (FormFloat.h), every one back bit for bit.
        {"extended 100", TextOf("Max", "100.000000000000000000"),
         StreamOf("Max", U8(5) + Le(0xC800000000000000, 8) + Le(0x4005, 2))},
        {"extended one half", TextOf("X", "0.500000000000000000"),
         StreamOf("X", U8(5) + Le(0x8000000000000000, 8) + Le(0x3FFE, 2))},
        {"negative extended", TextOf("X", "-2.250000000000000000"),
         StreamOf("X", U8(5) + Le(0x9000000000000000, 8) + Le(0xC000, 2))},
        {"a date as real files store it, an extended float", TextOf("Date", "44991.000000000000000000"),
         StreamOf("Date", U8(5) + Le(0xAFBF000000000000, 8) + Le(0x400E, 2))},
        {"extended too large for 18 decimals", TextOf("X", "1E+300"), StreamOf("X", U8(5) + Le(0xBF21E44003ACDD2Dull, 8) + Le(0x43E3, 2))},
        {"extended infinity", TextOf("X", "$7FFF8000000000000000x"),
         StreamOf("X", U8(5) + Le(0x8000000000000000, 8) + Le(0x7FFF, 2))},
        {"extended NaN", TextOf("X", "$FFFFC000000000000001x"),
         StreamOf("X", U8(5) + Le(0xC000000000000001, 8) + Le(0xFFFF, 2))},
        {"extended unnormal", TextOf("X", "$40001234567812345678x"),
         StreamOf("X", U8(5) + Le(0x1234567812345678, 8) + Le(0x4000, 2))},
        {"single", TextOf("X", "1.5s"), StreamOf("X", U8(15) + Le(0x3FC00000, 4))},
        {"single NaN", TextOf("X", "$7FC00000s"), StreamOf("X", U8(15) + Le(0x7FC00000, 4))},
        {"double", TextOf("X", "0.1r"), StreamOf("X", U8(21) + Le(0x3FB999999999999A, 8))},
        {"negative zero double", TextOf("X", "-0r"), StreamOf("X", U8(21) + Le(0x8000000000000000, 8))},
        {"date", TextOf("X", "44991.5t"), StreamOf("X", U8(17) + Le(0x40E5F7F000000000, 8))},
        {"currency", TextOf("X", "12.3456c"), StreamOf("X", U8(16) + Le(123456, 8))},
        {"negative currency", TextOf("X", "-0.5c"), StreamOf("X", U8(16) + Le(static_cast<std::uint64_t>(-5000), 8))},
        {"whole currency", TextOf("X", "3.0c"), StreamOf("X", U8(16) + Le(30000, 8))},
        {"lowest currency", TextOf("X", "-922337203685477.5808c"), StreamOf("X", U8(16) + Le(0x8000000000000000, 8))},
        {"children, nested",
         Lines({"object Form1: TForm1", "  Left = 1", "  object Panel1: TPanel", "    object Button1: TButton",
                "      Caption = 'Go'", "    end", "  end", "  object Image1: TImage", "  end", "end"}),
         Signature() + Component("TForm1", "Form1", {{"Left", U8(2) + U8(1)}},
                                 Component("TPanel", "Panel1", {},
                                           Component("TButton", "Button1", {{"Caption", U8(6) + Short("Go")}})) +
                                     Component("TImage", "Image1", {}))},
    };
}

TEST(FormStream, TheWriterEmitsExactlyTheseBytesAndTheReaderReadsThemBack) {
    for (const ExactCase& c : ExactCases()) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Hex(TextToStream(c.Text)), Hex(c.Stream));
        EXPECT_EQ(StreamToText(c.Stream), c.Text);
    }
}

// ------------------------------------------------------------------ round trips

std::string ResourceText(const std::string& path) { return ReadFile(path); }

struct RoundTripCase {
    std::string Name;
    std::string Text;
};

std::vector<RoundTripCase> RoundTripCases() {
    std::vector<RoundTripCase> cases;
    for (const ExactCase& c : ExactCases()) cases.push_back({c.Name, c.Text});
    cases.push_back({"every value type in one form",
                     Lines({"object Values: TValues", "  Small = -11", "  Medium = 1000", "  Large = -100000",
                            "  Huge = 9223372036854775807", "  Short = 'MS Sans Serif'",
                            "  Long = '" + kLong7Bit + "'", "  Utf8 = 'Gr\xC3\xBC\xC3\x9F" "e'",
                            "  Ansi = 'Gr'#252#223'e'", "  Wide = #1043#1088#1102#1089",
                            "  Name = clWindowText", "  Yes = True", "  No = False", "  None = nil",
                            "  Style = [fsBold]", "  Empty = []", "  Data = {", "    00FF}", "end"})});
    cases.push_back({"the program's description", ResourceText(std::string(QUENSTREL_RESOURCES_DIR) + "/Quenstrel0.form")});
    cases.push_back({"the demo form", ResourceText(std::string(QUENSTREL_LAYER_DIR) + "/DemoForm.form")});
    cases.push_back({"the broken demo form", ResourceText(std::string(QUENSTREL_LAYER_DIR) + "/BrokenDemoForm.form")});
    return cases;
}

TEST(FormStream, TextToBinaryToTextAndBinaryToTextToBinaryAreExact) {
    for (const RoundTripCase& c : RoundTripCases()) {
        SCOPED_TRACE(c.Name);
        ASSERT_FALSE(c.Text.empty());
        const std::string stream = TextToStream(c.Text);
        ASSERT_TRUE(IsFormStream(stream));
        const std::string text = StreamToText(stream);
        EXPECT_TRUE(text == c.Text) << "text -> binary -> text differs:\n" << text.substr(0, 2000);
        EXPECT_TRUE(TextToStream(text) == stream) << "binary -> text -> binary differs";
    }
}

// What the writer does not emit, the reader still takes: other integer
// widths than the smallest, names as identifiers, wide strings.
TEST(FormStream, ReadsEveryEncodingOfAValueToTheSameTree) {
    struct Case {
        const char* Name;
        std::string ValueBytes;
        std::string Text;  // the value as the text writer writes it
    };
    const std::vector<Case> cases = {
        {"int64 holding a small value", U8(19) + Le(static_cast<std::uint64_t>(-11), 8), "-11"},
        {"int32 holding a small value", U8(4) + Le(5, 4), "5"},
        {"long string holding a short one", U8(12) + Le(2, 4) + "ab", "'ab'"},
        {"UTF-8 string holding 7-bit text", U8(20) + Le(2, 4) + "ab", "'ab'"},
        {"True spelt as an identifier", U8(7) + Short("True"), "True"},
        {"wide string of code page 1252 characters", U8(18) + Le(4, 4) + "c\0a\0f\0\xE9\0"s, "'caf'#233"},
        {"wide string of 7-bit characters", U8(18) + Le(2, 4) + "a\0b\0"s, "'ab'"},
        {"long string of 5 bytes", U8(12) + Le(5, 4) + "Caf\xE9\x80", "'Caf'#233#8364"},
        {"wide string with a surrogate pair", U8(18) + Le(3, 4) + "=\xD8\x00\xDE!\0"s, "#55357#56832'!'"},
        {"empty wide string", U8(18) + Le(0, 4), "''"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(StreamToText(StreamOf("X", c.ValueBytes)), TextOf("X", c.Text));
    }
}

TEST(FormStream, PlacesInTheTreeAreByteOffsets) {
    const std::string stream = TextToStream(Lines({"object A: TA", "  Left = 1", "  object B: TB", "  end", "end"}));
    const TFormObject tree = ReadFormStream(stream);
    EXPECT_EQ(tree.Places, TFormPlaces::ByteOffsets);
    EXPECT_EQ(tree.Line, 4);
    ASSERT_EQ(tree.Properties.size(), 1u);
    EXPECT_EQ(tree.Properties[0].Line, 9);        // the name's length byte
    EXPECT_EQ(tree.Properties[0].Value.Line, 14);  // the type byte
    ASSERT_EQ(tree.Children.size(), 1u);
    EXPECT_EQ(tree.Children[0].Line, 17);
}

TEST(FormStream, TheWriterRefusesNamesLongerThanAShortString) {
    const std::string longName(256, 'n');
    try {
        TextToStream(TextOf("X", longName));
        ADD_FAILURE() << "no exception";
    } catch (const TFormError& e) {
        EXPECT_NE(e.Message().find("Window description, line 2: '" + std::string(32, 'n') +
                                   "...' is 256 bytes long, more than the 255 a name may have in the binary form"),
                  std::string::npos)
            << e.Message();
    }
    EXPECT_NO_THROW(TextToStream(TextOf("X", std::string(255, 'n'))));
}

// ------------------------------------------------------------------ broken streams

std::string ErrorOf(const std::string& stream) {
    try {
        ReadFormStream(stream);
    } catch (const TFormError& e) {
        return e.Message();
    }
    return "(no exception)";
}

// Offsets:  0 TPF0 | 4 class TA | 7 name A | 9 Left | 14 int8 5 | 16 end of A's properties
//          17 class TB | 20 name B | 22 S | 24 string 'hi' | 28 end of B's properties
//          29 end of B's components | 30 end of A's components
const std::string kSmall = Signature() + Component("TA", "A", {{"Left", U8(2) + U8(5)}},
                                                    Component("TB", "B", {{"S", U8(6) + Short("hi")}}));

TEST(FormStream, ReadsTheSmallStreamTheCutsAreMadeFrom) {
    ASSERT_EQ(kSmall.size(), 31u);
    EXPECT_EQ(StreamToText(kSmall),
              Lines({"object A: TA", "  Left = 5", "  object B: TB", "    S = 'hi'", "  end", "end"}));
}

TEST(FormStream, AStreamCutShortAtEveryFieldNamesTheFieldAndItsPlace) {
    struct Cut {
        std::size_t Length;
        int Place;
        const char* Problem;
    };
    const std::vector<Cut> cuts = {
        {0, 0, "not a binary form stream: it does not start with the signature TPF0"},
        {3, 0, "not a binary form stream: it does not start with the signature TPF0"},
        {4, 4, "the stream ends inside the class name of a component"},
        {6, 4, "the class name of a component is 2 bytes long, more than the 1 left"},
        {7, 7, "the stream ends inside the object name of a TA"},
        {9, 9, "the stream ends inside the properties of 'A'"},
        {12, 9, "a property name of 'A' is 4 bytes long, more than the 2 left"},
        {14, 14, "the stream ends inside the value of property 'A.Left'"},
        {15, 15, "the stream ends inside the 8-bit integer of property 'A.Left'"},
        {16, 16, "the stream ends inside the properties of 'A'"},
        {17, 17, "the stream ends inside the components of 'A'"},
        {19, 17, "the class name of a component in 'A' is 2 bytes long, more than the 1 left"},
        {20, 20, "the stream ends inside the object name of a TB in 'A'"},
        {22, 22, "the stream ends inside the properties of 'B'"},
        {24, 24, "the stream ends inside the value of property 'B.S'"},
        {25, 25, "the stream ends inside the string of property 'B.S'"},
        {27, 25, "the string of property 'B.S' is 2 bytes long, more than the 1 left"},
        {28, 28, "the stream ends inside the properties of 'B'"},
        {29, 29, "the stream ends inside the components of 'B'"},
        {30, 30, "the stream ends inside the components of 'A'"},
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE("cut to " + std::to_string(cut.Length) + " bytes");
        EXPECT_EQ(ErrorOf(kSmall.substr(0, cut.Length)),
                  "Window description, byte " + std::to_string(cut.Place) + ": " + cut.Problem);
    }
    // And wherever else it is cut, inside a value of any type included.
    const std::string everyType = TextToStream(RoundTripCases()[ExactCases().size()].Text);
    for (const std::string& stream : {kSmall, everyType})
        for (std::size_t length = 0; length < stream.size(); ++length) {
            SCOPED_TRACE("cut to " + std::to_string(length) + " of " + std::to_string(stream.size()) + " bytes");
            EXPECT_EQ(ErrorOf(stream.substr(0, length)).rfind("Window description, byte ", 0), 0u);
        }
}

std::string Nested(int depth) {
    std::string bytes = Signature();
    for (int i = 0; i < depth; ++i) bytes += Short("TA") + Short("A") + End();
    for (int i = 0; i < depth; ++i) bytes += End();
    return bytes;
}

TEST(FormStream, EveryBrokenStreamIsAnExceptionNamingThePlaceAndTheProblem) {
    struct Case {
        const char* Name;
        std::string Stream;
        int Place;
        std::string Problem;
    };
    const std::string left = ", more than the ";
    const std::vector<Case> cases = {
        {"the text form", "object A: TA\nend\n", 0,
         "not a binary form stream: it does not start with the signature TPF0"},
        {"unknown value type", StreamOf("Left", U8(22) + U8(1)), 14, "unknown value type 22 for property 'A.Left'"},
        {"value type 255", StreamOf("Left", U8(255)), 14, "unknown value type 255 for property 'A.Left'"},
        {"a list value of an unknown type", StreamOf("L", U8(1) + U8(2) + U8(1) + U8(99)), 14,
         "unknown value type 99 for property 'A.L[1]'"},
        {"an extended float cut short", StreamOf("X", U8(5) + "abc"), 12,
         "the stream ends inside the extended float of property 'A.X'"},
        {"a currency value cut short", StreamOf("X", U8(16) + "abc"), 12,
         "the stream ends inside the currency value of property 'A.X'"},
        {"a collection item without its list mark", StreamOf("C", U8(14) + U8(6) + Short("x")), 12,
         "the collection item 'A.C[0]' does not start with the list mark (value type 1) after its order: type 6"},
        {"a collection item's order without the list mark", StreamOf("C", U8(14) + U8(2) + U8(3) + U8(6)), 14,
         "the collection item 'A.C[0]' does not start with the list mark (value type 1) after its order: type 6"},
        {"a collection cut short", StreamOf("C", U8(14) + U8(1)).substr(0, 13), 13,
         "the stream ends inside the properties of the collection item 'A.C[0]'"},
        {"binary length past the end", StreamOf("D", U8(10) + Le(0xFFFFFFFF, 4) + "ab"), 12,
         "the binary value of property 'A.D' is 4294967295 bytes long" + left + "4 left"},
        {"binary length cut short", StreamOf("D", U8(10) + U8(1)).substr(0, 14), 12,
         "the stream ends inside the binary value of property 'A.D'"},
        {"long string length past the end", StreamOf("S", U8(12) + Le(6, 4) + "abc"), 12,
         "the long string of property 'A.S' is 6 bytes long" + left + "5 left"},
        {"UTF-8 string length past the end", StreamOf("S", U8(20) + Le(1000, 4)), 12,
         "the UTF-8 string of property 'A.S' is 1000 bytes long" + left + "2 left"},
        {"wide string count past the end", StreamOf("S", U8(18) + Le(0x80000000, 4) + "a\0"s), 12,
         "the wide string of property 'A.S' holds 2147483648 UTF-16 units" + left + "4 bytes left can hold"},
        // At the boundary: the count is checked against every byte left, the two end marks included.
        {"wide string one unit more than the bytes left", StreamOf("S", U8(18) + Le(4, 4) + "a\0b\0"s), 12,
         "the wide string of property 'A.S' holds 4 UTF-16 units" + left + "6 bytes left can hold"},
        {"wide string one unit more than an odd number of bytes left",
         StreamOf("S", U8(18) + Le(4, 4) + "a\0b\0\0"s), 12,
         "the wide string of property 'A.S' holds 4 UTF-16 units" + left + "7 bytes left can hold"},
        {"wide string that fits exactly, eating the end marks", StreamOf("S", U8(18) + Le(3, 4) + "a\0b\0"s), 22,
         "the stream ends inside the properties of 'A'"},
        {"wide string that fits an odd number of bytes left", StreamOf("S", U8(18) + Le(3, 4) + "a\0b\0\0"s), 23,
         "the stream ends inside the components of 'A'"},
        {"UTF-8 string with a code page 1252 byte", StreamOf("S", U8(20) + Le(4, 4) + "Caf\xE9"), 19,
         "the UTF-8 string of property 'A.S' is not UTF-8: byte 0xE9 starts no valid character"},
        {"UTF-8 string with a lone continuation byte", StreamOf("S", U8(20) + Le(2, 4) + "a\x80"), 17,
         "the UTF-8 string of property 'A.S' is not UTF-8: byte 0x80 starts no valid character"},
        {"UTF-8 string with a sequence cut short", StreamOf("S", U8(20) + Le(3, 4) + "\xE2\x82!"), 16,
         "the UTF-8 string of property 'A.S' is not UTF-8: byte 0xE2 starts no valid character"},
        {"UTF-8 string with an overlong character", StreamOf("S", U8(20) + Le(2, 4) + "\xC0\x80"), 16,
         "the UTF-8 string of property 'A.S' is not UTF-8: byte 0xC0 starts no valid character"},
        {"UTF-8 string with a surrogate", StreamOf("S", U8(20) + Le(4, 4) + "x\xED\xA0\x80"), 17,
         "the UTF-8 string of property 'A.S' is not UTF-8: byte 0xED starts no valid character"},
        {"UTF-8 string beyond U+10FFFF", StreamOf("S", U8(20) + Le(4, 4) + "\xF4\x90\x80\x80"), 16,
         "the UTF-8 string of property 'A.S' is not UTF-8: byte 0xF4 starts no valid character"},
        {"wide string with a lone high surrogate", StreamOf("S", U8(18) + Le(2, 4) + "=\xD8" "a\0"s), 16,
         "the wide string of property 'A.S' holds half of a surrogate pair without its other half"},
        {"wide string ending in a high surrogate", StreamOf("S", U8(18) + Le(1, 4) + "=\xD8"s), 16,
         "the wide string of property 'A.S' holds half of a surrogate pair without its other half"},
        {"wide string with a lone low surrogate", StreamOf("S", U8(18) + Le(1, 4) + "\x00\xDE"s), 16,
         "the wide string of property 'A.S' holds half of a surrogate pair without its other half"},
        {"set element past the end", StreamOf("Style", U8(11) + U8(9) + "fs"), 16,
         "an element of the set of property 'A.Style' is 9 bytes long" + left + "4 left"},
        {"nesting past the limit", Nested(102), 4 + 101 * 6, "objects, lists and collections are nested more than 100 deep"},
        {"lists nesting past the limit", StreamOf("L", std::string(101, '\x01') + std::string(101, '\0')), 111,
         "objects, lists and collections are nested more than 100 deep"},
        {"a flag beyond the three", Signature() + U8(0xF8) + Component("TA", "A", {}), 4,
         "a component has flags byte 0xF8, with a flag beyond inherited (1), child position (2) and inline (4)"},
        {"inherited and inline at once", Signature() + U8(0xF5) + Component("TA", "A", {}), 4,
         "a component is both inherited and inline (flags byte 0xF5), which the text form cannot spell"},
        {"a child position that is no integer", Signature() + U8(0xF2) + U8(6) + Short("x") + Component("TA", "A", {}),
         5, "the child position of a component is not an integer"},
        {"a resource header whose line ends were rewritten", "\xFF\x0D\x0A\x00" "A\0"s + "0\x10" + Le(8, 4) + kSmall, 1,
         "the resource header has the bytes 0D 0A where its type (0A 00, RCDATA) belongs: the file's line ends were "
         "rewritten, which damages a binary file"},
        {"a resource header of another type", "\xFF\x0E\x00" "A\0"s + "0\x10" + Le(31, 4) + kSmall, 1,
         "the resource header names resource type 14, not 10 (RCDATA)"},
        {"a resource header naming a number", "\xFF\x0A\x00\xFF\x01\x00"s + "0\x10" + Le(31, 4) + kSmall, 3,
         "the resource header names its resource by number, not by name as a form's is"},
        {"a resource header whose name has no end", "\xFF\x0A\x00" "ABC"s, 3,
         "the resource header has a name with no NUL at its end"},
        {"a resource header giving a size the stream has not", "\xFF\x0A\x00" "A\0"s + "0\x10" + Le(32, 4) + kSmall, 7,
         "the resource header gives the stream 32 bytes, but 31 follow it"},
        {"a resource header before no stream", "\xFF\x0A\x00" "A\0"s + "0\x10" + Le(4, 4) + "TPFX", 11,
         "not a binary form stream: it does not start with the signature TPF0"},
        {"bytes after the end", Signature() + Component("TA", "A", {}) + "xy", 11,
         "2 bytes follow the end of object 'A'"},
        {"a class name that is no name", Signature() + Component("1A", "A", {}), 4,
         "the class name of a component '1A' is not a name"},
        {"a dotted object name", Signature() + Component("TA", "A.B", {}), 7,
         "the object name of a TA 'A.B' is not a name"},
        {"a property name with a double dot", StreamOf("Font..Name", U8(9)), 9,
         "a property name of 'A' 'Font..Name' is not a name"},
        {"a property named like a keyword", StreamOf("End", U8(9)), 9,
         "a property of 'A' is named 'End', which the text form reads as a keyword"},
        {"a property named like the inherited keyword", StreamOf("Inherited", U8(9)), 9,
         "a property of 'A' is named 'Inherited', which the text form reads as a keyword"},
        {"an identifier with a space", StreamOf("Color", U8(7) + Short("cl Red")), 16,
         "the identifier of property 'A.Color' 'cl Red' is not a name"},
        {"a set element with a dot", StreamOf("Style", U8(11) + Short("fs.Bold") + End()), 16,
         "an element of the set of property 'A.Style' 'fs.Bold' is not a name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ErrorOf(c.Stream), "Window description, byte " + std::to_string(c.Place) + ": " + c.Problem);
    }
}

// Every object, property and set element is a node of the tree however few
// bytes spell it: their number bounds the tree's memory, not the size.
TEST(FormStream, ReadsAsManyItemsAsTheLimitAndRefusesOneMore) {
    ASSERT_EQ(MaxDescriptionItems, 100000u);
    const std::string root = Signature() + Short("TA") + Short("A");
    const std::string property = Short("B") + U8(8);   // B = False
    const std::string child = Component("TA", "C", {});
    const std::string setHead = root + Short("S") + U8(11);
    const std::string listHead = root + Short("L") + U8(1);
    const std::string collectionHead = root + Short("C") + U8(14);
    const std::size_t max = MaxDescriptionItems;
    struct Case {
        const char* Name;
        std::function<std::string(std::size_t)> Stream;  // `count` items, the root and the set's property included
        std::size_t LastPlace;                           // where item `max` + 1 starts
    };
    const std::vector<Case> cases = {
        {"properties", [&](std::size_t n) { return root + Repeated(property, n - 1) + End() + End(); },
         root.size() + property.size() * (max - 1)},
        {"objects", [&](std::size_t n) { return root + End() + Repeated(child, n - 1) + End(); },
         root.size() + 1 + child.size() * (max - 1)},
        {"set elements", [&](std::size_t n) { return setHead + Repeated(Short("e"), n - 2) + End() + End() + End(); },
         setHead.size() + 2 * (max - 2)},
        {"list values", [&](std::size_t n) { return listHead + Repeated(U8(8), n - 2) + End() + End() + End(); },
         listHead.size() + (max - 2)},
        {"collection items",
         [&](std::size_t n) { return collectionHead + Repeated(U8(1) + End(), n - 2) + End() + End() + End(); },
         collectionHead.size() + 2 * (max - 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_NO_THROW(ReadFormStream(c.Stream(max)));
        EXPECT_EQ(ErrorOf(c.Stream(max + 1)),
                  "Window description, byte " + std::to_string(c.LastPlace) +
                      ": more than 100000 objects, properties, set elements, list values and collection items, the most a "
                        "description may hold");
    }
}

TEST(FormStream, RefusesAStreamLongerThanADescriptionMayBe) {
    const std::size_t limit = 16 * 1024 * 1024;
    const std::string head = Signature() + Short("TA") + Short("A") + Short("D") + U8(10);
    std::string stream = head + Le(limit - head.size() - 4 - 2, 4);
    stream.resize(limit - 2, 'd');
    stream += End() + End();
    EXPECT_NO_THROW(ReadFormStream(stream)) << "a stream just at the limit";
    stream.push_back('\0');
    EXPECT_EQ(ErrorOf(stream), "Window description: 16777217 bytes is larger than the 16777216 bytes a description may have");
}

}  // namespace
