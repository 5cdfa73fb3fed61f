// Any text given to the window description parser ends in a tree or in a
// TFormError; never in a crash, a hang or unbounded memory.
#include "FormError.h"
#include "FormParser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        ParseFormDescription(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const TFormError&) {
    }
    return 0;
}
