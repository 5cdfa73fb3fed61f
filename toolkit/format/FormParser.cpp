#include "FormParser.h"

#include "FormError.h"
#include "FormLimits.h"
#include "FormNames.h"
#include "Unicode.h"

#include <array>
#include <cstdio>
#include <utility>

namespace {

[[noreturn]] void Fail(int line, const std::string& problem) {
    throw TFormError("Window description, line " + std::to_string(line) + ": " + problem);
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string DescribeCharacter(char c) {
    if (c > ' ' && c < 0x7F) return Quoted(std::string_view(&c, 1));
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
    return std::string("byte ") + code;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

enum class TokenKind {
    Identifier, Integer, String,
    Equals, Colon, Comma, Plus, OpenBracket, CloseBracket, OpenBrace,
    EndOfLine, EndOfText
};

struct Token {
    TokenKind Kind = TokenKind::EndOfText;
    std::string Text;        // Identifier name, String contents, Integer as written
    long long Integer = 0;
    bool HasCharactersAsThemselves = false;  // String: beyond 7-bit ASCII inside the quotes
    int Line = 1;
};

std::string Describe(const Token& token) {
    switch (token.Kind) {
    case TokenKind::Identifier: return Quoted(token.Text);
    case TokenKind::Integer: return "number " + token.Text;
    case TokenKind::String: return "a string";
    case TokenKind::Equals: return "'='";
    case TokenKind::Colon: return "':'";
    case TokenKind::Comma: return "','";
    case TokenKind::Plus: return "'+'";
    case TokenKind::OpenBracket: return "'['";
    case TokenKind::CloseBracket: return "']'";
    case TokenKind::OpenBrace: return "'{'";
    case TokenKind::EndOfLine: return "end of line";
    case TokenKind::EndOfText: return "end of text";
    }
    return "token";
}

// Splits the text into tokens; newlines are tokens because properties end
// at the end of their line.
class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;  // UTF-8 byte order mark
    }

    Token Next() {
        SkipSpaces();
        Token token;
        token.Line = line_;
        if (AtEnd()) return token;
        const char c = text_[pos_];
        if (c == '\n') {
            ++pos_;
            ++line_;
            token.Kind = TokenKind::EndOfLine;
        } else if (IsLetter(c)) {
            ReadName(token);
        } else if (IsDigit(c) || ((c == '-' || c == '+') && IsDigit(CharAt(pos_ + 1)))) {
            ReadInteger(token);
        } else if (c == '\'' || c == '#') {
            ReadString(token);
        } else {
            ReadSymbol(token);
        }
        return token;
    }

    // The body of a { hex } block, called just after its '{'; whitespace
    // and line breaks between digits are ignored. A picture is hundreds of
    // kilobytes of digits, so whole pairs are read first, one byte at a time.
    std::vector<std::uint8_t> ReadBinary(int openLine) {
        std::vector<std::uint8_t> bytes;
        // Room for this block alone: every block of a long text must not hold on to the rest's size.
        const std::size_t close = text_.find('}', pos_);
        if (close != std::string_view::npos) bytes.reserve((close - pos_) / 2);
        int highNibble = -1;
        for (;;) {
            if (highNibble < 0) ReadHexPairs(bytes);
            if (AtEnd()) Fail(openLine, "binary data is missing its closing '}'");
            const char c = text_[pos_++];
            if (c == '}') break;
            if (c == '\n') {
                ++line_;
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\r') continue;
            const int nibble = HexDigitValue(c);
            if (nibble < 0) Fail(line_, "invalid character " + DescribeCharacter(c) + " in binary data");
            if (highNibble < 0) {
                highNibble = nibble;
            } else {
                bytes.push_back(static_cast<std::uint8_t>(highNibble << 4 | nibble));
                highNibble = -1;
            }
        }
        if (highNibble >= 0) Fail(line_, "binary data has an odd number of hex digits");
        return bytes;
    }

private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    char CharAt(std::size_t index) const { return index < text_.size() ? text_[index] : '\0'; }

    // Reads two-digit pairs up to the first character that is not a hex digit.
    void ReadHexPairs(std::vector<std::uint8_t>& bytes) {
        static const std::array<signed char, 256> values = [] {
            std::array<signed char, 256> table{};
            for (int c = 0; c < 256; ++c) table[c] = static_cast<signed char>(HexDigitValue(static_cast<char>(c)));
            return table;
        }();
        const auto* text = reinterpret_cast<const unsigned char*>(text_.data());
        for (; pos_ + 1 < text_.size(); pos_ += 2) {
            const int high = values[text[pos_]], low = values[text[pos_ + 1]];
            if ((high | low) < 0) return;
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
        }
    }

    void SkipSpaces() {
        while (!AtEnd() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r')) ++pos_;
    }

    void ReadName(Token& token) {
        const std::size_t start = pos_;
        while (!AtEnd() && IsNameChar(text_[pos_])) ++pos_;
        token.Kind = TokenKind::Identifier;
        token.Text = std::string(text_.substr(start, pos_ - start));
        if (token.Text.back() == '.' || token.Text.find("..") != std::string::npos)
            Fail(line_, "malformed name " + Quoted(token.Text));
    }

    void ReadInteger(Token& token) {
        const std::size_t start = pos_;
        const bool negative = text_[pos_] == '-';
        if (text_[pos_] == '-' || text_[pos_] == '+') ++pos_;
        // The magnitude of the most negative value is one more than the largest positive one.
        const unsigned long long limit = negative ? 9223372036854775808ULL : 9223372036854775807ULL;
        unsigned long long magnitude = 0;
        bool overflow = false;
        while (!AtEnd() && IsDigit(text_[pos_])) {
            const unsigned digit = static_cast<unsigned>(text_[pos_++] - '0');
            if (magnitude > (limit - digit) / 10) overflow = true;
            else magnitude = magnitude * 10 + digit;
        }
        const std::size_t digitsEnd = pos_;
        while (!AtEnd() && IsNameChar(text_[pos_])) ++pos_;
        token.Kind = TokenKind::Integer;
        token.Text = std::string(text_.substr(start, pos_ - start));
        if (pos_ != digitsEnd) Fail(line_, "malformed number " + Quoted(token.Text));
        if (overflow) Fail(line_, "number " + token.Text + " is out of range");
        token.Integer = negative ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
    }

    // A string is quoted parts and #code characters written side by side:
    // 'a'#13#10'b'. Codes are UTF-16 units: a high surrogate and the low one
    // right after it are one character, #55357#56832 for U+1F600.
    void ReadString(Token& token) {
        token.Kind = TokenKind::String;
        CharacterCode high;  // a high surrogate waiting for its low half
        while (!AtEnd() && (text_[pos_] == '\'' || text_[pos_] == '#')) {
            if (text_[pos_] == '\'') {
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
                AppendUtf8(token.Text, CombineSurrogates(high.Code, code.Code));
                high = CharacterCode();
            } else {
                if (high.Code) FailHalfPair(high);
                AppendUtf8(token.Text, code.Code);
            }
        }
        if (high.Code) FailHalfPair(high);
    }

    // True when the part holds characters beyond 7-bit ASCII, which must be UTF-8.
    bool ReadQuotedPart(std::string& out) {
        ++pos_;
        bool beyondAscii = false;
        for (;;) {
            if (AtEnd() || text_[pos_] == '\n' || text_[pos_] == '\r') Fail(line_, "unterminated string");
            if (static_cast<unsigned char>(text_[pos_]) >= 0x80) {
                const std::size_t start = pos_;
                if (ReadUtf8(text_, pos_) == InvalidUtf8)
                    Fail(line_, DescribeCharacter(text_[start]) + " in a string is not UTF-8");
                out.append(text_.substr(start, pos_ - start));
                beyondAscii = true;
                continue;
            }
            const char c = text_[pos_++];
            if (c != '\'') {
                out.push_back(c);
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
        std::string_view Written;  // the digits as written, '$' included
    };

    CharacterCode ReadCharacterCode() {
        ++pos_;
        const std::size_t start = pos_;
        const bool hex = CharAt(pos_) == '$';
        if (hex) ++pos_;
        const std::size_t digits = pos_;
        unsigned long code = 0;
        while (!AtEnd() && (hex ? HexDigitValue(text_[pos_]) >= 0 : IsDigit(text_[pos_]))) {
            const unsigned long digit = hex ? HexDigitValue(text_[pos_]) : text_[pos_] - '0';
            code = code > MaxCodePoint ? code : code * (hex ? 16 : 10) + digit;
            ++pos_;
        }
        if (pos_ == digits) Fail(line_, "expected a character code after '#'");
        const std::string_view written = text_.substr(start, pos_ - start);
        if (code > MaxCodePoint) Fail(line_, "character code #" + std::string(written) + " is out of range");
        return {code, written};
    }

    [[noreturn]] void FailHalfPair(const CharacterCode& half) {
        Fail(line_, "character code #" + std::string(half.Written) + " is half of a surrogate pair without its " +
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
        default: Fail(line_, "unexpected character " + DescribeCharacter(c));
        }
        ++pos_;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

class Parser {
public:
    explicit Parser(std::string_view text) : lexer_(text) {}

    TFormObject ParseDocument() {
        SkipBlankLines();
        if (Peek().Kind == TokenKind::EndOfText) Fail(Peek().Line, "the description is empty");
        TFormObject root = ParseObject(0);
        SkipBlankLines();
        const Token& rest = Peek();
        if (rest.Kind != TokenKind::EndOfText)
            Fail(rest.Line, "unexpected " + Describe(rest) + " after the final 'end'");
        return root;
    }

private:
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

    void ExpectEndOfLine(const std::string& context) {
        const Token token = Take();
        if (token.Kind != TokenKind::EndOfLine && token.Kind != TokenKind::EndOfText)
            Fail(token.Line, "unexpected " + Describe(token) + " " + context);
    }

    static bool IsKeyword(const Token& token, std::string_view keyword) {
        return token.Kind == TokenKind::Identifier && EqualsIgnoringCase(token.Text, keyword);
    }

    static bool IsPlainName(const Token& token) {
        return token.Kind == TokenKind::Identifier && token.Text.find('.') == std::string::npos;
    }

    TFormObject ParseObject(int depth) {
        const Token keyword = Take();
        if (!IsKeyword(keyword, "object")) Fail(keyword.Line, "expected 'object', found " + Describe(keyword));
        if (depth > MaxObjectDepth)
            Fail(keyword.Line, "objects are nested more than " + std::to_string(MaxObjectDepth) + " deep");
        CountItem(keyword.Line);
        TFormObject object;
        object.Line = keyword.Line;
        ParseObjectHeader(object);
        ParseObjectBody(object, depth);
        return object;
    }

    void ParseObjectHeader(TFormObject& object) {
        const Token name = Take();
        if (!IsPlainName(name)) Fail(name.Line, "expected an object name after 'object', found " + Describe(name));
        object.Name = name.Text;
        const Token colon = Take();
        if (colon.Kind != TokenKind::Colon)
            Fail(colon.Line, "expected ':' after object name " + Quoted(object.Name) + ", found " + Describe(colon));
        const Token className = Take();
        if (!IsPlainName(className))
            Fail(className.Line, "expected a class name after " + Quoted(object.Name + ":") + ", found " +
                                     Describe(className));
        object.ClassName = className.Text;
        ExpectEndOfLine("after the class name " + Quoted(object.ClassName));
    }

    void ParseObjectBody(TFormObject& object, int depth) {
        for (;;) {
            SkipBlankLines();
            const Token& next = Peek();
            if (next.Kind == TokenKind::EndOfText)
                Fail(next.Line, "missing 'end' for object " + Quoted(object.Name) + " (line " +
                                    std::to_string(object.Line) + ")");
            if (next.Kind != TokenKind::Identifier)
                Fail(next.Line, "expected a property, 'object' or 'end', found " + Describe(next));
            if (IsKeyword(next, "end")) {
                Take();
                ExpectEndOfLine("after 'end'");
                return;
            }
            if (IsKeyword(next, "object")) object.Children.push_back(ParseObject(depth + 1));
            else object.Properties.push_back(ParseProperty());
        }
    }

    TFormProperty ParseProperty() {
        Token name = Take();
        CountItem(name.Line);
        TFormProperty property;
        property.Name = std::move(name.Text);
        property.Line = name.Line;
        if (Take().Kind != TokenKind::Equals)
            Fail(name.Line, "expected '=' after property name " + Quoted(property.Name));
        property.Value = ParseValue(property.Name);
        ExpectEndOfLine("after the value of property " + Quoted(property.Name));
        return property;
    }

    TFormValue ParseValue(const std::string& propertyName) {
        Token token = Take();
        // Long strings start on the line after the '='.
        if (token.Kind == TokenKind::EndOfLine) {
            if (Peek().Kind != TokenKind::String) Fail(token.Line, "missing value for property " + Quoted(propertyName));
            token = Take();
        }
        TFormValue value;
        value.Line = token.Line;
        switch (token.Kind) {
        case TokenKind::Integer:
            value.Kind_ = TFormValue::Kind::Integer;
            value.Integer = token.Integer;
            break;
        case TokenKind::String:
            value.Kind_ = TFormValue::Kind::String;
            ParseStringContinuation(token);
            value.Text = std::move(token.Text);
            value.StringType = NarrowestStringType(
                value.Text, token.HasCharactersAsThemselves ? TFormStringType::Utf8 : TFormStringType::Wide);
            break;
        case TokenKind::Identifier:
            value.Kind_ = TFormValue::Kind::Identifier;
            value.Text = std::move(token.Text);
            break;
        case TokenKind::OpenBracket:
            value.Kind_ = TFormValue::Kind::Set;
            value.Items = ParseSetItems(propertyName);
            break;
        case TokenKind::OpenBrace:
            value.Kind_ = TFormValue::Kind::Binary;
            value.Bytes = lexer_.ReadBinary(token.Line);
            break;
        default:
            Fail(token.Line, "expected a value for property " + Quoted(propertyName) + ", found " + Describe(token));
        }
        return value;
    }

    // 'first part' + <newline> 'second part': how long strings are split.
    void ParseStringContinuation(Token& string) {
        while (Peek().Kind == TokenKind::Plus) {
            Take();
            SkipBlankLines();
            const Token part = Take();
            if (part.Kind != TokenKind::String) Fail(part.Line, "expected a string after '+', found " + Describe(part));
            string.Text += part.Text;
            string.HasCharactersAsThemselves = string.HasCharactersAsThemselves || part.HasCharactersAsThemselves;
        }
    }

    std::vector<std::string> ParseSetItems(const std::string& propertyName) {
        std::vector<std::string> items;
        Token token = Take();
        if (token.Kind == TokenKind::CloseBracket) return items;
        for (;;) {
            if (!IsPlainName(token))
                Fail(token.Line, "expected a name in the set of property " + Quoted(propertyName) + ", found " +
                                     Describe(token));
            CountItem(token.Line);
            items.push_back(std::move(token.Text));
            const Token separator = Take();
            if (separator.Kind == TokenKind::CloseBracket) return items;
            if (separator.Kind != TokenKind::Comma)
                Fail(separator.Line, "expected ',' or ']' in the set of property " + Quoted(propertyName) +
                                         ", found " + Describe(separator));
            token = Take();
        }
    }

    void CountItem(int line) {
        if (++items_ > MaxDescriptionItems) Fail(line, TooManyItemsProblem());
    }

    Lexer lexer_;
    Token peeked_;
    bool hasPeeked_ = false;
    std::size_t items_ = 0;  // objects, properties and set elements so far
};

}  // namespace

TFormObject ParseFormDescription(std::string_view text) {
    if (text.size() > MaxDescriptionBytes)
        throw TFormError(TooLargeMessage(text.size()));
    return Parser(text).ParseDocument();
}
