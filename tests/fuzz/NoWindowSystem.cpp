// What a fuzz target links in place of a backend and the generated resource
// table: readers of bytes need neither a display nor embedded resources.
#include "Resources.h"
#include "WindowSystem.h"

std::unique_ptr<TWindowSystem> OpenWindowSystem() {
    throw EWindowSystemUnavailable("fuzz targets have no window system");
}

const TResource* ResourceTable() {
    static const TResource none[] = {{nullptr, nullptr, 0}};
    return none;
}
