#pragma once
// Where one of the program's modules (a window system's backend, the
// screen reader's bridge) is: the build tree's when the program runs from
// the build tree it was built in, else the installed one, found from the
// program's own folder as installed (bin/ -> lib/quenstrel/...), so any
// prefix works.
#include <string>

struct TModulePlaces {
    std::string InBuildTree;        // absolute
    std::string FromProgramFolder;  // relative to the installed program's folder
};

// Empty where `executable` is no absolute path (it could not be read): a
// path relative to the current folder, where anyone could have put a
// library, is never taken.
std::string ModulePath(const std::string& executable, const std::string& buildTree, const TModulePlaces& places);

// The running program's own path (the kernel's /proc/self/exe, which names
// no link); empty where it cannot be read.
std::string ExecutablePath();
