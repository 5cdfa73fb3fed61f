#include "X11WindowName.h"

#include "ShownCaption.h"

namespace {

// Compound text's switch to UTF-8 and back (ISO 2022 "other coding
// system"), which Xlib's readers decode in every locale.
constexpr std::string_view beginUtf8 = "\x1b%G";
constexpr std::string_view endUtf8 = "\x1b%@";

}  // namespace

X11WindowName EncodeWindowName(std::string_view caption) {
    X11WindowName name;
    name.Utf8 = ShownCaption(caption);
    const std::string_view utf8 = name.Utf8;
    bool inUtf8 = false;
    for (std::size_t at = 0; at < utf8.size();) {
        // Well-formed: ShownCaption replaced every ill-formed part.
        const TUtf8Step step = NextUtf8(utf8, at);
        const char32_t point = step.Code;
        const std::size_t length = step.Length;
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
