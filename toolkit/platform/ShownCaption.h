#pragma once
// What a window's caption shows, the same on every backend: well-formed
// UTF-8 in which each control character (C0, U+0000 to U+001F; DEL,
// U+007F; C1, U+0080 to U+009F) and each ill-formed part of the text
// becomes U+FFFD, the replacement character. No control character has a
// glyph in a title bar, and each would otherwise do something of its own
// there: NUL ends a C string (the caption would stop short), ESC ends a
// compound-text segment, a C1 byte is no Latin-1 character, a line break
// splits one line. Ill-formed UTF-8 is replaced first, so that an
// overlong form (E0 80 80 for NUL) cannot slip a control character past
// the rule into a backend's own decoding. The replacement shows that
// something was there.
#include "Utf8.h"

#include <string>
#include <string_view>

inline bool IsControlCharacter(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

inline std::string ShownCaption(std::string_view utf8) {
    constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string shown;
    shown.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const TUtf8Step step = NextUtf8(utf8, at);
        if (step.Valid && !IsControlCharacter(step.Code)) shown.append(utf8.substr(at, step.Length));
        else shown += replacement;
        at += step.Length;
    }
    return shown;
}
