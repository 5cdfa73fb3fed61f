#include "FormStreamWriter.h"

#include "FormError.h"
#include "FormStreamFormat.h"
#include "Unicode.h"

#include <cstdint>
#include <limits>

namespace {

class StreamWriter {
public:
    explicit StreamWriter(TFormPlaces places) : places_(places) {}

    std::string Write(const TFormObject& root) {
        out_ = FormStreamSignature;
        WriteObject(root);
        return std::move(out_);
    }

private:
    void Type(TFormValueType type) { out_.push_back(static_cast<char>(type)); }

    void Unsigned(std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i) out_.push_back(static_cast<char>(value >> (8 * i)));
    }

    void ShortString(std::string_view text, int place) {
        if (text.size() > 255)
            throw TFormError("Window description, " + DescribeFormPlace(places_, place) + ": '" +
                            std::string(text.substr(0, 32)) + "...' is " + std::to_string(text.size()) +
                            " bytes long, more than the 255 a name may have in the binary form");
        out_.push_back(static_cast<char>(text.size()));
        out_ += text;
    }

    void LongBytes(const char* data, std::uint64_t size, int place) {
        if (size > 0xFFFFFFFFu)
            throw TFormError("Window description, " + DescribeFormPlace(places_, place) + ": " + std::to_string(size) +
                            " bytes are more than a value may hold in the binary form");
        Unsigned(size, 4);
        out_.append(data, static_cast<std::size_t>(size));
    }

    void WriteObject(const TFormObject& object) {
        ShortString(object.ClassName, object.Line);
        ShortString(object.Name, object.Line);
        for (const TFormProperty& property : object.Properties) {
            ShortString(property.Name, property.Line);
            WriteValue(property.Value);
        }
        out_.push_back(0);
        for (const TFormObject& child : object.Children) WriteObject(child);
        out_.push_back(0);
    }

    void WriteValue(const TFormValue& value) {
        switch (value.Kind_) {
        case TFormValue::Kind::Integer: return WriteInteger(value.Integer);
        case TFormValue::Kind::String: return WriteText(value);
        case TFormValue::Kind::Identifier:
            if (value.Text == "True") return Type(TFormValueType::True);
            if (value.Text == "False") return Type(TFormValueType::False);
            if (value.Text == "nil") return Type(TFormValueType::Nil);
            Type(TFormValueType::Ident);
            return ShortString(value.Text, value.Line);
        case TFormValue::Kind::Set:
            Type(TFormValueType::Set);
            for (const std::string& item : value.Items) ShortString(item, value.Line);
            out_.push_back(0);
            return;
        case TFormValue::Kind::Binary:
            Type(TFormValueType::Binary);
            return LongBytes(reinterpret_cast<const char*>(value.Bytes.data()), value.Bytes.size(), value.Line);
        }
    }

    void WriteInteger(long long value) {
        const auto fits = [value](auto typed) {
            using Limits = std::numeric_limits<decltype(typed)>;
            return value >= Limits::min() && value <= Limits::max();
        };
        const auto bits = static_cast<std::uint64_t>(value);
        if (fits(std::int8_t())) {
            Type(TFormValueType::Int8);
            Unsigned(bits, 1);
        } else if (fits(std::int16_t())) {
            Type(TFormValueType::Int16);
            Unsigned(bits, 2);
        } else if (fits(std::int32_t())) {
            Type(TFormValueType::Int32);
            Unsigned(bits, 4);
        } else {
            Type(TFormValueType::Int64);
            Unsigned(bits, 8);
        }
    }

    void WriteText(const TFormValue& value) {
        switch (value.StringType) {
        case TFormStringType::Ansi: return WriteAnsiText(value);
        case TFormStringType::Utf8:
            Type(TFormValueType::Utf8String);
            return LongBytes(value.Text.data(), value.Text.size(), value.Line);
        case TFormStringType::Wide: return WriteWideText(value);
        }
    }

    // Up to 255 bytes take a one-byte length, longer text a four-byte one.
    void WriteAnsiText(const TFormValue& value) {
        std::string bytes;
        bytes.reserve(value.Text.size());
        ForEachCharacter(value, [&](unsigned long code) {
            const int byte = CodeToCodePage1252(code);
            if (byte < 0) FailCharacter(value, code, "a one-byte string (code page 1252)");
            bytes.push_back(static_cast<char>(byte));
        });
        if (bytes.size() <= 255) {
            Type(TFormValueType::String);
            out_.push_back(static_cast<char>(bytes.size()));
            out_ += bytes;
        } else {
            Type(TFormValueType::LString);
            LongBytes(bytes.data(), bytes.size(), value.Line);
        }
    }

    // A count of UTF-16 units, then the units.
    void WriteWideText(const TFormValue& value) {
        std::string units;
        units.reserve(value.Text.size() * 2);
        const auto unit = [&units](unsigned long u) {
            units.push_back(static_cast<char>(u & 0xFF));
            units.push_back(static_cast<char>(u >> 8));
        };
        ForEachCharacter(value, [&](unsigned long code) {
            if (code < 0x10000) return unit(code);
            unit(0xD800 + ((code - 0x10000) >> 10));
            unit(0xDC00 + ((code - 0x10000) & 0x3FF));
        });
        Type(TFormValueType::WString);
        if (units.size() / 2 > 0xFFFFFFFFu)
            throw TFormError("Window description, " + DescribeFormPlace(places_, value.Line) +
                            ": a wide string of more UTF-16 units than the binary form can count");
        Unsigned(units.size() / 2, 4);
        out_ += units;
    }

    template <class Visit>
    void ForEachCharacter(const TFormValue& value, const Visit& visit) {
        for (std::size_t pos = 0; pos < value.Text.size();) {
            const unsigned long code = ReadUtf8(value.Text, pos);
            if (code == InvalidUtf8) FailCharacter(value, static_cast<unsigned char>(value.Text[pos]), "UTF-8 text");
            visit(code);
        }
    }

    [[noreturn]] void FailCharacter(const TFormValue& value, unsigned long code, const char* what) {
        throw TFormError("Window description, " + DescribeFormPlace(places_, value.Line) + ": character " +
                        std::to_string(code) + " of a string cannot be in " + what);
    }

    TFormPlaces places_;
    std::string out_;
};

}  // namespace

std::string WriteFormStream(const TFormObject& description) { return StreamWriter(description.Places).Write(description); }
