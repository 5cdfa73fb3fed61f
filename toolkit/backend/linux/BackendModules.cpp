/*
 * Turns the chosen kind into an open window system: it works out the module's path from the
 * executable's, loads the module, looks up its factory and calls it. A failure before that call
 * becomes an EWindowSystemUnavailable naming the backend; what the factory throws passes through
 * unchanged.
 */
#include "BackendModules.h"

#include "BackendModule.h"
#include "BackendModulePath.h"

#include <dlfcn.h>

#include <string>

namespace {

// This build's layout, compiled in.
TBackendModuleLayout BuiltLayout() {
    return {QUENSTREL_BUILD_DIR,
            {QUENSTREL_X11_MODULE_IN_BUILD_TREE, QUENSTREL_X11_MODULE_FROM_BINDIR},
            {QUENSTREL_WAYLAND_MODULE_IN_BUILD_TREE, QUENSTREL_WAYLAND_MODULE_FROM_BINDIR}};
}

// dlerror's text without the module's path, which the line names first.
std::string LastLoadError(const std::string& path) {
    const char* why = dlerror();
    if (!why) return "it cannot be loaded";
    const std::string text = why;
    const std::string named = path + ": ";
    // For path "/a/m.so", "/a/m.so: file too short" becomes "file too short"; a text that starts
    // with another library's name stays whole.
    return text.compare(0, named.size(), named) == 0 ? text.substr(named.size()) : text;
}

}  // namespace

std::unique_ptr<TWindowSystem> OpenBackendModule(TLinuxWindowSystem kind) {
    const std::string name = kind == TLinuxWindowSystem::Wayland ? "Wayland" : "X11";
    const std::string path = BackendModulePath(kind, ExecutablePath(), BuiltLayout());
    if (path.empty())
        throw EWindowSystemUnavailable("Cannot find the " + name +
                                       " backend's module: the program's own path cannot be read from /proc/self/exe.");
    const std::string cannot = "Cannot load the " + name + " backend's module " + path + ": ";
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) throw EWindowSystemUnavailable(cannot + LastLoadError(path));
    auto factory = reinterpret_cast<TBackendFactory>(dlsym(module, QUENSTREL_BACKEND_FACTORY));
    if (!factory) {
        // The text is taken before dlclose, which can itself change what dlerror returns.
        const std::string why = LastLoadError(path);
        dlclose(module);
        throw EWindowSystemUnavailable(cannot + "it is no backend module (" + why + ")");
    }
    return std::unique_ptr<TWindowSystem>(factory());
}
