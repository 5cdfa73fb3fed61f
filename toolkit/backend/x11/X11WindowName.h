#pragma once
// WM_NAME and WM_ICON_NAME for a UTF-8 caption, in the form every window
// manager reads (ICCCM): STRING (Latin-1) where Latin-1 holds the caption,
// COMPOUND_TEXT otherwise. Made here rather than by Xlib, whose conversion
// follows the process's locale and drops what the C locale cannot hold.
#include <string>
#include <string_view>

struct X11WindowName {
    bool CompoundText = false;  // false: STRING
    std::string Bytes;
};

X11WindowName EncodeWindowName(std::string_view utf8);
