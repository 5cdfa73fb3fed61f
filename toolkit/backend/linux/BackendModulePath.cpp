#include "BackendModulePath.h"

#include <filesystem>

std::string BackendModulePath(TLinuxWindowSystem kind, const std::string& executable,
                              const TBackendModuleLayout& layout) {
    if (executable.empty() || executable.front() != '/') return {};
    const TBackendModulePlaces& places = kind == TLinuxWindowSystem::Wayland ? layout.Wayland : layout.X11;
    const std::string buildTree = layout.BuildTree + "/";
    if (executable.compare(0, buildTree.size(), buildTree) == 0) return places.InBuildTree;
    // The program's path names no link (the kernel's /proc/self/exe), so
    // bin/.. is its parent.
    const std::filesystem::path folder = std::filesystem::path(executable).parent_path();
    return (folder / places.FromProgramFolder).lexically_normal().string();
}
