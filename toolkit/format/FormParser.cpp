/*
 * Reads the text form of a window description into a tree of TFormObject. ParseFormDescription
 * checks the length, decides between UTF-8 and the code page, runs a Parser, then settles the
 * string types over the finished tree. The Parser is a recursive descent with one token of
 * look-ahead over a Lexer; a binary block is the exception, read by the Lexer straight from the
 * characters. Both share one Context, which the Parser keeps up to date and the Lexer puts into
 * messages. The first problem throws TFormError, and nothing is recovered or returned in part.
 */
#include "FormParser.h"

#include "CodePage.h"
#include "FormError.h"
#include "FormFloat.h"
#include "FormLimits.h"
#include "FormNames.h"
#include "Unicode.h"

#include <array>
#include <cstdio>
#include <utility>

namespace {

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string DescribeCharacter(char c) {
    // Control characters, the space, DEL and bytes from 0x80 up would be unreadable in a message,
    // so they are given in hex.
    if (c > ' ' && c < 0x7F) return Quoted(std::string_view(&c, 1));
    char code[8];
    // The step through unsigned char keeps a byte such as 0xE9 from being sign-extended to
    // 0xFFFFFFE9 where char is signed.
    std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
    return std::string("byte ") + code;
}

// -1 for anything else; callers test the sign.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

enum class TokenKind {
    Identifier, Integer, Float, String,
    Equals, Colon, Comma, Plus, OpenBracket, CloseBracket, OpenBrace, OpenParen, CloseParen, Less, Greater,
    EndOfLine, EndOfText
};

struct Token {
    // The default doubles as the answer at the end of the text: Next returns such a token
    // untouched, as often as it is asked.
    TokenKind Kind = TokenKind::EndOfText;
    std::string Text;        // Identifier name, String contents, number as written
    long long Integer = 0;
    TFormFloatType FloatType = TFormFloatType::Extended;
    // Little-endian, FloatSize(FloatType) bytes; empty for the other kinds.
    std::vector<std::uint8_t> FloatBits;
    bool HasCharactersAsThemselves = false;  // String: beyond 7-bit ASCII inside the quotes
    // Where the token starts, both counted from 1. Columns count bytes, so a two-byte UTF-8
    // character takes two.
    int Line = 1;
    int Column = 1;
};

std::string Describe(const Token& token) {
    switch (token.Kind) {
    case TokenKind::Identifier: return Quoted(token.Text);
    case TokenKind::Integer: return "number " + token.Text;
    case TokenKind::Float: return "float " + token.Text;
    // The contents are left out, as a string may be very long.
    case TokenKind::String: return "a string";
    case TokenKind::Equals: return "'='";
    case TokenKind::Colon: return "':'";
    case TokenKind::Comma: return "','";
    case TokenKind::Plus: return "'+'";
    case TokenKind::OpenBracket: return "'['";
    case TokenKind::CloseBracket: return "']'";
    case TokenKind::OpenBrace: return "'{'";
    case TokenKind::OpenParen: return "'('";
    case TokenKind::CloseParen: return "')'";
    case TokenKind::Less: return "'<'";
    case TokenKind::Greater: return "'>'";
    case TokenKind::EndOfLine: return "end of line";
    case TokenKind::EndOfText: return "end of text";
    }
    return "token";
}

// Where the parser is, for messages: the object's path and the property's.
struct Context {
    std::vector<std::string> Objects;  // names (or classes of unnamed objects), outermost first
    std::string Property;              // dotted; list values and collection items by [index]

    // Gives, say, ", object 'Form1.Panel1', property 'Font.Name'", with its own leading comma, or
    // nothing while both parts are empty, so it can be appended to the position as it is.
    std::string Describe() const {
        std::string text;
        if (!Objects.empty()) {
            text += ", object '";
            for (std::size_t i = 0; i < Objects.size(); ++i) text += (i ? "." : "") + Objects[i];
            text += "'";
        }
        if (!Property.empty()) text += ", property '" + Property + "'";
        return text;
    }
};

// Splits the text into tokens; newlines are tokens because properties end
// at the end of their line. Characters beyond 7-bit ASCII are UTF-8, or in
// the code page where the text is not UTF-8.
class Lexer {
public:
    // Keeps a view of the text and a reference to the context, not copies; both must outlive the
    // lexer.
    Lexer(std::string_view text, const TCodePage* codePage, const Context& context)
        : text_(text), codePage_(codePage), context_(context) {
        // lineStart_ moves along with pos_, so that the first character after the mark is still
        // column 1.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = lineStart_ = 3;  // UTF-8 byte order mark
    }

    // The context is read at the moment of failure, so the parser must have set the path before it
    // asks for the token that may fail.
    [[noreturn]] void Fail(int line, int column, const std::string& problem) const {
        throw TFormError("Window description, line " + std::to_string(line) + ", column " + std::to_string(column) +
                         context_.Describe() + ": " + problem);
    }
    [[noreturn]] void FailHere(const std::string& problem) const { Fail(line_, Column(), problem); }

    Token Next() {
        SkipSpaces();
        Token token;
        // The position is taken after the spaces, so messages point at the token itself.
        token.Line = line_;
        token.Column = Column();
        if (AtEnd()) return token;
        const char c = text_[pos_];
        if (c == '\n') {
            // Step past the newline first: NewLine takes pos_ as the start of the new line.
            ++pos_;
            NewLine();
            token.Kind = TokenKind::EndOfLine;
        } else if (IsLetter(c) || static_cast<unsigned char>(c) >= 0x80) {
            ReadName(token);
        } else if (IsDigit(c) || ((c == '-' || c == '+') && IsDigit(CharAt(pos_ + 1)))) {
            // A sign belongs to a number when a digit follows it directly. Otherwise '+' goes on
            // to ReadSymbol as the token that joins strings, and '-' is refused there.
            ReadNumber(token);
        } else if (c == '$') {
            ReadRawFloat(token);
        } else if (c == '\'' || c == '#') {
            ReadString(token);
        } else {
            ReadSymbol(token);
        }
        return token;
    }

    // The body of a { hex } block, called just after its '{'; whitespace
    // and line breaks between digits are ignored. A picture is megabytes of
    // digits, so whole pairs are read first, one byte at a time.
    std::vector<std::uint8_t> ReadBinary(const Token& open) {
        std::vector<std::uint8_t> bytes;
        // Room for this block alone: every block of a long text must not hold on to the rest's size.
        const std::size_t close = text_.find('}', pos_);
        // Two digits make a byte, so half the distance to the '}' is enough however much
        // whitespace lies between. With no '}' nothing is reserved and the loop reports it.
        if (close != std::string_view::npos) bytes.reserve((close - pos_) / 2);
        int highNibble = -1;
        for (;;) {
            // Pairs may be read in bulk when no half byte is waiting; otherwise they would be
            // split one digit off. In "4 D5A" the 4 is kept, the space skipped, D completes 4D,
            // and 5A is read as a pair again.
            if (highNibble < 0) ReadHexPairs(bytes);
            // Blames the opening brace, since the end of the text says little about which block
            // was left open.
            if (AtEnd()) Fail(open.Line, open.Column, "binary data is missing its closing '}'");
            const char c = text_[pos_++];
            if (c == '}') break;
            if (c == '\n') {
                NewLine();
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\r') continue;
            const int nibble = HexDigitValue(c);
            if (nibble < 0) Fail(line_, Column() - 1, "invalid character " + DescribeCharacter(c) + " in binary data");
            if (highNibble < 0) {
                highNibble = nibble;
            } else {
                bytes.push_back(static_cast<std::uint8_t>(highNibble << 4 | nibble));
                highNibble = -1;
            }
        }
        // pos_ is already past the '}', so Column() - 1 is the brace's own column.
        if (highNibble >= 0) Fail(line_, Column() - 1, "binary data has an odd number of hex digits");
        // Check before subtracting: payloadLeft_ is unsigned and would wrap round to a huge
        // allowance.
        CountPayload(bytes.size());
        payloadLeft_ -= bytes.size();
        return bytes;
    }

private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    // '\0' past the end is no digit, letter or sign, so looking ahead needs no bounds check of its
    // own.
    char CharAt(std::size_t index) const { return index < text_.size() ? text_[index] : '\0'; }
    int Column() const { return static_cast<int>(pos_ - lineStart_) + 1; }
    void NewLine() {
        ++line_;
        lineStart_ = pos_;
    }

    // The character beyond 7-bit ASCII at pos_, moving past it.
    unsigned long ReadWideCharacter(const char* where) {
        const std::size_t start = pos_;
        // The one place that chooses the decoder. Either way the result is a code point, which the
        // callers store as UTF-8.
        const unsigned long code = codePage_ ? codePage_->Decode(text_, pos_) : ReadUtf8(text_, pos_);
        if (code == InvalidUtf8 || code == InvalidCodePageBytes) {
            // Back to the character's first byte, so that the column in the message is where it
            // begins.
            pos_ = start;
            FailHere(DescribeCharacter(text_[start]) + " in " + where + " is not " +
                     (codePage_ ? "a character of code page " + std::to_string(codePage_->Number()) : "UTF-8"));
        }
        return code;
    }

    // Reads two-digit pairs up to the first character that is not a hex digit.
    void ReadHexPairs(std::vector<std::uint8_t>& bytes) {
        // Built once, on the first call; a lookup per digit replaces the three range tests of
        // HexDigitValue.
        static const std::array<signed char, 256> values = [] {
            std::array<signed char, 256> table{};
            for (int c = 0; c < 256; ++c) table[c] = static_cast<signed char>(HexDigitValue(static_cast<char>(c)));
            return table;
        }();
        // Unsigned, because a byte from 0x80 up would be a negative index where char is signed.
        const auto* text = reinterpret_cast<const unsigned char*>(text_.data());
        // Both digits must be there. A last single one is left to ReadBinary's loop, which tells
        // an odd count from a missing '}'.
        for (; pos_ + 1 < text_.size(); pos_ += 2) {
            const int high = values[text[pos_]], low = values[text[pos_ + 1]];
            // -1 has all bits set, so the OR is negative when either character is no hex digit.
            // pos_ stays on the pair, and the slow loop sorts out whitespace, '}' or an error.
            if ((high | low) < 0) return;
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
        }
    }

    // Stops at '\n', which is a token, but skips '\r', so lines ending in CR LF read like those
    // ending in LF.
    void SkipSpaces() {
        while (!AtEnd() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r')) ++pos_;
    }

    // Names are letters, digits, '_' and dots, and any character beyond
    // 7-bit ASCII (component names in other scripts); held as UTF-8.
    void ReadName(Token& token) {
        token.Kind = TokenKind::Identifier;
        while (!AtEnd()) {
            const char c = text_[pos_];
            if (static_cast<unsigned char>(c) >= 0x80) {
                AppendUtf8(token.Text, ReadWideCharacter("a name"));
            } else if (IsNameChar(c)) {
                token.Text.push_back(c);
                ++pos_;
            } else {
                break;
            }
        }
        // Text has at least one character, as Next comes here on a letter or a byte from 0x80 up;
        // that also means no name starts with a dot.
        if (token.Text.back() == '.' || token.Text.find("..") != std::string::npos)
            Fail(token.Line, token.Column, "malformed name " + Quoted(token.Text));
    }

    // An integer, or a float: a number with a point, an exponent or a
    // type letter (FormFloat.h).
    void ReadNumber(Token& token) {
        // The scan goes forward once: sign, digits, point, exponent, letter. The value is worked
        // out afterwards from the offsets start, numberEnd and end.
        const std::size_t start = pos_;
        if (text_[pos_] == '-' || text_[pos_] == '+') ++pos_;
        const auto digits = [this] {
            const std::size_t from = pos_;
            while (!AtEnd() && IsDigit(text_[pos_])) ++pos_;
            return pos_ > from;
        };
        digits();
        bool isFloat = false;
        bool wellFormed = true;
        if (CharAt(pos_) == '.') {
            ++pos_;
            isFloat = true;
            // A point needs a digit after it, so "1." is malformed.
            wellFormed = digits();
        }
        // The exponent is taken when a digit follows it, with or without a sign between. In "1E"
        // the letter is left over, and the test after the scan refuses it.
        if (wellFormed && (CharAt(pos_) == 'e' || CharAt(pos_) == 'E') &&
            (IsDigit(CharAt(pos_ + 1)) || ((CharAt(pos_ + 1) == '-' || CharAt(pos_ + 1) == '+') && IsDigit(CharAt(pos_ + 2))))) {
            // Skips the 'E' and the sign or first digit, whichever comes next; digits() takes the
            // rest, if any.
            pos_ += 2;
            isFloat = true;
            digits();
        }
        const std::size_t numberEnd = pos_;
        TFormFloatType type = TFormFloatType::Extended;
        // 'x' marks raw bits after '$' and is no letter for a decimal. The letter must also end
        // the word: in "1.5sec" the 's' is not taken, and the whole word is reported as malformed.
        if (wellFormed && FloatTypeOfSuffix(CharAt(pos_), type) && (CharAt(pos_) | 0x20) != 'x' &&
            !IsNameChar(CharAt(pos_ + 1))) {
            ++pos_;
            isFloat = true;
        }
        // Whatever name characters follow are swallowed too, so that the message shows all of
        // "12abc" and not just where it went wrong.
        const std::size_t end = pos_;
        while (!AtEnd() && IsNameChar(text_[pos_])) ++pos_;
        token.Text = std::string(text_.substr(start, pos_ - start));
        if (!wellFormed || pos_ != end) Fail(token.Line, token.Column, "malformed number " + Quoted(token.Text));
        if (isFloat) {
            token.Kind = TokenKind::Float;
            token.FloatType = type;
            token.FloatBits.resize(FloatSize(type));
            // Stops at numberEnd, since DecimalToFloat expects the number without its letter.
            const std::string problem = DecimalToFloat(text_.substr(start, numberEnd - start), type, token.FloatBits.data());
            if (!problem.empty()) Fail(token.Line, token.Column, "float " + token.Text + ": " + problem);
            return;
        }
        token.Kind = TokenKind::Integer;
        const bool negative = text_[start] == '-';
        // The magnitude of the most negative value is one more than the largest positive one.
        const unsigned long long limit = negative ? 9223372036854775808ULL : 9223372036854775807ULL;
        unsigned long long magnitude = 0;
        // Starts after the sign, if there is one.
        for (std::size_t i = start + (IsDigit(text_[start]) ? 0 : 1); i < end; ++i) {
            const unsigned digit = static_cast<unsigned>(text_[i] - '0');
            // Tests before multiplying. After 922337203685477580 a last digit of 7 still fits,
            // while 8 fits with a minus sign alone.
            if (magnitude > (limit - digit) / 10)
                Fail(token.Line, token.Column, "number " + token.Text + " is out of range");
            magnitude = magnitude * 10 + digit;
        }
        // Negated while unsigned, as the most negative value has no positive counterpart in long
        // long.
        token.Integer = negative ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
    }

    // A float's bits in hex: $7FFF8000000000000000x.
    void ReadRawFloat(Token& token) {
        const std::size_t start = pos_++;
        while (!AtEnd() && HexDigitValue(text_[pos_]) >= 0) ++pos_;
        const std::size_t hexEnd = pos_;
        while (!AtEnd() && IsNameChar(text_[pos_])) ++pos_;
        token.Text = std::string(text_.substr(start, pos_ - start));
        TFormFloatType type = TFormFloatType::Extended;
        // Exactly one name character must follow the digits. Testing that first also proves that
        // text_[hexEnd] exists. Currency's letter is itself a hex digit and is taken with the
        // digits, so no currency value gets through here.
        if (pos_ != hexEnd + 1 || !FloatTypeOfSuffix(text_[hexEnd], type))
            Fail(token.Line, token.Column,
                 "malformed float bits " + Quoted(token.Text) + ": hex digits, then the type's letter (x, s, r, t)");
        token.Kind = TokenKind::Float;
        token.FloatType = type;
        token.FloatBits.resize(FloatSize(type));
        // The slice leaves out the '$' and the letter; HexToFloat checks that the number of digits
        // suits the type.
        const std::string problem = HexToFloat(text_.substr(start + 1, hexEnd - start - 1), type, token.FloatBits.data());
        if (!problem.empty()) Fail(token.Line, token.Column, "float " + token.Text + ": " + problem);
    }

    // A string is quoted parts and #code characters written side by side:
    // 'a'#13#10'b'. Codes are UTF-16 units: a high surrogate and the low one
    // right after it are one character, #55357#56832 for U+1F600.
    void ReadString(Token& token) {
        token.Kind = TokenKind::String;
        // A Code of 0 means that none is waiting, which works because 0 is no surrogate.
        CharacterCode high;  // a high surrogate waiting for its low half
        while (!AtEnd() && (text_[pos_] == '\'' || text_[pos_] == '#')) {
            if (text_[pos_] == '\'') {
                // Even an empty quoted part between the two halves breaks the pair: the low code
                // has to follow directly.
                if (high.Code) FailHalfPair(high);
                if (ReadQuotedPart(token.Text)) token.HasCharactersAsThemselves = true;
                continue;
            }
            const CharacterCode code = ReadCharacterCode();
            if (IsHighSurrogate(code.Code)) {
                if (high.Code) FailHalfPair(high);
                high = code;
            } else if (IsLowSurrogate(code.Code)) {
                if (!high.Code) FailHalfPair(code);
                // #55357#56832 is D83D and DE00, joined here into 1F600. Encoding each half by
                // itself would give invalid UTF-8.
                AppendUtf8(token.Text, CombineSurrogates(high.Code, code.Code));
                high = CharacterCode();
            } else {
                if (high.Code) FailHalfPair(high);
                AppendUtf8(token.Text, code.Code);
            }
        }
        if (high.Code) FailHalfPair(high);
        // The checks in ReadQuotedPart take nothing off the allowance. It is charged here, once,
        // for the whole string.
        CountPayload(token.Text.size());
        payloadLeft_ -= token.Text.size();
    }

    // True when the part holds characters beyond 7-bit ASCII.
    bool ReadQuotedPart(std::string& out) {
        // Column of the opening quote, for the message about a missing closing one. A quoted part
        // cannot cross a line end, so line_ is still right then.
        const int column = Column();
        ++pos_;
        bool beyondAscii = false;
        for (;;) {
            if (AtEnd() || text_[pos_] == '\n' || text_[pos_] == '\r') Fail(line_, column, "unterminated string");
            if (static_cast<unsigned char>(text_[pos_]) >= 0x80) {
                AppendUtf8(out, ReadWideCharacter("a string"));
                beyondAscii = true;
                // `out` holds the earlier parts of the same string as well, so the check covers
                // its length so far.
                CountPayload(out.size());
                continue;
            }
            const char c = text_[pos_++];
            if (c != '\'') {
                out.push_back(c);
                CountPayload(out.size());
            } else if (CharAt(pos_) == '\'') {
                out.push_back('\'');
                ++pos_;
            } else {
                return beyondAscii;
            }
        }
    }

    struct CharacterCode {
        unsigned long Code = 0;
        // A view into the text being read, kept so that messages repeat the code as the user wrote
        // it.
        std::string_view Written;  // the digits as written, '$' included
        int Column = 0;
    };

    CharacterCode ReadCharacterCode() {
        const int column = Column();
        ++pos_;
        const std::size_t start = pos_;
        // #$41 and #65 are the same character.
        const bool hex = CharAt(pos_) == '$';
        if (hex) ++pos_;
        const std::size_t digits = pos_;
        unsigned long code = 0;
        while (!AtEnd() && (hex ? HexDigitValue(text_[pos_]) >= 0 : IsDigit(text_[pos_]))) {
            const unsigned long digit = hex ? HexDigitValue(text_[pos_]) : text_[pos_] - '0';
            // Past the largest code point the value stops growing, so no number of digits can
            // overflow it. The digits are still consumed, and the message shows them all.
            code = code > MaxCodePoint ? code : code * (hex ? 16 : 10) + digit;
            ++pos_;
        }
        // Catches a bare '#' as well as '#$' with no digit after it.
        if (pos_ == digits) Fail(line_, column, "expected a character code after '#'");
        const std::string_view written = text_.substr(start, pos_ - start);
        if (code > MaxCodePoint) Fail(line_, column, "character code #" + std::string(written) + " is out of range");
        return {code, written, column};
    }

    [[noreturn]] void FailHalfPair(const CharacterCode& half) {
        Fail(line_, half.Column,
             "character code #" + std::string(half.Written) + " is half of a surrogate pair without its " +
                 (IsHighSurrogate(half.Code) ? "low" : "high") + " half");
    }

    void ReadSymbol(Token& token) {
        const char c = text_[pos_];
        switch (c) {
        case '=': token.Kind = TokenKind::Equals; break;
        case ':': token.Kind = TokenKind::Colon; break;
        case ',': token.Kind = TokenKind::Comma; break;
        case '+': token.Kind = TokenKind::Plus; break;
        case '[': token.Kind = TokenKind::OpenBracket; break;
        case ']': token.Kind = TokenKind::CloseBracket; break;
        case '{': token.Kind = TokenKind::OpenBrace; break;
        case '(': token.Kind = TokenKind::OpenParen; break;
        case ')': token.Kind = TokenKind::CloseParen; break;
        case '<': token.Kind = TokenKind::Less; break;
        case '>': token.Kind = TokenKind::Greater; break;
        // Does not return, and pos_ has not moved yet, so the column is that of the character.
        default: FailHere("unexpected character " + DescribeCharacter(c));
        }
        ++pos_;
    }

    // Every string and binary block counts toward the payload limit as it grows.
    void CountPayload(std::size_t bytes) {
        // Tests without charging; the callers subtract once a string or block is complete.
        if (bytes > payloadLeft_) FailHere(TooMuchPayloadProblem());
    }

    std::string_view text_;
    const TCodePage* codePage_;  // null: UTF-8
    const Context& context_;
    // One allowance for the whole text, shared by strings and binary blocks.
    std::size_t payloadLeft_ = MaxDescriptionPayloadBytes;
    std::size_t pos_ = 0;
    std::size_t lineStart_ = 0;
    int line_ = 1;
};

// Each Parse method takes its tokens from the first to the last of its construct and leaves the
// next one untouched. Depth is handed down as an argument, while the item count and the path for
// messages are members.
class Parser {
public:
    Parser(std::string_view text, const TCodePage* codePage) : lexer_(text, codePage, context_) {}

    TFormObject ParseDocument() {
        SkipBlankLines();
        // Text with nothing but blank lines gets its own message rather than a complaint about a
        // missing 'object'.
        if (Peek().Kind == TokenKind::EndOfText) Fail(Peek(), "the description is empty");
        TFormObject root = ParseObject(0);
        SkipBlankLines();
        const Token& rest = Peek();
        // One root object per text; after it nothing but blank lines may follow.
        if (rest.Kind != TokenKind::EndOfText) Fail(rest, "unexpected " + Describe(rest) + " after the final 'end'");
        return root;
    }

private:
    [[noreturn]] void Fail(const Token& at, const std::string& problem) const {
        lexer_.Fail(at.Line, at.Column, problem);
    }

    // The reference is to peeked_ and is good until the next Take, which may move its contents
    // away. Copy what is needed beyond that.
    const Token& Peek() {
        if (!hasPeeked_) {
            peeked_ = lexer_.Next();
            hasPeeked_ = true;
        }
        return peeked_;
    }

    Token Take() {
        if (hasPeeked_) {
            hasPeeked_ = false;
            return std::move(peeked_);
        }
        return lexer_.Next();
    }

    void SkipBlankLines() {
        while (Peek().Kind == TokenKind::EndOfLine) Take();
    }

    // The end of the text will do as well, so the last 'end' needs no newline after it.
    void ExpectEndOfLine(const std::string& context) {
        const Token token = Take();
        if (token.Kind != TokenKind::EndOfLine && token.Kind != TokenKind::EndOfText)
            Fail(token, "unexpected " + Describe(token) + " " + context);
    }

    static bool IsKeyword(const Token& token, std::string_view keyword) {
        return token.Kind == TokenKind::Identifier && EqualsIgnoringCase(token.Text, keyword);
    }

    static bool IsObjectKeyword(const Token& token) {
        return IsKeyword(token, "object") || IsKeyword(token, "inherited") || IsKeyword(token, "inline");
    }

    // Objects, classes and set elements may not be dotted; property names may, and do not go
    // through this test.
    static bool IsPlainName(const Token& token) {
        return token.Kind == TokenKind::Identifier && token.Text.find('.') == std::string::npos;
    }

    void CheckDepth(int depth, const Token& at) {
        // The root is at depth 0, so 100 further levels fit inside it. The check comes before the
        // recursion it guards.
        if (depth > MaxObjectDepth) Fail(at, TooDeepProblem());
    }

    // `object Name: Class`, `inherited ...`, `inline ...`; the name may be
    // left out (`object TLabel`), a position may follow (`[2]`).
    TFormObject ParseObject(int depth) {
        const Token keyword = Take();
        if (!IsObjectKeyword(keyword))
            Fail(keyword, "expected 'object', 'inherited' or 'inline', found " + Describe(keyword));
        CheckDepth(depth, keyword);
        CountItem(keyword);
        TFormObject object;
        object.Line = keyword.Line;
        object.Column = keyword.Column;
        object.Inherited = IsKeyword(keyword, "inherited");
        object.Inline = IsKeyword(keyword, "inline");
        ParseObjectHeader(object, keyword.Text);
        // Pushed after the header, so a problem in the header is reported under the parent's path.
        // An unnamed object goes by its class.
        context_.Objects.push_back(object.Name.empty() ? object.ClassName : object.Name);
        ParseObjectBody(object, depth);
        // Not reached when the body throws, which does no harm because a failure ends the whole
        // parse.
        context_.Objects.pop_back();
        return object;
    }

    void ParseObjectHeader(TFormObject& object, const std::string& keyword) {
        const Token name = Take();
        if (!IsPlainName(name))
            Fail(name, "expected an object name or a class after '" + keyword + "', found " + Describe(name));
        // Whether the first word was a name or a class is known once the next token is seen:
        // `object Button1: TButton` against `object TLabel`.
        if (Peek().Kind == TokenKind::Colon) {
            Take();
            object.Name = name.Text;
            const Token className = Take();
            if (!IsPlainName(className))
                Fail(className, "expected a class name after " + Quoted(object.Name + ":") + ", found " +
                                    Describe(className));
            object.ClassName = className.Text;
        } else if (Peek().Kind == TokenKind::Identifier) {
            // A second word here means a forgotten colon, as in `object Button1 TButton`, and gets
            // a message that says so.
            Fail(Peek(), "expected ':' after object name " + Quoted(name.Text) + ", found " + Describe(Peek()));
        } else {
            object.ClassName = name.Text;  // an unnamed object
        }
        if (Peek().Kind == TokenKind::OpenBracket) {
            Take();
            const Token position = Take();
            if (position.Kind != TokenKind::Integer)
                Fail(position, "expected the child position of " + Quoted(object.ClassName) + " in '[ ]', found " +
                                   Describe(position));
            const Token close = Take();
            if (close.Kind != TokenKind::CloseBracket)
                Fail(close, "expected ']' after the child position, found " + Describe(close));
            object.HasPosition = true;
            object.Position = position.Integer;
        }
        ExpectEndOfLine("after the class name " + Quoted(object.ClassName));
    }

    void ParseObjectBody(TFormObject& object, int depth) {
        for (;;) {
            SkipBlankLines();
            // Refers to the look-ahead token, so it must not be used after the Take that
            // ParseObject and ParseProperty begin with.
            const Token& next = Peek();
            if (next.Kind == TokenKind::EndOfText)
                Fail(next, "missing 'end' for object " + Quoted(object.Name.empty() ? object.ClassName : object.Name) +
                               " (line " + std::to_string(object.Line) + ")");
            if (next.Kind != TokenKind::Identifier)
                Fail(next, "expected a property, 'object', 'inherited', 'inline' or 'end', found " + Describe(next));
            // Keywords are tested before properties, ignoring case, so a property cannot be called
            // end, object, inherited or inline.
            if (IsKeyword(next, "end")) {
                Take();
                ExpectEndOfLine("after 'end'");
                return;
            }
            // Children and properties go into separate lists, each in the order of the text; how
            // the two were mixed is not kept.
            if (IsObjectKeyword(next)) object.Children.push_back(ParseObject(depth + 1));
            else object.Properties.push_back(ParseProperty(depth, ""));
        }
    }

    // `Name = value` at the end of its line; `prefix` is the path of the
    // collection item it is in, for messages.
    TFormProperty ParseProperty(int depth, const std::string& prefix) {
        // Both callers have already seen that an identifier comes next, so the kind is not checked
        // again.
        Token name = Take();
        CountItem(name);
        TFormProperty property;
        property.Name = std::move(name.Text);
        property.Line = name.Line;
        property.Column = name.Column;
        // Properties nest through collections: the outer one's path must be back in place when an
        // inner one is done.
        const std::string outer = context_.Property;
        // Set before the '=' is read, so that even a problem in the very next token names this
        // property.
        context_.Property = prefix + property.Name;
        const Token equals = Take();
        if (equals.Kind != TokenKind::Equals)
            Fail(equals, "expected '=' after property name " + Quoted(property.Name) + ", found " + Describe(equals));
        property.Value = ParseValue(depth, true);
        ExpectEndOfLine("after the value of property " + Quoted(property.Name));
        context_.Property = outer;
        return property;
    }

    TFormValue ParseValue(int depth, bool mayStartOnNextLine) {
        Token token = Take();
        // Long strings start on the line after the '='.
        if (token.Kind == TokenKind::EndOfLine && mayStartOnNextLine) {
            // A string alone may start on the next line. Otherwise `Left =` with nothing after it
            // would take the next property's name as its value.
            if (Peek().Kind != TokenKind::String) Fail(token, "missing value");
            token = Take();
        }
        TFormValue value;
        value.Line = token.Line;
        value.Column = token.Column;
        switch (token.Kind) {
        case TokenKind::Integer:
            value.Kind_ = TFormValue::Kind::Integer;
            value.Integer = token.Integer;
            break;
        case TokenKind::Float:
            value.Kind_ = TFormValue::Kind::Float;
            value.FloatType = token.FloatType;
            value.Bytes = std::move(token.FloatBits);
            break;
        case TokenKind::String:
            value.Kind_ = TFormValue::Kind::String;
            // Joins the further parts on to the token first; its text is moved out on the next
            // line.
            ParseStringContinuation(token);
            value.Text = std::move(token.Text);
            // Provisional: SettleStringTypes decides once the tree is complete.
            value.StringType = token.HasCharactersAsThemselves ? TFormStringType::Utf8 : TFormStringType::Wide;
            break;
        case TokenKind::Identifier:
            value.Kind_ = TFormValue::Kind::Identifier;
            value.Text = std::move(token.Text);
            break;
        case TokenKind::OpenBracket:
            value.Kind_ = TFormValue::Kind::Set;
            value.Items = ParseSetItems();
            break;
        case TokenKind::OpenBrace:
            value.Kind_ = TFormValue::Kind::Binary;
            // Must come straight after the Take of the '{', with no Peek between: a token read
            // ahead would already have eaten the first digits.
            value.Bytes = lexer_.ReadBinary(token);
            break;
        case TokenKind::OpenParen:
            // Lists and collections count toward the same depth as objects, since they recurse on
            // the same stack.
            CheckDepth(depth + 1, token);
            value.Kind_ = TFormValue::Kind::List;
            value.Values = ParseListValues(depth + 1);
            break;
        case TokenKind::Less:
            CheckDepth(depth + 1, token);
            value.Kind_ = TFormValue::Kind::Collection;
            value.CollectionItems = ParseCollectionItems(depth + 1);
            break;
        default:
            Fail(token, "expected a value, found " + Describe(token));
        }
        return value;
    }

    // 'first part' + <newline> 'second part': how long strings are split.
    void ParseStringContinuation(Token& string) {
        // The '+' has to stand on the line where the previous part ends, as a line end here is a
        // different token. The next part may follow any number of line breaks.
        while (Peek().Kind == TokenKind::Plus) {
            Take();
            SkipBlankLines();
            const Token part = Take();
            if (part.Kind != TokenKind::String) Fail(part, "expected a string after '+', found " + Describe(part));
            string.Text += part.Text;
            // One part with such characters is enough to mark the whole string.
            string.HasCharactersAsThemselves = string.HasCharactersAsThemselves || part.HasCharactersAsThemselves;
        }
    }

    // [a, b, c]; a long set may be wrapped after a comma.
    std::vector<std::string> ParseSetItems() {
        std::vector<std::string> items;
        SkipBlankLines();
        Token token = Take();
        // An empty set, []. After a comma a name is required, so [a,] is refused.
        if (token.Kind == TokenKind::CloseBracket) return items;
        for (;;) {
            if (!IsPlainName(token)) Fail(token, "expected a name in the set, found " + Describe(token));
            CountItem(token);
            items.push_back(std::move(token.Text));
            SkipBlankLines();
            const Token separator = Take();
            if (separator.Kind == TokenKind::CloseBracket) return items;
            if (separator.Kind != TokenKind::Comma) Fail(separator, "expected ',' or ']' in the set, found " + Describe(separator));
            SkipBlankLines();
            token = Take();
        }
    }

    // ( value value ... ): values of any kind, one a line as written, the
    // ')' right after the last.
    std::vector<TFormValue> ParseListValues(int depth) {
        std::vector<TFormValue> values;
        const std::string property = context_.Property;
        for (;;) {
            SkipBlankLines();
            if (Peek().Kind == TokenKind::CloseParen) {
                Take();
                context_.Property = property;
                return values;
            }
            if (Peek().Kind == TokenKind::EndOfText) Fail(Peek(), "the list is missing its closing ')'");
            // The path follows the value being read: the third string of Items.Strings is reported
            // as Items.Strings[2].
            context_.Property = property + "[" + std::to_string(values.size()) + "]";
            CountItem(Peek());
            // Line breaks were skipped above, so the value may not start on a further line. Values
            // need no separator: (1 2 3) on one line reads as three.
            values.push_back(ParseValue(depth, false));
        }
    }

    // < item ... end item [3] ... end >: the '>' right after the last 'end'.
    std::vector<TFormCollectionItem> ParseCollectionItems(int depth) {
        std::vector<TFormCollectionItem> items;
        const std::string property = context_.Property;
        for (;;) {
            context_.Property = property;
            SkipBlankLines();
            // The end of the text is caught here too, as it is neither 'item' nor '>'.
            const Token token = Take();
            if (token.Kind == TokenKind::Greater) {
                context_.Property = property;
                return items;
            }
            if (!IsKeyword(token, "item"))
                Fail(token, "expected 'item' or '>' in the collection, found " + Describe(token));
            CountItem(token);
            // Items count from 0 in messages, in the order of the text, whatever order number is
            // written in brackets.
            const std::string path = property + "[" + std::to_string(items.size()) + "]";
            context_.Property = path;
            TFormCollectionItem item;
            item.Line = token.Line;
            if (Peek().Kind == TokenKind::OpenBracket) {
                Take();
                const Token order = Take();
                if (order.Kind != TokenKind::Integer)
                    Fail(order, "expected the item's order number in '[ ]', found " + Describe(order));
                const Token close = Take();
                if (close.Kind != TokenKind::CloseBracket)
                    Fail(close, "expected ']' after the item's order number, found " + Describe(close));
                item.HasOrder = true;
                item.Order = order.Integer;
            }
            ExpectEndOfLine("after 'item'");
            for (;;) {
                SkipBlankLines();
                const Token& next = Peek();
                if (next.Kind != TokenKind::Identifier)
                    Fail(next, "expected a property or 'end' in the collection item, found " + Describe(next));
                if (IsKeyword(next, "end")) {
                    Take();
                    break;
                }
                // With the item's path as prefix, a message names, say, Columns[0].Width.
                item.Properties.push_back(ParseProperty(depth, path + "."));
                context_.Property = path;
            }
            items.push_back(std::move(item));
            // For `end>` on one line: the loop starts again and takes the '>' there. Without this
            // test ExpectEndOfLine would refuse it.
            if (Peek().Kind == TokenKind::Greater) continue;
            ExpectEndOfLine("after the 'end' of a collection item");
        }
    }

    void CountItem(const Token& at) {
        // Called before the node is stored, so the tree never grows past the limit.
        if (++items_ > MaxDescriptionItems) Fail(at, TooManyItemsProblem());
    }

    // Declared ahead of lexer_, which holds a reference to it.
    Context context_;
    mutable Lexer lexer_;
    Token peeked_;
    bool hasPeeked_ = false;
    std::size_t items_ = 0;  // objects, properties, set elements, list values, collection items so far
};

// The strings' types as the text spells them, settled once the code page
// is known: UTF-8 text's characters as themselves make UTF-8 strings; a
// code page's are its one-byte strings, as they are in that code page.
void SettleStringTypes(TFormValue& value, const TCodePage& codePage, bool utf8Text);

// This overload, the one for values and the one for objects call each other down the tree. The
// nesting limit of the parser bounds their recursion too.
void SettleStringTypes(std::vector<TFormProperty>& properties, const TCodePage& codePage, bool utf8Text) {
    for (TFormProperty& property : properties) SettleStringTypes(property.Value, codePage, utf8Text);
}

void SettleStringTypes(TFormValue& value, const TCodePage& codePage, bool utf8Text) {
    if (value.Kind_ == TFormValue::Kind::String) {
        // The lexer marks characters beyond ASCII the same way for both encodings. When the text
        // was in a code page the mark does not mean a UTF-8 string, so it is dropped before the
        // type is chosen.
        const TFormStringType spelt =
            value.StringType == TFormStringType::Utf8 && !utf8Text ? TFormStringType::Wide : value.StringType;
        value.StringType = NarrowestStringType(value.Text, spelt, codePage);
    }
    // Both lists are empty unless the value is a list or a collection, so the kind need not be
    // tested.
    for (TFormValue& inner : value.Values) SettleStringTypes(inner, codePage, utf8Text);
    for (TFormCollectionItem& item : value.CollectionItems) SettleStringTypes(item.Properties, codePage, utf8Text);
}

void SettleStringTypes(TFormObject& object, const TCodePage& codePage, bool utf8Text) {
    SettleStringTypes(object.Properties, codePage, utf8Text);
    for (TFormObject& child : object.Children) SettleStringTypes(child, codePage, utf8Text);
}

}  // namespace

bool IsUtf8Text(std::string_view text) {
    // The byte order mark settles it alone: a marked text with a bad byte is still read as UTF-8,
    // and the lexer reports the place instead of reading everything in the code page. Plain ASCII
    // counts as UTF-8.
    return text.substr(0, 3) == "\xEF\xBB\xBF" || FindInvalidUtf8(text) == std::string_view::npos;
}

TFormObject ParseFormDescription(std::string_view text, const TCodePage& codePage) {
    // Checked first, before the scan for UTF-8 goes through the whole text.
    if (text.size() > MaxDescriptionTextBytes) throw TFormError(TooLargeMessage(text.size(), MaxDescriptionTextBytes));
    const bool utf8 = IsUtf8Text(text);
    // A null code page tells the lexer to decode UTF-8.
    TFormObject root = Parser(text, utf8 ? nullptr : &codePage).ParseDocument();
    SettleStringTypes(root, codePage, utf8);
    return root;
}
