#include "X11FontConfigLoader.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

X11FontConfigLoader::X11FontConfigLoader() {
    try {
        FThread = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: the first font opened reads the configuration itself.
    }
}
