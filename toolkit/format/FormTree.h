#pragma once
// The value model of a window description: the plain tree of objects and
// properties that both forms are read into and written from. Knows nothing
// of component classes: applying the tree to components is the layer's job.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TCodePage;

// How the binary form stores a string: one byte a character (in the code
// page of CodePage.h, 1252 unless the user names another; two bytes for
// some characters in the Asian code pages), UTF-8, or UTF-16 units. The
// text form says it by how it spells the characters beyond 7-bit ASCII:
// all as #codes that the code page has, the one-byte types; any written as
// themselves (UTF-8 inside the quotes), UTF-8; else, codes beyond the code
// page, UTF-16.
enum class TFormStringType { Ansi, Utf8, Wide };

// The binary form's floating-point types; the text spells each its own way
// (FormFloat.h). Currency is a 64-bit integer of ten-thousandths.
enum class TFormFloatType { Extended, Single, Double, Currency, Date };

struct TFormCollectionItem;

struct TFormValue {
    enum class Kind { Integer, String, Identifier, Set, Binary, List, Collection, Float };
    Kind Kind_ = Kind::Integer;
    long long Integer = 0;             // Integer, e.g. -11
    std::string Text;                  // String (UTF-8, quotes and codes resolved) or Identifier
                                       // (clBtnFace, True, Null, FormCreate)
    TFormStringType StringType = TFormStringType::Ansi;  // String: see NarrowestStringType
    std::vector<std::string> Items;    // Set, e.g. [] or [fsBold, fsItalic]
    std::vector<std::uint8_t> Bytes;   // Binary: the bytes of a { hex } block;
                                       // Float: its bits as the binary form stores them (10, 4 or 8 bytes)
    TFormFloatType FloatType = TFormFloatType::Extended;  // Float
    std::vector<TFormValue> Values;    // List: ( 1 'a' ... )
    std::vector<TFormCollectionItem> CollectionItems;     // Collection: < item ... end >
    int Line = 0;                      // where the value starts (see TFormPlaces)
    int Column = 0;                    // 1-based, in the text form; 0 in the binary form
};

struct TFormProperty {
    std::string Name;                  // may be dotted: "Font.Height", "Picture.Data"
    TFormValue Value;
    int Line = 0;
    int Column = 0;
};

// One item of a collection: its properties, and the order number the
// binary form may give it (`item [3]` in the text).
struct TFormCollectionItem {
    bool HasOrder = false;
    long long Order = 0;
    std::vector<TFormProperty> Properties;
    int Line = 0;
};

// What the Line fields of a tree count: 1-based lines of the text form, or
// byte offsets into the binary stream.
enum class TFormPlaces { Lines, ByteOffsets };

struct TFormObject {
    std::string Name;                        // empty for an unnamed object (`object TLabel`)
    std::string ClassName;
    bool Inherited = false;                  // `inherited`: the object comes from an ancestor form
    bool Inline = false;                     // `inline`: a frame placed whole
    bool HasPosition = false;                // `[2]` after the class: its place among its siblings
    long long Position = 0;
    std::vector<TFormProperty> Properties;   // in the order written
    std::vector<TFormObject> Children;       // in the order written
    int Line = 0;
    int Column = 0;
    TFormPlaces Places = TFormPlaces::Lines; // what Line counts, in this object and all below it
};

// The type a string of UTF-8 `text` stored as `stored` has in a tree, as
// both readers decide it so that either form reads back to the same tree:
// 7-bit text is one-byte whatever stored it; UTF-8 stays UTF-8; UTF-16 text
// whose every character the code page has is one-byte too.
TFormStringType NarrowestStringType(std::string_view text, TFormStringType stored, const TCodePage& codePage);

// "line 7" or "byte 123": a place in a description, as error messages name
// it; "line 7, column 3" with a column.
std::string DescribeFormPlace(TFormPlaces places, int place, int column = 0);
