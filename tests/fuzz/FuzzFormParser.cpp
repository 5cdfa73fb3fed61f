// Any text given to the window description parser ends in a tree or in a
// TFormError; never in a crash, a hang or unbounded memory. Text that is
// not UTF-8 is read in one of code pages 1250-1258, by the input's size.
#include "CodePage.h"
#include "FormError.h"
#include "FormParser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        ParseFormDescription(std::string_view(reinterpret_cast<const char*>(data), size),
                             *FindSingleByteCodePage(1250 + static_cast<int>(size % 9)));
    } catch (const TFormError&) {
    }
    return 0;
}
