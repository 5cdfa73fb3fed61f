#pragma once
// Plain value types the window-system boundary speaks; the component classes use them too.
#include <algorithm>
#include <cstdint>

struct TPoint {
    int X = 0;
    int Y = 0;
};

struct TSize {
    int Width = 0;
    int Height = 0;
};

// Left/Top inclusive, Right/Bottom exclusive, as the component library keeps them.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
    TRect Offset(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
    TRect Intersect(const TRect& o) const {
        TRect r{std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right), std::min(Bottom, o.Bottom)};
        return r.IsEmpty() ? TRect{} : r;
    }
    TRect Union(const TRect& o) const {
        if (IsEmpty()) return o;
        if (o.IsEmpty()) return *this;
        return {std::min(Left, o.Left), std::min(Top, o.Top), std::max(Right, o.Right), std::max(Bottom, o.Bottom)};
    }
};

inline TRect Bounds(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
}

enum TMouseButton { mbLeft, mbRight, mbMiddle };

enum TShiftFlag : std::uint16_t {
    ssShift = 1 << 0,
    ssAlt = 1 << 1,
    ssCtrl = 1 << 2,
    ssLeft = 1 << 3,
    ssRight = 1 << 4,
    ssMiddle = 1 << 5,
    ssDouble = 1 << 6,
    // How the pointer event was made, where the window system says so:
    // neither flag is a mouse (or a window system that cannot tell).
    ssTouch = 1 << 7,
    ssPen = 1 << 8,
};

// The modifier keys and pointer buttons held during an event, and the
// kind of pointer that made it.
struct TShiftState {
    std::uint16_t Bits = 0;

    bool Contains(TShiftFlag flag) const { return (Bits & flag) != 0; }
    TShiftState& operator<<(TShiftFlag flag) { Bits |= flag; return *this; }
    bool HasModifierKeys() const { return (Bits & (ssShift | ssAlt | ssCtrl)) != 0; }
};

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// The few keys the layer acts on; every other key arrives as keyOther.
enum TKey { keyOther, keyEnter, keySpace, keyEscape, keyTab };
