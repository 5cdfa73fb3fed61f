#pragma once
// The binary form of a window description, as a form resource stores it
// (little-endian throughout):
//   file       [resource-header] stream
//   resource-header  FF 0A 00 (type RCDATA), the name in capitals and a NUL,
//              memory flags (2 bytes, 0x1030), the stream's size (4 bytes)
//   stream     "TPF0" component
//   component  [flags] class-name object-name property* 0 component* 0
//              (names as short strings: a length byte, then the bytes, UTF-8;
//              an unnamed object's name is empty)
//   flags      0xF0 | 1 inherited, 2 child position, 4 inline; with 2 an
//              integer value (its type byte and payload) follows
//   list       values up to a Null (a 0 byte)
//   collection items up to a 0: [integer value (its order)] List(1) property* 0
//   property   name (a short string; dotted, "Font.Name") value
//   value      a type byte (TFormValueType) and its payload
#include <cstdint>
#include <string_view>

constexpr std::string_view FormStreamSignature = "TPF0";

enum class TFormValueType : std::uint8_t {
    Null = 0,         // ends a list
    List = 1,         // values up to a Null
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,     // 10-byte x87 float
    String = 6,       // a length byte, bytes
    Ident = 7,        // a length byte, bytes
    False = 8,
    True = 9,
    Binary = 10,      // a 4-byte length, bytes
    Set = 11,         // short strings ended by an empty one
    LString = 12,     // a 4-byte length, bytes
    Nil = 13,
    Collection = 14,  // items up to a Null
    Single = 15,      // 4-byte float
    Currency = 16,    // 8-byte integer, value x 10,000
    Date = 17,        // 8-byte double
    WString = 18,     // a 4-byte count of UTF-16 units, UTF-16LE
    Int64 = 19,
    Utf8String = 20,  // a 4-byte length, bytes
    Double = 21,
};

// A component whose first byte has these four bits set starts with a flags
// byte (inherited or inline forms), not with its class name.
constexpr std::uint8_t FormStreamFlagsMark = 0xF0;
constexpr std::uint8_t FormStreamFlagInherited = 1;
constexpr std::uint8_t FormStreamFlagChildPosition = 2;
constexpr std::uint8_t FormStreamFlagInline = 4;

// The 16-bit resource header that binary description files start with.
constexpr std::uint8_t ResourceHeaderMark = 0xFF;
constexpr std::uint16_t ResourceTypeRcData = 10;
constexpr std::uint16_t ResourceDefaultMemoryFlags = 0x1030;
