/*
 * Fills the struct's atoms with one XInternAtoms call, from a list of names and a parallel list of
 * the members they go to.
 */
#include "X11Atoms.h"

X11Atoms::X11Atoms(Display* display) {
    char* names[] = {
        const_cast<char*>("WM_PROTOCOLS"),
        const_cast<char*>("WM_DELETE_WINDOW"),
        const_cast<char*>("UTF8_STRING"),
        const_cast<char*>("COMPOUND_TEXT"),
        const_cast<char*>("_NET_WM_NAME"),
        const_cast<char*>("_NET_WM_ICON_NAME"),
        const_cast<char*>("_NET_WM_PID"),
        const_cast<char*>("_NET_WM_ICON"),
        const_cast<char*>("_NET_FRAME_EXTENTS"),
        const_cast<char*>("_NET_REQUEST_FRAME_EXTENTS"),
        const_cast<char*>("_NET_SUPPORTING_WM_CHECK"),
        const_cast<char*>("_NET_SUPPORTED"),
        const_cast<char*>("_NET_WM_WINDOW_TYPE"),
        const_cast<char*>("_NET_WM_WINDOW_TYPE_DIALOG"),
    };
    // Same order as names: the loop pairs the two by index, so a new atom needs its entry at the
    // same place in both.
    Atom* targets[] = {&WM_PROTOCOLS, &WM_DELETE_WINDOW, &UTF8_STRING, &COMPOUND_TEXT, &_NET_WM_NAME, &_NET_WM_ICON_NAME,
                       &_NET_WM_PID, &_NET_WM_ICON, &_NET_FRAME_EXTENTS, &_NET_REQUEST_FRAME_EXTENTS,
                       &_NET_SUPPORTING_WM_CHECK, &_NET_SUPPORTED, &_NET_WM_WINDOW_TYPE, &_NET_WM_WINDOW_TYPE_DIALOG};
    const int count = sizeof names / sizeof names[0];
    Atom atoms[count];
    // False makes the server create the names it lacks, so an atom that no client has used yet is
    // still valid.
    XInternAtoms(display, names, count, False, atoms);
    for (int i = 0; i < count; ++i) *targets[i] = atoms[i];
}
