#pragma once
// X errors never end the program: they are reported on stderr, or counted
// silently inside an X11ErrorTrap where the caller expects them. A lost
// connection ends the process with a clear message.
#include <X11/Xlib.h>

void InstallX11ErrorHandlers();

class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;
    // Whether a request made while the trap is set failed; errors of
    // earlier requests are reported as usual. Only errors already received
    // count: use it after a request that waits for its reply.
    bool ErrorOccurred() const;

private:
    int FOuterCount;
    unsigned long FOuterFirstSerial;
};
