// Any text read as the program's window description builds the form or ends
// in an Exception; a half-built form is torn down cleanly either way.
#include "Exception.h"
#include "Forms.h"
#include "Quenstrel0.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto form = std::make_unique<TForm1>(Application);
    try {
        form->ReadDescription(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const Exception&) {
    }
    return 0;
}
