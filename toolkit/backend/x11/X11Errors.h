#pragma once
// X errors never end the program: they are reported on stderr, or counted
// silently inside an X11ErrorTrap where the caller expects them. A lost
// connection ends the process with a clear message.
#include <X11/Xlib.h>

void InstallX11ErrorHandlers();

class X11ErrorTrap {
public:
    X11ErrorTrap();
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;
    // Whether an error came since the trap was set. Only errors already
    // received count: use it after a request that waits for its reply.
    bool ErrorOccurred() const;

private:
    int FOuterCount;
};
