#pragma once
// The value model of a window description: the plain tree of objects and
// properties that both forms are read into and written from. Knows nothing
// of component classes: applying the tree to components is the layer's job.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How the binary form stores a string: one byte a character (code page
// 1252), UTF-8, or UTF-16 units. The text form says it by how it spells the
// characters beyond 7-bit ASCII: all as #codes that code page 1252 has, the
// one-byte types; any written as themselves (UTF-8 inside the quotes),
// UTF-8; else, codes beyond code page 1252, UTF-16.
enum class TFormStringType { Ansi, Utf8, Wide };

struct TFormValue {
    enum class Kind { Integer, String, Identifier, Set, Binary };
    Kind Kind_ = Kind::Integer;
    long long Integer = 0;             // Integer, e.g. -11
    std::string Text;                  // String (UTF-8, quotes and codes resolved) or Identifier (clBtnFace, True, FormCreate)
    TFormStringType StringType = TFormStringType::Ansi;  // String: see NarrowestStringType
    std::vector<std::string> Items;    // Set, e.g. [] or [fsBold, fsItalic]
    std::vector<std::uint8_t> Bytes;   // Binary: the bytes of a { hex } block
    int Line = 0;                      // where the value starts (see TFormPlaces)
};

struct TFormProperty {
    std::string Name;                  // may be dotted: "Font.Height", "Picture.Data"
    TFormValue Value;
    int Line = 0;
};

// What the Line fields of a tree count: 1-based lines of the text form, or
// byte offsets into the binary stream.
enum class TFormPlaces { Lines, ByteOffsets };

struct TFormObject {
    std::string Name;
    std::string ClassName;
    std::vector<TFormProperty> Properties;   // in the order written
    std::vector<TFormObject> Children;       // in the order written
    int Line = 0;
    TFormPlaces Places = TFormPlaces::Lines; // what Line counts, in this object and all below it
};

// The type a string of UTF-8 `text` stored as `stored` has in a tree, as
// both readers decide it so that either form reads back to the same tree:
// 7-bit text is one-byte whatever stored it; UTF-8 stays UTF-8; UTF-16 text
// whose every character code page 1252 has is one-byte too.
TFormStringType NarrowestStringType(std::string_view text, TFormStringType stored);

// "line 7" or "byte 123": a place in a description, as error messages name it.
std::string DescribeFormPlace(TFormPlaces places, int place);
