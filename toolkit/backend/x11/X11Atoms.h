#pragma once
// The atoms the backend uses, interned in one round trip.
#include <X11/Xlib.h>

struct X11Atoms {
    explicit X11Atoms(Display* display);

    Atom WM_PROTOCOLS, WM_DELETE_WINDOW, UTF8_STRING, COMPOUND_TEXT, _NET_WM_NAME, _NET_WM_ICON_NAME,
        _NET_WM_PID, _NET_WM_ICON, _NET_FRAME_EXTENTS, _NET_REQUEST_FRAME_EXTENTS, _NET_SUPPORTING_WM_CHECK,
        _NET_SUPPORTED, _NET_WM_WINDOW_TYPE, _NET_WM_WINDOW_TYPE_DIALOG;
};
