#pragma once
// What a window's caption shows, the same on every backend: each control
// character (C0, U+0000 to U+001F; DEL, U+007F; C1, U+0080 to U+009F)
// becomes U+FFFD, the replacement character. None of them has a glyph in a
// title bar, and each would otherwise do something of its own there: NUL
// ends a C string (the caption would stop short), ESC ends a compound-text
// segment, a C1 byte is no Latin-1 character, a line break splits one line.
// The replacement keeps the caption's length and shows that something was
// there. Everything else, malformed UTF-8 included, passes as it came.
#include <string>
#include <string_view>

inline std::string ShownCaption(std::string_view utf8) {
    constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string shown;
    shown.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        const bool c0OrDel = byte < 0x20 || byte == 0x7F;
        // C1 in UTF-8: 0xC2 then 0x80 to 0x9F.
        const bool c1 = byte == 0xC2 && at + 1 < utf8.size() && (static_cast<unsigned char>(utf8[at + 1]) & 0xE0) == 0x80;
        if (c0OrDel || c1) {
            shown += replacement;
            at += c1 ? 1 : 0;
        } else {
            shown += utf8[at];
        }
    }
    return shown;
}
