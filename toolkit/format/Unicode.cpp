/*
 * Writes code points as UTF-8 and reads them back through NextUtf8, which alone judges what is
 * well formed.
 */
#include "Unicode.h"

#include "Utf8.h"

void AppendUtf8(std::string& out, unsigned long code) {
    auto byte = [&out](unsigned long b) { out.push_back(static_cast<char>(b)); };
    if (code < 0x80) {
        byte(code);
    } else if (code < 0x800) {
        // U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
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
    const TUtf8Step step = NextUtf8(text, pos);
    // Returning before pos moves lets FindInvalidUtf8 report where the ill-formed part starts.
    if (!step.Valid) return InvalidUtf8;
    pos += step.Length;
    return step.Code;
}

std::size_t FindInvalidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();)
        if (ReadUtf8(text, pos) == InvalidUtf8) return pos;
    return std::string_view::npos;
}
