#include "AtkModulePath.h"

#include <climits>
#include <unistd.h>

namespace {

std::string ExecutablePath() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace

std::string AtkModulePath() {
    std::string program = ExecutablePath();
    if (program.empty() || program.front() != '/') return {};  // never a path relative to the current folder
    const std::string buildTree = QUENSTREL_BUILD_DIR "/";
    if (program.compare(0, buildTree.size(), buildTree) == 0) return QUENSTREL_ATK_MODULE_IN_BUILD_TREE;
    return program.substr(0, program.find_last_of('/') + 1) + QUENSTREL_ATK_MODULE_FROM_BINDIR;
}
