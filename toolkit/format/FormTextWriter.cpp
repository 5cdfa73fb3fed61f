/*
 * Writes a form tree as indented text by walking it twice with the same functions: once to count
 * bytes, once to fill a string reserved at that size. WriteObject, WriteProperties and WriteValue
 * call each other down the tree, handing on the indent and the choice of UTF-8 or a code page.
 * Both walks must produce the same bytes, so output may depend only on the tree and that choice.
 * Problems in the tree throw TFormError during the first walk, before the result is allocated.
 */
#include "FormTextWriter.h"

#include "FormError.h"
#include "CodePage.h"
#include "FormFloat.h"
#include "FormLimits.h"
#include "Unicode.h"

#include <cstdint>
#include <string_view>

namespace {

constexpr std::size_t BinaryBytesPerLine = 32;

// Where the text goes: counted only, on the first pass, so that the second
// pass writes into a string of the exact size instead of doubling one (the
// text of a large description is tens of megabytes).
class Output {
public:
    explicit Output(std::string* text) : text_(text) {}
    void Add(char c) {
        if (text_) text_->push_back(c);
        ++size_;
    }
    void Add(std::string_view part) {
        if (text_) text_->append(part);
        size_ += part.size();
    }
    std::size_t Size() const { return size_; }

private:
    // Not owned; null on the counting pass. The size is kept in both cases.
    std::string* text_;
    std::size_t size_ = 0;
};

// The writer's choices: UTF-8 text, or text in a code page.
struct Spelling {
    const TCodePage* CodePage;  // null: UTF-8
};

[[noreturn]] void FailName(const std::string& name, unsigned long code, const TCodePage& codePage) {
    throw TFormError("Window description: the name '" + name + "' holds character " + std::to_string(code) +
                     ", which code page " + std::to_string(codePage.Number()) +
                     " does not have: write the text as UTF-8");
}

// A name as the text spells it: UTF-8 as it is, or in the code page.
void WriteName(Output& out, const std::string& name, const Spelling& spelling) {
    bool ascii = true;
    for (char c : name) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // Bytes below 0x80 are taken to be the same in the code page, so a plain ASCII name needs no
    // conversion.
    if (ascii || !spelling.CodePage) return out.Add(name);
    std::string bytes;
    for (std::size_t pos = 0; pos < name.size();) {
        const unsigned long code = ReadUtf8(name, pos);
        // A name has no #code to fall back on, as a string does, so a character the code page
        // lacks is an error here.
        if (code == InvalidUtf8 || !spelling.CodePage->Encode(code, bytes)) FailName(name, code, *spelling.CodePage);
    }
    out.Add(bytes);
}

// Control characters are #codes; so is every character beyond 7-bit ASCII
// unless the string is UTF-8, whose characters stand in the quotes as
// themselves: how the text form tells the string types apart (FormTree.h).
// In a code page's text the one-byte strings' characters stand as
// themselves instead, and UTF-8 ones' too (that text cannot tell them
// apart); a character the code page lacks is its #code.
void WriteString(Output& out, const TFormValue& value, const Spelling& spelling) {
    const std::string& text = value.Text;
    // For example, é in a one-byte string is #233 in UTF-8 output but stands in the quotes in code
    // page 1252 output. In a wide string it is #233 in both.
    const bool asThemselves = spelling.CodePage ? value.StringType != TFormStringType::Wide
                                                : value.StringType == TFormStringType::Utf8;
    bool quoted = false;
    // A #code stands outside the quotes, so an open run is closed first. The next ordinary
    // character opens a new one: A, line feed, B comes out as 'A'#10'B'.
    const auto code = [&](unsigned long unit) {
        if (quoted) out.Add('\'');
        quoted = false;
        out.Add('#');
        out.Add(std::to_string(unit));
    };
    std::string encoded;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const unsigned long c = ReadUtf8(text, pos);
        if (c == InvalidUtf8)
            throw TFormError("Window description: the string read at " + std::to_string(value.Line) +
                             " is not UTF-8");
        if (c < 0x20 || c == 0x7F) {
            code(c);
            continue;
        }
        // Encode adds to the string it is given, so the previous character's bytes must go first.
        encoded.clear();
        // The order of the tests matters: Encode runs only for a non-ASCII character that may
        // stand as itself, and on success leaves in `encoded` the bytes that are added to the text
        // below.
        if (c >= 0x80 && (!asThemselves || (spelling.CodePage && !spelling.CodePage->Encode(c, encoded)))) {
            if (c < 0x10000) {
                code(c);
            } else {
                // Codes are UTF-16 units, so a character above 0xFFFF takes two: 0x1F600 is
                // written as #55357#56832.
                code(0xD800 + ((c - 0x10000) >> 10));
                code(0xDC00 + ((c - 0x10000) & 0x3FF));
            }
            continue;
        }
        if (!quoted) out.Add('\'');
        quoted = true;
        out.Add(c >= 0x80 && spelling.CodePage ? std::string_view(encoded) : std::string_view(text).substr(start, pos - start));
        // A quote inside the string is doubled so that it does not end it: It's becomes 'It''s'.
        if (c == '\'') out.Add('\'');
    }
    if (quoted) out.Add('\'');
    // The loop opens no quotes for an empty string, yet the property still needs a value after its
    // equals sign.
    if (text.empty()) out.Add("''");
}

void WriteBinary(Output& out, const std::vector<std::uint8_t>& bytes, const std::string& indent) {
    static const char digits[] = "0123456789ABCDEF";
    out.Add('{');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // True for the first byte as well, so the digits start on a line of their own. The closing
        // brace follows the last digit directly, and empty data gives {}.
        if (i % BinaryBytesPerLine == 0) {
            out.Add('\n');
            out.Add(indent);
        }
        out.Add(digits[bytes[i] >> 4]);
        out.Add(digits[bytes[i] & 0xF]);
    }
    out.Add('}');
}

// Declared ahead because the two functions call each other: a property has a value, and a
// collection's items have properties.
void WriteProperties(Output& out, const std::vector<TFormProperty>& properties, const std::string& indent,
                     const Spelling& spelling);

// `indent` is that of the line the value starts on.
void WriteValue(Output& out, const TFormValue& value, const std::string& indent, const Spelling& spelling) {
    switch (value.Kind_) {
    case TFormValue::Kind::Integer: out.Add(std::to_string(value.Integer)); break;
    case TFormValue::Kind::Float:
        // FloatToText receives only a pointer and the type, so the number of bytes has to be
        // checked here.
        if (value.Bytes.size() != FloatSize(value.FloatType))
            throw TFormError("Window description: a float of " + std::to_string(value.Bytes.size()) + " bytes");
        out.Add(FloatToText(value.FloatType, value.Bytes.data()));
        break;
    case TFormValue::Kind::String: WriteString(out, value, spelling); break;
    case TFormValue::Kind::Identifier: WriteName(out, value.Text, spelling); break;
    case TFormValue::Kind::Set:
        out.Add('[');
        for (std::size_t i = 0; i < value.Items.size(); ++i) {
            if (i) out.Add(", ");
            WriteName(out, value.Items[i], spelling);
        }
        out.Add(']');
        break;
    case TFormValue::Kind::Binary: WriteBinary(out, value.Bytes, indent + "  "); break;
    case TFormValue::Kind::List: {
        out.Add('(');
        const std::string inner = indent + "  ";
        // Each element starts its own line, so `inner` becomes its indent and nested lists step in
        // further. The closing parenthesis stays on the last element's line.
        for (const TFormValue& element : value.Values) {
            out.Add('\n');
            out.Add(inner);
            WriteValue(out, element, inner, spelling);
        }
        out.Add(')');
        break;
    }
    case TFormValue::Kind::Collection: {
        out.Add('<');
        const std::string inner = indent + "  ";
        // An item begins with a line break and ends without one, so the closing bracket comes
        // right after the last `end`. Its properties sit two spaces deeper than `item`.
        for (const TFormCollectionItem& item : value.CollectionItems) {
            out.Add('\n');
            out.Add(inner);
            out.Add("item");
            if (item.HasOrder) {
                out.Add(" [");
                out.Add(std::to_string(item.Order));
                out.Add(']');
            }
            out.Add('\n');
            WriteProperties(out, item.Properties, inner + "  ", spelling);
            out.Add(inner);
            out.Add("end");
        }
        out.Add('>');
        break;
    }
    }
}

void WriteProperties(Output& out, const std::vector<TFormProperty>& properties, const std::string& indent,
                     const Spelling& spelling) {
    for (const TFormProperty& property : properties) {
        out.Add(indent);
        WriteName(out, property.Name, spelling);
        out.Add(" = ");
        WriteValue(out, property.Value, indent, spelling);
        // WriteValue leaves its last line open; the break after every kind of value comes from
        // here.
        out.Add('\n');
    }
}

void WriteObject(Output& out, const TFormObject& object, const std::string& indent, const Spelling& spelling) {
    // One keyword introduces an object, so only one of the two flags can be shown. The binary form
    // has a separate bit for each.
    if (object.Inherited && object.Inline)
        throw TFormError("Window description: '" + object.Name + "' is both inherited and inline, which the text cannot spell");
    out.Add(indent);
    out.Add(object.Inherited ? "inherited " : object.Inline ? "inline " : "object ");
    // An unnamed object is written with its class alone, without the colon.
    if (!object.Name.empty()) {
        WriteName(out, object.Name, spelling);
        out.Add(": ");
    }
    WriteName(out, object.ClassName, spelling);
    if (object.HasPosition) {
        out.Add(" [");
        out.Add(std::to_string(object.Position));
        out.Add(']');
    }
    out.Add('\n');
    const std::string inner = indent + "  ";
    WriteProperties(out, object.Properties, inner, spelling);
    // Children come after all the properties, at the same indent as those, and each child closes
    // with its own `end` line.
    for (const TFormObject& child : object.Children) WriteObject(out, child, inner, spelling);
    out.Add(indent);
    out.Add("end\n");
}

}  // namespace

std::string WriteFormText(const TFormObject& description, const TCodePage* textCodePage) {
    const Spelling spelling{textCodePage};
    Output counter(nullptr);
    WriteObject(counter, description, "", spelling);
    // The limit is tested on the count, so a text that is too long is refused before memory is
    // reserved for it, and the message can give its full size.
    if (counter.Size() > MaxDescriptionTextBytes)
        throw TFormError("Window description: its text form would be " + std::to_string(counter.Size()) +
                         " bytes, more than the " + std::to_string(MaxDescriptionTextBytes) +
                         " bytes a description's text may have");
    std::string text;
    text.reserve(counter.Size());
    Output out(&text);
    WriteObject(out, description, "", spelling);
    return text;
}
