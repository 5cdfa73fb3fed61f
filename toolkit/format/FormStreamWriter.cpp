/*
 * Turns a form tree into its binary stream in one depth-first pass. The steps append to one shared
 * string, so the order of the calls is the order of the format. Objects write their names,
 * properties and children; values write a type byte and then their data, and runs of no stated
 * length end with a zero byte. Strings are converted from the tree's UTF-8 as their type asks. A
 * description that cannot be written throws TFormError, so no partly written stream is returned.
 */
#include "FormStreamWriter.h"

#include "CodePage.h"
#include "FormError.h"
#include "FormFloat.h"
#include "FormLimits.h"
#include "FormStreamFormat.h"
#include "Unicode.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

class StreamWriter {
public:
    StreamWriter(TFormPlaces places, const TCodePage& codePage) : places_(places), codePage_(codePage) {}

    std::string Write(const TFormObject& root) {
        out_ = FormStreamSignature;
        WriteObject(root);
        // Names, integers, floats and closing zero bytes go in without a check of their own, so
        // the finished stream is measured once more here.
        CheckSize();
        return std::move(out_);
    }

private:
    void Type(TFormValueType type) { out_.push_back(static_cast<char>(type)); }

    void Unsigned(std::uint64_t value, int size) {
        // Low byte first: 0x1234 in two bytes goes out as 34 12. Bits above `size` bytes are
        // dropped, so the caller picks a size that holds the value.
        for (int i = 0; i < size; ++i) out_.push_back(static_cast<char>(value >> (8 * i)));
    }

    void ShortString(std::string_view text, int place) {
        // The length has to fit the single byte written before the text. It counts UTF-8 bytes,
        // not characters: 128 characters of two bytes each make 256 and are refused.
        if (text.size() > 255)
            throw TFormError("Window description, " + DescribeFormPlace(places_, place) + ": '" +
                            std::string(text.substr(0, 32)) + "...' is " + std::to_string(text.size()) +
                            " bytes long, more than the 255 a name may have in the binary form");
        out_.push_back(static_cast<char>(text.size()));
        out_ += text;
    }

    // The stream may be no longer than a description may be, so that what
    // is written reads back; checked before each long value goes in.
    void CheckSize(std::uint64_t more = 0) const {
        // A stream of exactly the limit passes.
        if (out_.size() + more > MaxDescriptionBytes)
            throw TFormError("Window description: its binary form would be more than the " +
                             std::to_string(MaxDescriptionBytes) + " bytes a description may have");
    }

    void LongBytes(const char* data, std::uint64_t size, int place) {
        if (size > 0xFFFFFFFFu)
            throw TFormError("Window description, " + DescribeFormPlace(places_, place) + ": " + std::to_string(size) +
                            " bytes are more than a value may hold in the binary form");
        // Runs before the append, so an oversized value is refused without being copied. The four
        // length bytes are not counted here; the last check in Write includes them.
        CheckSize(size);
        Unsigned(size, 4);
        out_.append(data, static_cast<std::size_t>(size));
    }

    void WriteObject(const TFormObject& object) {
        const unsigned flags = (object.Inherited ? FormStreamFlagInherited : 0) |
                               (object.HasPosition ? FormStreamFlagChildPosition : 0) |
                               (object.Inline ? FormStreamFlagInline : 0);
        // The flags byte is optional: an object with no flags starts directly with the length of
        // its class name. The position follows the flags only when its own flag is set, as a typed
        // integer like any other.
        if (flags) {
            out_.push_back(static_cast<char>(FormStreamFlagsMark | flags));
            if (object.HasPosition) WriteInteger(object.Position);
        }
        ShortString(object.ClassName, object.Line);
        ShortString(object.Name, object.Line);
        WriteProperties(object.Properties);
        for (const TFormObject& child : object.Children) WriteObject(child);
        // Properties and children are two runs, each with its own closing zero: an object with
        // neither ends in two zero bytes, one from WriteProperties and this one.
        out_.push_back(0);
    }

    void WriteProperties(const std::vector<TFormProperty>& properties) {
        for (const TFormProperty& property : properties) {
            ShortString(property.Name, property.Line);
            WriteValue(property.Value);
        }
        // The zero stands where the length of a next property's name would be.
        out_.push_back(0);
    }

    // `inList` is true only for the direct elements of a list. Properties of a collection item
    // inside a list start again with false, since a Null there follows a property name and cannot
    // be taken for the list's end.
    void WriteValue(const TFormValue& value, bool inList = false) {
        switch (value.Kind_) {
        case TFormValue::Kind::Integer: return WriteInteger(value.Integer);
        case TFormValue::Kind::String: return WriteText(value);
        case TFormValue::Kind::Float:
            // The stream holds no length for a float, only its type, so a wrong number of bytes
            // would shift everything after it.
            if (value.Bytes.size() != FloatSize(value.FloatType))
                throw TFormError("Window description, " + DescribeFormPlace(places_, value.Line) + ": a float of " +
                                 std::to_string(value.Bytes.size()) + " bytes");
            Type(FloatValueType(value.FloatType));
            out_.append(reinterpret_cast<const char*>(value.Bytes.data()), value.Bytes.size());
            return;
        case TFormValue::Kind::List:
            Type(TFormValueType::List);
            for (const TFormValue& element : value.Values) WriteValue(element, true);
            out_.push_back(0);
            return;
        case TFormValue::Kind::Collection:
            Type(TFormValueType::Collection);
            // Each item is its optional order number, a List type byte, then its properties with
            // their closing zero. A collection of one empty item without an order is therefore
            // Collection, List, 0, 0.
            for (const TFormCollectionItem& item : value.CollectionItems) {
                if (item.HasOrder) WriteInteger(item.Order);
                Type(TFormValueType::List);
                WriteProperties(item.Properties);
            }
            out_.push_back(0);
            return;
        case TFormValue::Kind::Identifier:
            // The comparisons are case-sensitive: `True` becomes a single type byte, while `true`
            // is written as an ordinary identifier with its text.
            if (value.Text == "True") return Type(TFormValueType::True);
            if (value.Text == "False") return Type(TFormValueType::False);
            if (value.Text == "nil") return Type(TFormValueType::Nil);
            if (value.Text == "Null") {
                if (inList)
                    throw TFormError("Window description, " + DescribeFormPlace(places_, value.Line, value.Column) +
                                     ": a Null in a list, which the binary form would read as the list's end");
                return Type(TFormValueType::Null);
            }
            Type(TFormValueType::Ident);
            return ShortString(value.Text, value.Line);
        case TFormValue::Kind::Set:
            Type(TFormValueType::Set);
            // Set items carry no type byte, just a length and a name; the zero after them stands
            // where the next length would be.
            for (const std::string& item : value.Items) ShortString(item, value.Line);
            out_.push_back(0);
            return;
        case TFormValue::Kind::Binary:
            Type(TFormValueType::Binary);
            return LongBytes(reinterpret_cast<const char*>(value.Bytes.data()), value.Bytes.size(), value.Line);
        }
    }

    void WriteInteger(long long value) {
        // The argument is used only for its type, whose range is tested. Trying the types from
        // narrow to wide gives the smallest: 127 takes Int8, 128 takes Int16.
        const auto fits = [value](auto typed) {
            using Limits = std::numeric_limits<decltype(typed)>;
            return value >= Limits::min() && value <= Limits::max();
        };
        // The conversion keeps the two's complement bits, so cutting off the high bytes preserves
        // a negative number that fits: -129 goes out as Int16 with the bytes 7F FF.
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
        // The tree's text is already UTF-8, so it is copied without decoding; the length counts
        // bytes.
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
        const std::string where = "a one-byte string (code page " + std::to_string(codePage_.Number()) + ")";
        // The text is converted before a type byte is written, because the length in the code page
        // picks the type. In a page with one byte per character, 200 characters that take 400
        // bytes in UTF-8 still fit the short form.
        ForEachCharacter(value, [&](unsigned long code) {
            if (!codePage_.Encode(code, bytes)) FailCharacter(value, code, where.c_str());
            // Once the converted text alone is over the limit, CheckSize is bound to throw, which
            // stops the conversion of a huge string early.
            if (bytes.size() > MaxDescriptionBytes) CheckSize(bytes.size());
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
        // A UTF-8 byte yields at most one UTF-16 unit, so twice the text's size is enough. The cap
        // allows for the one unit that may cross the limit before `unit` throws.
        units.reserve(std::min<std::size_t>(value.Text.size() * 2, MaxDescriptionBytes + 2));
        const auto unit = [&](unsigned long u) {
            units.push_back(static_cast<char>(u & 0xFF));
            units.push_back(static_cast<char>(u >> 8));
            if (units.size() > MaxDescriptionBytes) CheckSize(units.size());
        };
        ForEachCharacter(value, [&](unsigned long code) {
            // Characters above 0xFFFF become a surrogate pair, high half first: 0x1F600 less
            // 0x10000 is 0xF600, which gives 0xD83D and 0xDE00.
            if (code < 0x10000) return unit(code);
            unit(0xD800 + ((code - 0x10000) >> 10));
            unit(0xDC00 + ((code - 0x10000) & 0x3FF));
        });
        CheckSize(units.size());
        Type(TFormValueType::WString);
        if (units.size() / 2 > 0xFFFFFFFFu)
            throw TFormError("Window description, " + DescribeFormPlace(places_, value.Line) +
                            ": a wide string of more UTF-16 units than the binary form can count");
        // The count is in units, half the number of bytes that follow.
        Unsigned(units.size() / 2, 4);
        out_ += units;
    }

    // Decodes the text one character at a time for the converters above. ReadUtf8 moves `pos`
    // forward, so the loop has no step of its own; malformed text throws instead of reaching
    // `visit`.
    template <class Visit>
    void ForEachCharacter(const TFormValue& value, const Visit& visit) {
        for (std::size_t pos = 0; pos < value.Text.size();) {
            const unsigned long code = ReadUtf8(value.Text, pos);
            if (code == InvalidUtf8) FailCharacter(value, static_cast<unsigned char>(value.Text[pos]), "UTF-8 text");
            visit(code);
        }
    }

    [[noreturn]] void FailCharacter(const TFormValue& value, unsigned long code, const char* what) {
        throw TFormError("Window description, " + DescribeFormPlace(places_, value.Line, value.Column) + ": character " +
                        std::to_string(code) + " of a string cannot be in " + what);
    }

    static TFormValueType FloatValueType(TFormFloatType type) {
        switch (type) {
        case TFormFloatType::Extended: return TFormValueType::Extended;
        case TFormFloatType::Single: return TFormValueType::Single;
        case TFormFloatType::Double: return TFormValueType::Double;
        case TFormFloatType::Currency: return TFormValueType::Currency;
        case TFormFloatType::Date: return TFormValueType::Date;
        }
        // Reached only by a value outside the enumeration; the function still has to return
        // something.
        return TFormValueType::Extended;
    }

    TFormPlaces places_;
    // Held by reference, so the code page must outlive the writer. WriteFormStream uses the writer
    // within a single expression, which ensures that.
    const TCodePage& codePage_;
    std::string out_;
};

}  // namespace

std::string WriteFormStream(const TFormObject& description, const TCodePage& codePage,
                            const TFormResourceHeader* header) {
    // The stream is built before the header, although it comes second in the result, because the
    // header is made from the stream's size.
    std::string stream = StreamWriter(description.Places, codePage).Write(description);
    if (!header) return stream;
    return WriteResourceHeader(*header, stream.size()) + stream;
}
