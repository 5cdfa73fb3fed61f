// libquenstrel-wayland.so: the Wayland backend as a module, and its one export.
#include "BackendModule.h"
#include "LinuxBackends.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) TWindowSystem* QuenstrelOpenWindowSystem() {
    return OpenWaylandWindowSystem().release();
}
static_assert(std::is_same_v<decltype(&QuenstrelOpenWindowSystem), TBackendFactory>);
