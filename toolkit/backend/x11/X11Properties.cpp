/*
 * Reads window properties through one helper, whose result frees Xlib's buffer when it goes out of
 * scope, on early returns too. One caller copies the values out, the other looks only at the type.
 */
#include "X11Properties.h"

#include <X11/Xatom.h>

namespace {

struct PropertyValue {
    Atom Type = None;
    int Format = 0;
    unsigned long Items = 0;
    unsigned char* Data = nullptr;  // Xlib's, freed by the destructor
    PropertyValue() = default;
    PropertyValue(const PropertyValue&) = delete;
    PropertyValue& operator=(const PropertyValue&) = delete;
    ~PropertyValue() {
        if (Data) XFree(Data);
    }
};

// Up to length 32-bit units of the property; Type None when there is none.
void ReadProperty(Display* display, Window window, Atom property, Atom type, long length, PropertyValue& value) {
    unsigned long after;
    if (XGetWindowProperty(display, window, property, 0, length, False, type, &value.Type, &value.Format,
                           &value.Items, &after, &value.Data) != Success)
        value.Type = None;
}

}  // namespace

std::vector<long> ReadLongProperty(Display* display, Window window, Atom property, Atom type, unsigned long maxCount) {
    PropertyValue value;
    ReadProperty(display, window, property, type, static_cast<long>(maxCount), value);
    // On a type mismatch the server reports the property's real type and no items, so the type is
    // compared here. Format 32 means an array of longs, 8 bytes each on 64-bit Linux.
    if (value.Type != type || !value.Data || value.Format != 32) return {};
    const long* longs = reinterpret_cast<const long*>(value.Data);
    return std::vector<long>(longs, longs + value.Items);
}

bool HasProperty(Display* display, Window window, const char* name) {
    Atom atom = XInternAtom(display, name, True);
    if (atom == None) return false;
    PropertyValue value;
    // Length 0 fetches no data, yet the reply still carries the type, which is None for a missing
    // property.
    ReadProperty(display, window, atom, AnyPropertyType, 0, value);
    return value.Type != None;
}
