/*
 * Chooses between a module's two places by comparing path text, without checking that the file
 * exists.
 */
#include "ModulePath.h"

#include <climits>
#include <filesystem>
#include <unistd.h>

std::string ModulePath(const std::string& executable, const std::string& buildTree, const TModulePlaces& places) {
    if (executable.empty() || executable.front() != '/') return {};
    // The added slash keeps "/src/build2/app" from counting as inside "/src/build".
    const std::string inBuildTree = buildTree + "/";
    if (executable.compare(0, inBuildTree.size(), inBuildTree) == 0) return places.InBuildTree;
    const std::filesystem::path folder = std::filesystem::path(executable).parent_path();
    // "/usr/bin" with "../lib/m.so" gives "/usr/lib/m.so".
    return (folder / places.FromProgramFolder).lexically_normal().string();
}

std::string ExecutablePath() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}
