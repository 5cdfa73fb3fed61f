#pragma once
// What each backend module of the Linux program exports
// (lib/quenstrel/backends/libquenstrel-x11.so, libquenstrel-wayland.so):
// one C function that opens its window system, the program's to own. It
// throws EWindowSystemUnavailable where the display cannot be opened, as a
// linked backend does: the program and its modules are built together, by
// one compiler.
#include "WindowSystem.h"

#define QUENSTREL_BACKEND_FACTORY "QuenstrelOpenWindowSystem"
extern "C" {
using TBackendFactory = TWindowSystem* (*)();
}
