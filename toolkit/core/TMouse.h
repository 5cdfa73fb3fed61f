#pragma once
// The pointer as a program may ask about it, through the global Mouse.

class TMouse {
public:
    // While a press made by a finger (ssTouch) is handled: how far around
    // the pressed point the finger's contact reaches, in the window's client
    // pixels. 0 at any other time.
    int TouchReach = 0;
};

extern TMouse* Mouse;
