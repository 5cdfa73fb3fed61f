#include "X11FontConfigLoader.h"

#include "FontConfiguration.h"

#include <system_error>

X11FontConfigLoader::X11FontConfigLoader() {
    try {
        FThread = std::thread([] { ReadFontConfiguration(); });
    } catch (const std::system_error&) {
        // No thread to spare: the first font opened reads the configuration itself.
    }
}
