#include "Unicode.h"

#include <array>

void AppendUtf8(std::string& out, unsigned long code) {
    auto byte = [&out](unsigned long b) { out.push_back(static_cast<char>(b)); };
    if (code < 0x80) {
        byte(code);
    } else if (code < 0x800) {
        byte(0xC0 | (code >> 6));
        byte(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        byte(0xE0 | (code >> 12));
        byte(0x80 | ((code >> 6) & 0x3F));
        byte(0x80 | (code & 0x3F));
    } else {
        byte(0xF0 | (code >> 18));
        byte(0x80 | ((code >> 12) & 0x3F));
        byte(0x80 | ((code >> 6) & 0x3F));
        byte(0x80 | (code & 0x3F));
    }
}

unsigned long ReadUtf8(std::string_view text, std::size_t& pos) {
    const auto at = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length;
    unsigned long code, least;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return InvalidUtf8;
    }
    if (length > text.size() - pos) return InvalidUtf8;
    for (std::size_t i = 1; i < length; ++i) {
        if ((at(pos + i) & 0xC0) != 0x80) return InvalidUtf8;
        code = code << 6 | (at(pos + i) & 0x3F);
    }
    if (code < least || code > MaxCodePoint || IsSurrogate(code)) return InvalidUtf8;
    pos += length;
    return code;
}

std::size_t FindInvalidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();)
        if (ReadUtf8(text, pos) == InvalidUtf8) return pos;
    return std::string_view::npos;
}

namespace {

// Bytes 0x80 to 0x9F; the rest of the code page is Latin-1, byte for code.
constexpr std::array<unsigned short, 32> CodePage1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

unsigned long CodePage1252ToCode(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? CodePage1252High[byte - 0x80] : byte;
}

int CodeToCodePage1252(unsigned long code) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<int>(code);
    for (std::size_t i = 0; i < CodePage1252High.size(); ++i)
        if (CodePage1252High[i] == code) return static_cast<int>(0x80 + i);
    return -1;
}
