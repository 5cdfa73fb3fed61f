#include "Unicode.h"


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
