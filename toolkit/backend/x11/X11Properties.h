#pragma once
// The one reader of window properties in the backend.
#include <X11/Xlib.h>

#include <vector>

// The property's 32-bit values (as Xlib hands them, in longs), at most
// maxCount of them; none where it is missing or of another type or format.
std::vector<long> ReadLongProperty(Display* display, Window window, Atom property, Atom type, unsigned long maxCount);
// Whether the window has the property, of any type. The name is looked up
// without making an atom: no atom, no window has it.
bool HasProperty(Display* display, Window window, const char* name);
