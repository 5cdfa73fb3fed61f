/*
 * Turns the bytes of a binary form stream, with or without a resource header, into a TFormObject
 * tree, or throws TFormError. One StreamReader serves one call: a single cursor moves over the
 * input by recursive descent, from an object to its properties, their values and then its child
 * objects, and steps back over a byte it only needed to look at. Lengths are checked against the
 * bytes left before the data is taken, and the depth and item limits hold across the whole
 * document. Strings of each stored kind end up as UTF-8, and names must be ones the text form can
 * spell.
 */
#include "FormStreamReader.h"

#include "CodePage.h"
#include "FormError.h"
#include "FormFloat.h"
#include "FormLimits.h"
#include "FormNames.h"
#include "FormResourceHeader.h"
#include "FormStreamFormat.h"
#include "Unicode.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

namespace {

// A whole name as the text form would read it: dotted names have single
// dots between their parts.
// Characters beyond 7-bit ASCII are letters, in UTF-8.
bool IsName(std::string_view name, bool dotted) {
    // The cast matters where char is signed: 0xC3 would be negative there and never reach 0x80.
    const auto beyondAscii = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
    // The first character is tested here because the loop starts at 1. With `dotted` set,
    // Font.Name passes, while .Name and Font. fail here and Font..Name fails in the loop.
    if (name.empty() || !(IsLetter(name.front()) || beyondAscii(name.front())) || name.back() == '.') return false;
    if (FindInvalidUtf8(name) != std::string_view::npos) return false;
    for (std::size_t i = 1; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '.' ? !dotted || name[i - 1] == '.' : !IsLetter(c) && !IsDigit(c) && !beyondAscii(c)) return false;
    }
    return true;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string HexByte(unsigned char byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(byte));
    return text;
}

// Holds a view of the input and a reference to the code page, so both must outlive it. The cursor
// and the item count are not reset, which makes a reader good for one ReadDocument call.
class StreamReader {
public:
    StreamReader(std::string_view bytes, const TCodePage& codePage) : bytes_(bytes), codePage_(codePage) {}

    // `header` may be null. Otherwise it is filled before the stream is parsed: a bare stream
    // gives it an empty name and the default flags, and an error further on leaves it changed.
    TFormObject ReadDocument(TFormResourceHeader* header) {
        TFormResourceHeader read;
        if (HasResourceHeader(bytes_)) pos_ = ReadResourceHeader(bytes_, read);
        if (header) *header = read;
        // The offset is at most the input's size here, as substr requires. If fewer than four
        // bytes are left, the shorter view simply differs from the signature.
        if (bytes_.substr(pos_, FormStreamSignature.size()) != FormStreamSignature)
            Fail(pos_, "not a binary form stream: it does not start with the signature TPF0");
        pos_ += FormStreamSignature.size();
        TFormObject root = ReadObject(0, "");
        if (Left() > 0)
            Fail(pos_, std::to_string(Left()) + " bytes follow the end of object " + Quoted(root.Name));
        return root;
    }

private:
    // The cursor never passes the end of the input, which keeps this subtraction from wrapping. A
    // new read has to check first and move the cursor afterwards, as the ones below do.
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

    // Little-endian and zero-extended, for sizes up to 8. Signed values get their sign from the
    // cast in ReadValue.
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
        // The error points at the length field, because the cursor is already past it. The
        // comparison is made in 64 bits, before the count is narrowed.
        if (count > Left())
            Fail(lengthAt, what() + " is " + std::to_string(count) + " bytes long, more than the " +
                               std::to_string(Left()) + " left");
        const std::string_view bytes = bytes_.substr(pos_, static_cast<std::size_t>(count));
        pos_ += static_cast<std::size_t>(count);
        return bytes;
    }

    template <class Describe>
    std::string_view ShortString(const Describe& what) {
        // Taken before Byte moves the cursor, so that an error names the length byte.
        const std::size_t at = pos_;
        return Bytes(at, Byte(what), what);
    }

    template <class Describe>
    std::string_view LongBytes(const Describe& what) {
        const std::size_t at = pos_;
        return Bytes(at, Unsigned(4, what), what);
    }

    // An empty name fails here. Where a zero length has a meaning of its own, the caller looks at
    // the length byte first and puts it back if it is not zero.
    template <class Describe>
    std::string Name(bool dotted, const Describe& what) {
        const std::size_t at = pos_;
        const std::string_view name = ShortString(what);
        if (!IsName(name, dotted)) Fail(at, what() + " " + Quoted(name) + " is not a name");
        return std::string(name);
    }

    // `depth` is 0 for the root and grows by one with each level of children; `parent` only words
    // errors. Depth is checked before any byte is read, so too deep a nesting stops before the
    // recursion goes on.
    TFormObject ReadObject(int depth, const std::string& parent) {
        const std::size_t start = pos_;
        CheckDepth(depth, start);
        CountItem(start);
        TFormObject object;
        // For a tree read from a stream, Line holds a byte offset, which Places records.
        object.Line = static_cast<int>(start);
        object.Places = TFormPlaces::ByteOffsets;
        const auto inParent = [&parent] { return parent.empty() ? std::string() : " in " + Quoted(parent); };
        const std::uint8_t first = Byte([&] { return "the class name of a component" + inParent(); });
        // A first byte of 0xF0 or more counts as flags, so without a flags byte a class name has
        // at most 239 bytes. F1 marks an inherited object, while 07 is the length of TButton and
        // is put back for Name to read.
        if ((first & FormStreamFlagsMark) == FormStreamFlagsMark) {
            ReadFlags(object, first, start, parent);
        } else {
            --pos_;
        }
        object.ClassName = Name(false, [&] { return "the class name of a component" + inParent(); });
        const std::size_t nameAt = pos_;
        // A zero length is an unnamed object, which Name would refuse. The byte is then used up
        // and the properties follow it directly.
        if (Byte([&] { return "the object name of a " + object.ClassName + inParent(); }) == 0) return Body(object, depth);
        pos_ = nameAt;
        object.Name = Name(false, [&] { return "the object name of a " + object.ClassName + inParent(); });
        return Body(object, depth);
    }

    // Properties stand before children in the stream, so the two calls cannot change places. The
    // object is moved out, and the caller must not use its own afterwards.
    TFormObject Body(TFormObject& object, int depth) {
        ReadProperties(object, depth);
        ReadChildren(object, depth);
        return std::move(object);
    }

    // Flags 1 inherited, 2 a child position (an integer value follows), 4 inline.
    void ReadFlags(TFormObject& object, std::uint8_t first, std::size_t at, const std::string& parent) {
        // F0 passes with no flag set, F5 (1 + 4) is refused as both inherited and inline, and F8
        // as an unknown flag.
        const unsigned flags = first & 0x0F;
        const auto where = [&] { return "a component" + (parent.empty() ? std::string() : " in " + Quoted(parent)); };
        if (flags & ~unsigned(FormStreamFlagInherited | FormStreamFlagChildPosition | FormStreamFlagInline))
            Fail(at, where() + " has flags byte " + HexByte(first) + ", with a flag beyond inherited (1), child "
                                                                     "position (2) and inline (4)");
        if ((flags & FormStreamFlagInherited) && (flags & FormStreamFlagInline))
            Fail(at, where() + " is both inherited and inline (flags byte " + HexByte(first) +
                         "), which the text form cannot spell");
        object.Inherited = flags & FormStreamFlagInherited;
        object.Inline = flags & FormStreamFlagInline;
        if (flags & FormStreamFlagChildPosition) {
            const std::size_t positionAt = pos_;
            // The position is a complete value with its own type byte, so any integer width will
            // do: F2 02 03 gives position 3. ReadValue takes other types as well, hence the check
            // of the kind after it.
            const TFormValue position = ReadValue(where() + "'s child position", 0);
            if (position.Kind_ != TFormValue::Kind::Integer)
                Fail(positionAt, "the child position of " + where() + " is not an integer");
            object.HasPosition = true;
            object.Position = position.Integer;
        }
    }

    static std::string ObjectLabel(const TFormObject& object) {
        return Quoted(object.Name.empty() ? object.ClassName : object.Name);
    }

    // Serves objects and collection items alike. `owner` words the errors about names, and `path`
    // is the prefix for the values below, as in Grid.Columns[0].Width.
    template <class Container>
    void ReadPropertyList(Container& properties, const std::string& owner, const std::string& path, int depth) {
        for (;;) {
            const std::size_t at = pos_;
            const std::uint8_t length = Byte([&] { return "the properties of " + owner; });
            if (length == 0) return;
            --pos_;
            CountItem(at);
            TFormProperty property;
            property.Line = static_cast<int>(at);
            property.Name = Name(true, [&] { return "a property name of " + owner; });
            // The whole dotted name is compared, so End is refused but Font.End is not.
            if (EqualsIgnoringCase(property.Name, "object") || EqualsIgnoringCase(property.Name, "end") ||
                EqualsIgnoringCase(property.Name, "inherited") || EqualsIgnoringCase(property.Name, "inline"))
                Fail(at, "a property of " + owner + " is named " + Quoted(property.Name) +
                             ", which the text form reads as a keyword");
            property.Value = ReadValue(path + "." + property.Name, depth);
            properties.push_back(std::move(property));
        }
    }

    void ReadProperties(TFormObject& object, int depth) {
        ReadPropertyList(object.Properties, ObjectLabel(object), object.Name.empty() ? object.ClassName : object.Name,
                         depth);
    }

    void ReadChildren(TFormObject& object, int depth) {
        for (;;) {
            // Looks at the first byte of a component: 0 ends the children, and anything else, a
            // flags byte or a name length, is put back for ReadObject.
            const std::uint8_t first = Byte([&] { return "the components of " + ObjectLabel(object); });
            if (first == 0) return;
            --pos_;
            object.Children.push_back(ReadObject(depth + 1, object.Name.empty() ? object.ClassName : object.Name));
        }
    }

    // Picks the reader by the type byte, and comes back to itself for list elements and, through
    // Collection, for the properties of items. `property` is the path shown in errors, and `depth`
    // is that of the object or container around the value.
    TFormValue ReadValue(const std::string& property, int depth) {
        TFormValue value;
        value.Line = static_cast<int>(pos_);
        // The inner lambda refers to `property`, so it must not be kept beyond this call.
        const auto of = [&property](const char* what) {
            return [what, &property] { return std::string(what) + " of property " + Quoted(property); };
        };
        const auto type = static_cast<TFormValueType>(Byte(of("the value")));
        switch (type) {
        case TFormValueType::Int8:
            // The cast to the signed type of the stored width brings back the sign before
            // widening: the byte FE gives -2, not 254.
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
        // The one-byte constants become identifiers, so the tree does not tell them from an Ident
        // with the same text.
        case TFormValueType::False: return Identifier(value, "False");
        case TFormValueType::True: return Identifier(value, "True");
        case TFormValueType::Nil: return Identifier(value, "nil");
        case TFormValueType::Set: {
            value.Kind_ = TFormValue::Kind::Set;
            for (;;) {
                const std::size_t at = pos_;
                // Elements are short strings, so a zero length can only be the end: 0B, 06 fsBold,
                // 00 is a set of one element.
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
        // Reached only where a value stands by itself. The list and collection loops take a 0 as
        // their end before they would call ReadValue.
        case TFormValueType::Null: return Identifier(value, "Null");
        case TFormValueType::Extended: return Float(value, TFormFloatType::Extended, of("the extended float"));
        case TFormValueType::Single: return Float(value, TFormFloatType::Single, of("the single float"));
        case TFormValueType::Double: return Float(value, TFormFloatType::Double, of("the double float"));
        case TFormValueType::Currency: return Float(value, TFormFloatType::Currency, of("the currency value"));
        case TFormValueType::Date: return Float(value, TFormFloatType::Date, of("the date"));
        case TFormValueType::List: {
            // The cursor is just past the type byte, hence pos_ - 1. Checking before the elements
            // are read keeps nested lists from recursing without bound.
            CheckDepth(depth + 1, pos_ - 1);
            value.Kind_ = TFormValue::Kind::List;
            for (;;) {
                const std::size_t at = pos_;
                if (Byte(of("the list")) == 0) return value;
                pos_ = at;
                CountItem(at);
                // Elements are numbered from 0, so the second one of Form1.Points is named
                // Form1.Points[1] in errors.
                value.Values.push_back(ReadValue(property + "[" + std::to_string(value.Values.size()) + "]", depth + 1));
            }
        }
        case TFormValueType::Collection: return Collection(value, property, depth);
        default:
            break;
        }
        // Only the default case gets here, as the others return; pos_ - 1 is the unknown type
        // byte.
        Fail(pos_ - 1, "unknown value type " + std::to_string(static_cast<unsigned>(type)) + " for property " +
                           Quoted(property));
    }

    template <class Describe>
    TFormValue Float(TFormValue& value, TFormFloatType type, const Describe& what) {
        const std::size_t size = FloatSize(type);
        Need(size, what);
        value.Kind_ = TFormValue::Kind::Float;
        value.FloatType = type;
        // The stored bytes are kept as they are beside their type. Nothing is converted here, so
        // nothing is rounded.
        value.Bytes.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_),
                           bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + size));
        pos_ += size;
        return std::move(value);
    }

    // Items up to a 0: each an optional integer (its order), the list
    // mark, its properties up to a 0.
    TFormValue Collection(TFormValue& value, const std::string& property, int depth) {
        CheckDepth(depth + 1, pos_ - 1);
        value.Kind_ = TFormValue::Kind::Collection;
        for (;;) {
            const std::size_t at = pos_;
            const std::string path = property + "[" + std::to_string(value.CollectionItems.size()) + "]";
            const auto what = [&path] { return "the collection item " + Quoted(path); };
            // This byte can mean three things: 0 ends the collection, an integer type opens the
            // item's order, and any other is put back and tested as the list mark. An item that
            // starts 02 05 01 has order 5, and one that starts 01 has none.
            const auto type = static_cast<TFormValueType>(Byte([&property] { return "the collection " + Quoted(property); }));
            if (type == TFormValueType::Null) return std::move(value);
            CountItem(at);
            TFormCollectionItem item;
            item.Line = static_cast<int>(at);
            if (type == TFormValueType::Int8 || type == TFormValueType::Int16 || type == TFormValueType::Int32 ||
                type == TFormValueType::Int64) {
                pos_ = at;
                item.HasOrder = true;
                // The type was tested above, so the result is sure to be an integer.
                item.Order = ReadValue(path + "'s order", depth + 1).Integer;
            } else {
                pos_ = at;
            }
            const std::size_t markAt = pos_;
            if (static_cast<TFormValueType>(Byte(what)) != TFormValueType::List)
                Fail(markAt, what() + " does not start with the list mark (value type 1) after its order: type " +
                                 std::to_string(static_cast<unsigned>(static_cast<std::uint8_t>(bytes_[markAt]))));
            // Reads up to the 0 that ends the item. The collection's own 0 is a further byte: one
            // item without properties is stored as 01 00, then 00.
            ReadPropertyList(item.Properties, what(), path, depth + 1);
            value.CollectionItems.push_back(std::move(item));
        }
    }

    // Objects, lists and collections share this one depth, so the recursion stays bounded however
    // they are mixed. A depth equal to MaxObjectDepth still passes.
    void CheckDepth(int depth, std::size_t at) const {
        if (depth > MaxObjectDepth) Fail(at, TooDeepProblem());
    }

    static TFormValue Integer(TFormValue& value, long long integer) {
        value.Kind_ = TFormValue::Kind::Integer;
        value.Integer = integer;
        return std::move(value);
    }

    TFormValue Text(TFormValue& value, std::string text, TFormStringType stored) {
        value.Kind_ = TFormValue::Kind::String;
        // The type has to be chosen before the next line moves the text away.
        value.StringType = NarrowestStringType(text, stored, codePage_);
        value.Text = std::move(text);
        return std::move(value);
    }

    // In the code page: a byte a character, or two in the Asian ones.
    TFormValue AnsiText(TFormValue& value, std::string_view bytes) {
        std::size_t size = 0;  // up to three bytes of UTF-8 a byte: reserved exactly, a long string may be 16 MiB
        // The first pass adds up the UTF-8 length and finds bad bytes, the second builds the text.
        // In code page 1252 the bytes 41 80 are A and the euro sign, U+20AC, which gives 1 + 3 =
        // 4.
        for (int pass = 0; pass < 2; ++pass) {
            std::string text;
            if (pass == 1) text.reserve(size);
            for (std::size_t pos = 0; pos < bytes.size();) {
                const std::size_t at = pos;
                // Decode moves `pos` past the character. The loop has no step of its own, and `at`
                // keeps the start for the error.
                const unsigned long code = codePage_.Decode(bytes, pos);
                // `bytes` is a view into the input, so the difference of the two pointers is the
                // string's offset in it.
                if (code == InvalidCodePageBytes)
                    Fail(static_cast<std::size_t>(bytes.data() - bytes_.data()) + at,
                         "byte " + HexByte(static_cast<unsigned char>(bytes[at])) + " of a one-byte string starts no "
                         "character of code page " + std::to_string(codePage_.Number()));
                if (pass == 0) size += code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
                else AppendUtf8(text, code);
            }
            if (pass == 1) return Text(value, std::move(text), TFormStringType::Ansi);
        }
        return std::move(value);
    }

    template <class Describe>
    TFormValue Utf8Text(TFormValue& value, const Describe& what) {
        const std::string_view bytes = LongBytes(what);
        const std::size_t invalid = FindInvalidUtf8(bytes);
        // LongBytes has already moved the cursor past the string. With the cursor at 108, a length
        // of 8 and the bad byte at index 3, the error names byte 103.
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
        // Halving what is left avoids doubling a count taken from the input. With 7 bytes left, 3
        // units pass and 4 fail.
        if (units > Left() / 2)
            Fail(countAt, what() + " holds " + std::to_string(units) + " UTF-16 units, more than the " +
                              std::to_string(Left()) + " bytes left can hold");
        std::string text;
        for (std::uint64_t i = 0; i < units; ++i) {
            const std::size_t at = pos_;
            unsigned long unit = static_cast<unsigned long>(Unsigned(2, what));
            // Without the test of i + 1, a high half at the string's end would take the first
            // bytes of the next field as its partner.
            if (IsHighSurrogate(unit) && i + 1 < units) {
                const unsigned long low = static_cast<unsigned long>(Unsigned(2, what));
                if (IsLowSurrogate(low)) {
                    // D83D DE00 becomes the one character U+1F600. The pair uses up two units,
                    // hence the extra step of i.
                    AppendUtf8(text, CombineSurrogates(unit, low));
                    ++i;
                    continue;
                }
                pos_ -= 2;
            }
            // Catches a low half that comes first as well as a high half with no partner.
            if (IsSurrogate(unit))
                Fail(at, what() + " holds half of a surrogate pair without its other half");
            AppendUtf8(text, unit);
        }
        return Text(value, std::move(text), TFormStringType::Wide);
    }

    void CountItem(std::size_t at) {
        // The count rises before the comparison, so exactly MaxDescriptionItems items are
        // accepted.
        if (++items_ > MaxDescriptionItems) Fail(at, TooManyItemsProblem());
    }

    std::string_view bytes_;
    const TCodePage& codePage_;
    // The next byte to read, counted from the start of the input with any resource header
    // included, as are the offsets in errors and in the tree.
    std::size_t pos_ = 0;
    std::size_t items_ = 0;  // objects, properties, set elements, list values and collection items so far
};

}  // namespace

// Looks at the first bytes only, so a damaged stream can give true here and still fail in
// ReadFormStream. Empty input gives false.
bool IsFormStream(std::string_view bytes) {
    return bytes.substr(0, FormStreamSignature.size()) == FormStreamSignature || HasResourceHeader(bytes);
}

TFormObject ReadFormStream(std::string_view bytes, const TCodePage& codePage, TFormResourceHeader* header) {
    // Size is checked before any parsing. The tree that comes back owns copies of its names, texts
    // and bytes, so it does not depend on the input afterwards.
    if (bytes.size() > MaxDescriptionBytes)
        throw TFormError(TooLargeMessage(bytes.size()));
    return StreamReader(bytes, codePage).ReadDocument(header);
}
