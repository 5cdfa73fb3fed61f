#pragma once
// Strict UTF-8, as the Unicode standard defines it (its table of
// well-formed byte sequences): a character in its shortest form only, no
// surrogate (U+D800 to U+DFFF), nothing past U+10FFFF. One decoder for the
// whole tree: the boundary's caption rule, the description format and the
// backends that draw text read with it; it depends on nothing.
#include <cstddef>
#include <string_view>

struct TUtf8Step {
    std::size_t Length;  // bytes taken: the character's, or the ill-formed part's (at least 1)
    bool Valid;
    char32_t Code;  // when Valid
};

// The character at text[at], or the longest start of a well-formed
// sequence there that breaks off (the "maximal subpart", one replacement
// character's worth).
inline TUtf8Step NextUtf8(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length == 1) return {1, true, lead};
    if (length == 0) return {1, false, 0};
    // The second byte's range rules out overlong forms, surrogates and codes past U+10FFFF.
    const unsigned char secondLow = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char secondHigh = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size()) return {i, false, 0};
        const auto byte = static_cast<unsigned char>(text[at + i]);
        const unsigned char low = i == 1 ? secondLow : 0x80, high = i == 1 ? secondHigh : 0xBF;
        if (byte < low || byte > high) return {i, false, 0};
        code = (code << 6) | (byte & 0x3F);
    }
    return {length, true, code};
}
