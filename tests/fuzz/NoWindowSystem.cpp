// What a fuzz target links in place of a backend: readers of bytes need
// neither a display nor resources stored with the executable.
#include "Resources.h"
#include "WindowSystem.h"

std::unique_ptr<TWindowSystem> OpenWindowSystem() {
    throw EWindowSystemUnavailable("fuzz targets have no window system");
}

std::optional<std::string_view> LookupResource(std::string_view) { return std::nullopt; }
