#pragma once
// The Windows code pages that one-byte strings of the binary form, and text
// files that are not UTF-8, are written in: 1252 unless the user names
// another. The library holds 1250 to 1258 (one byte a character); the
// Asian ones of one or two bytes a character (932, 936, 949, 950) come from
// the system where a tool has them (form_convert, through iconv).
#include <cstddef>
#include <string>
#include <string_view>

class TCodePage {
public:
    virtual ~TCodePage() = default;
    virtual int Number() const = 0;
    // The character at `pos` (of one or more bytes), moving `pos` past it;
    // InvalidCodePageBytes, `pos` left alone, where the bytes there are no
    // character of the code page (a lead byte without its second byte).
    virtual unsigned long Decode(std::string_view bytes, std::size_t& pos) const = 0;
    // Appends the character's bytes; false, appending nothing, when the
    // code page lacks the character.
    virtual bool Encode(unsigned long code, std::string& out) const = 0;
};

constexpr unsigned long InvalidCodePageBytes = 0xFFFFFFFF;

const TCodePage& CodePage1252();

// 1250 to 1258; null for any other number.
const TCodePage* FindSingleByteCodePage(int number);
