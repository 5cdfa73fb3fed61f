#pragma once
// WM_NAME and WM_ICON_NAME for a UTF-8 caption, in the form every window
// manager reads (ICCCM): STRING (Latin-1) where Latin-1 holds the caption,
// COMPOUND_TEXT otherwise. Made here rather than by Xlib, whose conversion
// follows the process's locale and drops what the C locale cannot hold.
// Control characters are shown as every backend shows them (ShownCaption):
// a NUL would cut WM_NAME in two and the EWMH names short, ESC would end a
// compound-text segment, a C1 byte is no Latin-1 character.
#include <string>
#include <string_view>

struct X11WindowName {
    bool CompoundText = false;  // false: STRING
    std::string Bytes;          // WM_NAME and WM_ICON_NAME
    std::string Utf8;           // _NET_WM_NAME and _NET_WM_ICON_NAME
};

X11WindowName EncodeWindowName(std::string_view caption);
