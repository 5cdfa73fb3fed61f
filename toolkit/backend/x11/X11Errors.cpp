/*
 * Routes X errors to stderr or to a running count, depending on whether an X11ErrorTrap is set.
 * The count never goes back down: each trap remembers its value at the start and compares. Traps
 * nest, so they must end in reverse order of their creation.
 */
#include "X11Errors.h"

#include <cstdio>
#include <unistd.h>

namespace {

int trapDepth = 0;
int trappedErrors = 0;
unsigned long trapFirstSerial = 0;  // of the innermost trap's first request

int ReportError(Display* display, XErrorEvent* error) {
    // With trapFirstSerial at 120, a late error for request 118 is still printed, while one for
    // 121 is counted.
    if (trapDepth > 0 && error->serial >= trapFirstSerial) {
        ++trappedErrors;
        return 0;
    }
    char text[160];
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "X error: %s (request %d.%d, resource 0x%lx)\n", text, error->request_code,
                 error->minor_code, error->resourceid);
    return 0;
}

int ReportLostConnection(Display*) {
    std::fprintf(stderr, "Lost the connection to the X server; the program ends.\n");
    // The connection is gone: nothing may touch it again, so no clean-up runs.
    _exit(1);
}

}  // namespace

void InstallX11ErrorHandlers() {
    XSetErrorHandler(ReportError);
    XSetIOErrorHandler(ReportLostConnection);
}

X11ErrorTrap::X11ErrorTrap(Display* display) : FOuterCount(trappedErrors), FOuterFirstSerial(trapFirstSerial) {
    ++trapDepth;
    trapFirstSerial = NextRequest(display);
}

X11ErrorTrap::~X11ErrorTrap() {
    --trapDepth;
    trapFirstSerial = FOuterFirstSerial;
}

bool X11ErrorTrap::ErrorOccurred() const { return trappedErrors != FOuterCount; }
