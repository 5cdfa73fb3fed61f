/*
 * Picks the kind's places for ModulePath; any kind but Wayland gets X11's.
 */
#include "BackendModulePath.h"

std::string BackendModulePath(TLinuxWindowSystem kind, const std::string& executable,
                              const TBackendModuleLayout& layout) {
    return ModulePath(executable, layout.BuildTree, kind == TLinuxWindowSystem::Wayland ? layout.Wayland : layout.X11);
}
