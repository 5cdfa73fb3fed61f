#pragma once
// The 16-bit resource header before the stream of a binary description
// file as such projects store it (FormStreamFormat.h):
//   FF 0A 00  NAME 00  30 10  size (4 bytes)  TPF0 ...
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct TFormResourceHeader {
    std::string Name;                          // in capitals: the form's class name, "TMAINFORM"
    std::uint16_t MemoryFlags = 0x1030;
};

// True when the bytes start with a resource header's first byte (0xFF),
// which no text and no bare stream starts with.
bool HasResourceHeader(std::string_view bytes);

// Reads the header at the start of `bytes` into `header` and returns the
// offset of the stream after it. Throws TFormError naming the byte and
// the problem on a damaged header (the type, the name's end, a size that
// is not that of the rest).
std::size_t ReadResourceHeader(std::string_view bytes, TFormResourceHeader& header);

// The header for a stream of `streamSize` bytes. Throws TFormError on a
// name that is not 1 to 255 bytes of 7-bit ASCII without a NUL.
std::string WriteResourceHeader(const TFormResourceHeader& header, std::size_t streamSize);

// The name a header gets by default: the class name in capitals, as the
// program's resources are named ("TFORM1" for TForm1).
std::string DefaultResourceName(std::string_view className);
