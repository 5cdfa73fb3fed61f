#include "FormStreamReader.h"

#include "FormError.h"
#include "FormLimits.h"
#include "FormNames.h"
#include "FormStreamFormat.h"
#include "Unicode.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

namespace {

// A whole name as the text form would read it: dotted names have single
// dots between their parts.
bool IsName(std::string_view name, bool dotted) {
    if (name.empty() || !IsLetter(name.front()) || name.back() == '.') return false;
    for (std::size_t i = 1; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '.' ? !dotted || name[i - 1] == '.' : !IsLetter(c) && !IsDigit(c)) return false;
    }
    return true;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string HexByte(unsigned char byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(byte));
    return text;
}

// What a window description here cannot hold, by type byte.
const char* UnsupportedTypeName(TFormValueType type) {
    switch (type) {
    case TFormValueType::Null: return "an end-of-list mark";
    case TFormValueType::List: return "a list";
    case TFormValueType::Extended: return "an extended float";
    case TFormValueType::Collection: return "a collection";
    case TFormValueType::Single: return "a single float";
    case TFormValueType::Currency: return "a currency value";
    case TFormValueType::Date: return "a date";
    case TFormValueType::Double: return "a double float";
    default: return nullptr;
    }
}

class StreamReader {
public:
    explicit StreamReader(std::string_view bytes) : bytes_(bytes) {}

    TFormObject ReadDocument() {
        if (!IsFormStream(bytes_)) Fail(0, "not a binary form stream: it does not start with the signature TPF0");
        pos_ = FormStreamSignature.size();
        TFormObject root = ReadObject(0, "");
        if (Left() > 0)
            Fail(pos_, std::to_string(Left()) + " bytes follow the end of object " + Quoted(root.Name));
        return root;
    }

private:
    std::size_t Left() const { return bytes_.size() - pos_; }

    [[noreturn]] static void Fail(std::size_t at, const std::string& problem) {
        throw TFormError("Window description, " + DescribeFormPlace(TFormPlaces::ByteOffsets, static_cast<int>(at)) +
                        ": " + problem);
    }

    // Every read checks what it needs against what is left first; `what`
    // names the field, and is only called to word an error.
    template <class Describe>
    void Need(std::size_t count, const Describe& what) const {
        if (count > Left()) Fail(pos_, "the stream ends inside " + what());
    }

    template <class Describe>
    std::uint8_t Byte(const Describe& what) {
        Need(1, what);
        return static_cast<std::uint8_t>(bytes_[pos_++]);
    }

    template <class Describe>
    std::uint64_t Unsigned(std::size_t size, const Describe& what) {
        Need(size, what);
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value |= std::uint64_t(static_cast<std::uint8_t>(bytes_[pos_ + i])) << (8 * i);
        pos_ += size;
        return value;
    }

    // `count` bytes that a length field at `lengthAt` announced.
    template <class Describe>
    std::string_view Bytes(std::size_t lengthAt, std::uint64_t count, const Describe& what) {
        if (count > Left())
            Fail(lengthAt, what() + " is " + std::to_string(count) + " bytes long, more than the " +
                               std::to_string(Left()) + " left");
        const std::string_view bytes = bytes_.substr(pos_, static_cast<std::size_t>(count));
        pos_ += static_cast<std::size_t>(count);
        return bytes;
    }

    template <class Describe>
    std::string_view ShortString(const Describe& what) {
        const std::size_t at = pos_;
        return Bytes(at, Byte(what), what);
    }

    template <class Describe>
    std::string_view LongBytes(const Describe& what) {
        const std::size_t at = pos_;
        return Bytes(at, Unsigned(4, what), what);
    }

    template <class Describe>
    std::string Name(bool dotted, const Describe& what) {
        const std::size_t at = pos_;
        const std::string_view name = ShortString(what);
        if (!IsName(name, dotted)) Fail(at, what() + " " + Quoted(name) + " is not a name");
        return std::string(name);
    }

    TFormObject ReadObject(int depth, const std::string& parent) {
        const std::size_t start = pos_;
        if (depth > MaxObjectDepth)
            Fail(start, "objects are nested more than " + std::to_string(MaxObjectDepth) + " deep");
        CountItem(start);
        TFormObject object;
        object.Line = static_cast<int>(start);
        object.Places = TFormPlaces::ByteOffsets;
        const auto inParent = [&parent] { return parent.empty() ? std::string() : " in " + Quoted(parent); };
        const std::uint8_t first = Byte([&] { return "the class name of a component" + inParent(); });
        if ((first & FormStreamFlagsMark) == FormStreamFlagsMark)
            Fail(start, "a component with flags (an inherited or inline form) is not supported");
        --pos_;
        object.ClassName = Name(false, [&] { return "the class name of a component" + inParent(); });
        object.Name = Name(false, [&] { return "the object name of a " + object.ClassName + inParent(); });
        ReadProperties(object);
        ReadChildren(object, depth);
        return object;
    }

    void ReadProperties(TFormObject& object) {
        for (;;) {
            const std::size_t at = pos_;
            const std::uint8_t length = Byte([&] { return "the properties of " + Quoted(object.Name); });
            if (length == 0) return;
            --pos_;
            CountItem(at);
            TFormProperty property;
            property.Line = static_cast<int>(at);
            property.Name = Name(true, [&] { return "a property name of " + Quoted(object.Name); });
            if (EqualsIgnoringCase(property.Name, "object") || EqualsIgnoringCase(property.Name, "end"))
                Fail(at, "a property of " + Quoted(object.Name) + " is named " + Quoted(property.Name) +
                             ", which the text form reads as a keyword");
            property.Value = ReadValue(object.Name + "." + property.Name);
            object.Properties.push_back(std::move(property));
        }
    }

    void ReadChildren(TFormObject& object, int depth) {
        for (;;) {
            const std::uint8_t first = Byte([&] { return "the components of " + Quoted(object.Name); });
            if (first == 0) return;
            --pos_;
            object.Children.push_back(ReadObject(depth + 1, object.Name));
        }
    }

    TFormValue ReadValue(const std::string& property) {
        TFormValue value;
        value.Line = static_cast<int>(pos_);
        const auto of = [&property](const char* what) {
            return [what, &property] { return std::string(what) + " of property " + Quoted(property); };
        };
        const auto type = static_cast<TFormValueType>(Byte(of("the value")));
        switch (type) {
        case TFormValueType::Int8:
            return Integer(value, static_cast<std::int8_t>(Unsigned(1, of("the 8-bit integer"))));
        case TFormValueType::Int16:
            return Integer(value, static_cast<std::int16_t>(Unsigned(2, of("the 16-bit integer"))));
        case TFormValueType::Int32:
            return Integer(value, static_cast<std::int32_t>(Unsigned(4, of("the 32-bit integer"))));
        case TFormValueType::Int64:
            return Integer(value, static_cast<std::int64_t>(Unsigned(8, of("the 64-bit integer"))));
        case TFormValueType::String:
            return AnsiText(value, ShortString(of("the string")));
        case TFormValueType::LString:
            return AnsiText(value, LongBytes(of("the long string")));
        case TFormValueType::Utf8String:
            return Utf8Text(value, of("the UTF-8 string"));
        case TFormValueType::WString:
            return WideText(value, property);
        case TFormValueType::Ident:
            return Identifier(value, Name(true, of("the identifier")));
        case TFormValueType::False: return Identifier(value, "False");
        case TFormValueType::True: return Identifier(value, "True");
        case TFormValueType::Nil: return Identifier(value, "nil");
        case TFormValueType::Set: {
            value.Kind_ = TFormValue::Kind::Set;
            for (;;) {
                const std::size_t at = pos_;
                if (Byte(of("the set")) == 0) return value;
                pos_ = at;
                CountItem(at);
                value.Items.push_back(Name(false, of("an element of the set")));
            }
        }
        case TFormValueType::Binary: {
            const std::string_view bytes = LongBytes(of("the binary value"));
            value.Kind_ = TFormValue::Kind::Binary;
            value.Bytes.assign(bytes.begin(), bytes.end());
            return value;
        }
        default:
            break;
        }
        const std::size_t at = pos_ - 1;
        const unsigned number = static_cast<unsigned>(type);
        if (const char* name = UnsupportedTypeName(type))
            Fail(at, "property " + Quoted(property) + " holds " + name + " (value type " + std::to_string(number) +
                         "), which a window description here cannot hold");
        Fail(at, "unknown value type " + std::to_string(number) + " for property " + Quoted(property));
    }

    static TFormValue Integer(TFormValue& value, long long integer) {
        value.Kind_ = TFormValue::Kind::Integer;
        value.Integer = integer;
        return std::move(value);
    }

    static TFormValue Text(TFormValue& value, std::string text, TFormStringType stored) {
        value.Kind_ = TFormValue::Kind::String;
        value.StringType = NarrowestStringType(text, stored);
        value.Text = std::move(text);
        return std::move(value);
    }

    // Code page 1252, a byte a character; every byte is one.
    static TFormValue AnsiText(TFormValue& value, std::string_view bytes) {
        std::size_t size = 0;  // one to three bytes of UTF-8 each: reserved exactly, a long string may be 16 MiB
        for (char byte : bytes) {
            const unsigned long code = CodePage1252ToCode(static_cast<unsigned char>(byte));
            size += code < 0x80 ? 1 : code < 0x800 ? 2 : 3;
        }
        std::string text;
        text.reserve(size);
        for (char byte : bytes) AppendUtf8(text, CodePage1252ToCode(static_cast<unsigned char>(byte)));
        return Text(value, std::move(text), TFormStringType::Ansi);
    }

    template <class Describe>
    TFormValue Utf8Text(TFormValue& value, const Describe& what) {
        const std::string_view bytes = LongBytes(what);
        const std::size_t invalid = FindInvalidUtf8(bytes);
        if (invalid != std::string_view::npos)
            Fail(pos_ - bytes.size() + invalid, what() + " is not UTF-8: byte " +
                                                  HexByte(static_cast<unsigned char>(bytes[invalid])) +
                                                  " starts no valid character");
        return Text(value, std::string(bytes), TFormStringType::Utf8);
    }

    static TFormValue Identifier(TFormValue& value, std::string name) {
        value.Kind_ = TFormValue::Kind::Identifier;
        value.Text = std::move(name);
        return std::move(value);
    }

    // UTF-16 units; a surrogate pair is one character, a lone half an error.
    TFormValue WideText(TFormValue& value, const std::string& property) {
        const auto what = [&property] { return "the wide string of property " + Quoted(property); };
        const std::size_t countAt = pos_;
        const std::uint64_t units = Unsigned(4, what);
        if (units > Left() / 2)
            Fail(countAt, what() + " holds " + std::to_string(units) + " UTF-16 units, more than the " +
                              std::to_string(Left()) + " bytes left can hold");
        std::string text;
        for (std::uint64_t i = 0; i < units; ++i) {
            const std::size_t at = pos_;
            unsigned long unit = static_cast<unsigned long>(Unsigned(2, what));
            if (IsHighSurrogate(unit) && i + 1 < units) {
                const unsigned long low = static_cast<unsigned long>(Unsigned(2, what));
                if (IsLowSurrogate(low)) {
                    AppendUtf8(text, CombineSurrogates(unit, low));
                    ++i;
                    continue;
                }
                pos_ -= 2;
            }
            if (IsSurrogate(unit))
                Fail(at, what() + " holds half of a surrogate pair without its other half");
            AppendUtf8(text, unit);
        }
        return Text(value, std::move(text), TFormStringType::Wide);
    }

    void CountItem(std::size_t at) {
        if (++items_ > MaxDescriptionItems) Fail(at, TooManyItemsProblem());
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::size_t items_ = 0;  // objects, properties and set elements so far
};

}  // namespace

bool IsFormStream(std::string_view bytes) { return bytes.substr(0, FormStreamSignature.size()) == FormStreamSignature; }

TFormObject ReadFormStream(std::string_view bytes) {
    if (bytes.size() > MaxDescriptionBytes)
        throw TFormError(TooLargeMessage(bytes.size()));
    return StreamReader(bytes).ReadDocument();
}
