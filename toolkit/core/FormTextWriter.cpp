/*
 * Writes a description as text by walking its tree, with every function appending to the same
 * string. An object's properties come before its children, and each level indents by two more
 * spaces. Names and identifiers are copied as they stand; only strings are escaped.
 */
#include "FormTextWriter.h"

#include <cstdint>

namespace {

constexpr std::size_t BinaryBytesPerLine = 32;

void WriteString(std::string& out, const std::string& text) {
    bool quoted = false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Control characters are written as decimal codes outside the quotes, so an open quote is
        // closed first: a, newline, b gives 'a'#10'b'. Bytes from 0x80 up stay inside the quotes
        // unchanged.
        if (byte < 0x20 || byte == 0x7F) {
            if (quoted) out += '\'';
            quoted = false;
            out += '#' + std::to_string(byte);
            continue;
        }
        if (!quoted) out += '\'';
        quoted = true;
        out += c;
        // A quote inside the text is doubled: it's becomes 'it''s'.
        if (c == '\'') out += '\'';
    }
    if (quoted) out += '\'';
    // The loop opened no quotes for empty text, so the pair is written here.
    if (text.empty()) out += "''";
}

void WriteBinary(std::string& out, const std::vector<std::uint8_t>& bytes, const std::string& indent) {
    static const char digits[] = "0123456789ABCDEF";
    out += '{';
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Breaks before bytes 0, 32, 64 and so on: 33 bytes take two lines, and empty data stays
        // {}.
        if (i % BinaryBytesPerLine == 0) out += "\n" + indent;
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0xF];
    }
    out += '}';
}

void WriteValue(std::string& out, const TFormValue& value, const std::string& indent) {
    switch (value.Kind_) {
    case TFormValue::Kind::Integer: out += std::to_string(value.Integer); break;
    case TFormValue::Kind::String: WriteString(out, value.Text); break;
    case TFormValue::Kind::Identifier: out += value.Text; break;
    case TFormValue::Kind::Set:
        out += '[';
        for (std::size_t i = 0; i < value.Items.size(); ++i) out += (i ? ", " : "") + value.Items[i];
        out += ']';
        break;
    case TFormValue::Kind::Binary: WriteBinary(out, value.Bytes, indent + "  "); break;
    }
}

void WriteObject(std::string& out, const TFormObject& object, const std::string& indent) {
    out += indent + "object " + object.Name + ": " + object.ClassName + "\n";
    const std::string inner = indent + "  ";
    for (const TFormProperty& property : object.Properties) {
        out += inner + property.Name + " = ";
        WriteValue(out, property.Value, inner);
        out += '\n';
    }
    for (const TFormObject& child : object.Children) WriteObject(out, child, inner);
    out += indent + "end\n";
}

}  // namespace

std::string WriteFormText(const TFormObject& description) {
    std::string out;
    WriteObject(out, description, "");
    return out;
}
