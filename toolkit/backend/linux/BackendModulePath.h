#pragma once
// Where the module of a window system's backend is for the program at
// `executable`: the build tree's when the program runs from the build tree
// it was built in, else the installed one, found from the program's own
// folder as installed (bin/ -> lib/quenstrel/backends/), so any prefix
// works; as the accessibility module is found (AtkModulePath.h).
#include "WindowSystemChoice.h"

#include <string>

struct TBackendModulePlaces {
    std::string InBuildTree;        // absolute
    std::string FromProgramFolder;  // relative to the installed program's folder
};

struct TBackendModuleLayout {
    std::string BuildTree;  // the build tree's folder
    TBackendModulePlaces X11;
    TBackendModulePlaces Wayland;
};

// Kind X11 or Wayland. Empty where `executable` is no absolute path (it
// could not be read): a path relative to the current folder is never taken.
std::string BackendModulePath(TLinuxWindowSystem kind, const std::string& executable,
                              const TBackendModuleLayout& layout);
