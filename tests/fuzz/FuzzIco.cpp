// Any bytes given to the ICO decoder end in an image of the size its header
// states or in an Exception.
#include "Exception.h"
#include "IcoDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const DecodedImage image = DecodeIco(data, size);
        if (image.Pixels.size() != static_cast<std::size_t>(image.Width) * image.Height) std::abort();
    } catch (const Exception&) {
    }
    return 0;
}
