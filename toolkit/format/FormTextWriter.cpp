#include "FormTextWriter.h"

#include "FormError.h"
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
    std::string* text_;
    std::size_t size_ = 0;
};

// Control characters are #codes; so is every character beyond 7-bit ASCII
// unless the string is UTF-8, whose characters stand in the quotes as
// themselves: how the text form tells the string types apart (FormParser.h).
void WriteString(Output& out, const TFormValue& value) {
    const std::string& text = value.Text;
    bool quoted = false;
    const auto code = [&](unsigned long unit) {
        if (quoted) out.Add('\'');
        quoted = false;
        out.Add('#');
        out.Add(std::to_string(unit));
    };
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
        if (c >= 0x80 && value.StringType != TFormStringType::Utf8) {
            if (c < 0x10000) {
                code(c);
            } else {
                code(0xD800 + ((c - 0x10000) >> 10));
                code(0xDC00 + ((c - 0x10000) & 0x3FF));
            }
            continue;
        }
        if (!quoted) out.Add('\'');
        quoted = true;
        out.Add(std::string_view(text).substr(start, pos - start));
        if (c == '\'') out.Add('\'');
    }
    if (quoted) out.Add('\'');
    if (text.empty()) out.Add("''");
}

void WriteBinary(Output& out, const std::vector<std::uint8_t>& bytes, const std::string& indent) {
    static const char digits[] = "0123456789ABCDEF";
    out.Add('{');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % BinaryBytesPerLine == 0) {
            out.Add('\n');
            out.Add(indent);
        }
        out.Add(digits[bytes[i] >> 4]);
        out.Add(digits[bytes[i] & 0xF]);
    }
    out.Add('}');
}

void WriteValue(Output& out, const TFormValue& value, const std::string& indent) {
    switch (value.Kind_) {
    case TFormValue::Kind::Integer: out.Add(std::to_string(value.Integer)); break;
    case TFormValue::Kind::String: WriteString(out, value); break;
    case TFormValue::Kind::Identifier: out.Add(value.Text); break;
    case TFormValue::Kind::Set:
        out.Add('[');
        for (std::size_t i = 0; i < value.Items.size(); ++i) {
            if (i) out.Add(", ");
            out.Add(value.Items[i]);
        }
        out.Add(']');
        break;
    case TFormValue::Kind::Binary: WriteBinary(out, value.Bytes, indent + "  "); break;
    }
}

void WriteObject(Output& out, const TFormObject& object, const std::string& indent) {
    out.Add(indent);
    out.Add("object ");
    out.Add(object.Name);
    out.Add(": ");
    out.Add(object.ClassName);
    out.Add('\n');
    const std::string inner = indent + "  ";
    for (const TFormProperty& property : object.Properties) {
        out.Add(inner);
        out.Add(property.Name);
        out.Add(" = ");
        WriteValue(out, property.Value, inner);
        out.Add('\n');
    }
    for (const TFormObject& child : object.Children) WriteObject(out, child, inner);
    out.Add(indent);
    out.Add("end\n");
}

}  // namespace

std::string WriteFormText(const TFormObject& description) {
    Output counter(nullptr);
    WriteObject(counter, description, "");
    std::string text;
    text.reserve(counter.Size());
    Output out(&text);
    WriteObject(out, description, "");
    return text;
}
