#include "X11WindowName.h"

#include <cstdint>

#include "ShownCaption.h"

namespace {

// Compound text's switch to UTF-8 and back (ISO 2022 "other coding
// system"), which Xlib's readers decode in every locale.
constexpr std::string_view beginUtf8 = "\x1b%G";
constexpr std::string_view endUtf8 = "\x1b%@";

// The code point starting at text[at] and its length in bytes; a byte that
// starts no valid sequence stands for itself, as a code point above Latin-1
// so that it is passed on as it came.
std::pair<std::uint32_t, std::size_t> NextCodePoint(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || at + length > text.size() || lead > 0xF4) return {0x110000, 1};
    std::uint32_t point = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return {0x110000, 1};
        point = (point << 6) | (byte(at + i) & 0x3F);
    }
    return {point, length};
}

}  // namespace

X11WindowName EncodeWindowName(std::string_view caption) {
    X11WindowName name;
    name.Utf8 = ShownCaption(caption);
    const std::string_view utf8 = name.Utf8;
    bool inUtf8 = false;
    for (std::size_t at = 0; at < utf8.size();) {
        auto [point, length] = NextCodePoint(utf8, at);
        bool latin1 = point <= 0xFF;
        if (!latin1 && !inUtf8) name.Bytes += beginUtf8;
        if (latin1 && inUtf8) name.Bytes += endUtf8;
        inUtf8 = !latin1;
        if (latin1) name.Bytes += static_cast<char>(point);
        else name.Bytes.append(utf8.substr(at, length));
        name.CompoundText = name.CompoundText || !latin1;
        at += length;
    }
    if (inUtf8) name.Bytes += endUtf8;
    return name;
}
