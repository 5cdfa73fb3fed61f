#pragma once
// Where the module of a window system's backend is for the program at
// `executable` (ModulePath.h), under lib/quenstrel/backends/ as installed.
#include "ModulePath.h"
#include "WindowSystemChoice.h"

#include <string>

struct TBackendModuleLayout {
    std::string BuildTree;  // the build tree's folder
    TModulePlaces X11;
    TModulePlaces Wayland;
};

// Kind X11 or Wayland. Empty where `executable` is no absolute path.
std::string BackendModulePath(TLinuxWindowSystem kind, const std::string& executable,
                              const TBackendModuleLayout& layout);
