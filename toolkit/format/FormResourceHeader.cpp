/*
 * Splits the 16-bit resource header off a binary description file, builds one for writing, and
 * derives the default name in capitals. Reading goes once through the bytes, from type to name,
 * flags and size, each step relying on the bounds the step before has proved, and ends with the
 * offset where the stream starts. Problems are thrown as TFormError, and those found while reading
 * carry a byte offset.
 */
#include "FormResourceHeader.h"

#include "FormError.h"
#include "FormStreamFormat.h"

namespace {

[[noreturn]] void Fail(std::size_t at, const std::string& problem) {
    throw TFormError("Window description, byte " + std::to_string(at) + ": the resource header " + problem);
}

// Takes the low byte first, so 0A 00 gives 10. There is no bounds check: the caller must have made
// sure that `size` bytes, at most 4, exist from `at` on.
std::uint32_t Le(std::string_view bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) value |= std::uint32_t(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    return value;
}

}  // namespace

bool HasResourceHeader(std::string_view bytes) {
    return !bytes.empty() && static_cast<std::uint8_t>(bytes[0]) == ResourceHeaderMark;
}

// The mark at byte 0 is not tested here, so HasResourceHeader has to be asked first. For the name
// TFORM1 the result is 3 + 7 + 6 = 16.
std::size_t ReadResourceHeader(std::string_view bytes, TFormResourceHeader& header) {
    if (bytes.size() < 3) Fail(0, "ends before its type");
    const std::uint32_t type = Le(bytes, 1, 2);
    if (type != ResourceTypeRcData) {
        // A line-end conversion turns FF 0A 00 into FF 0D 0A 00, whose type then reads as 0x0A0D,
        // 2573.
        if (bytes.substr(1, 3) == std::string_view("\x0D\x0A\x00", 3))
            Fail(1, "has the bytes 0D 0A where its type (0A 00, RCDATA) belongs: the file's line ends were "
                    "rewritten, which damages a binary file");
        Fail(1, "names resource type " + std::to_string(type) + ", not " + std::to_string(ResourceTypeRcData) +
                    " (RCDATA)");
    }
    std::size_t pos = 3;
    if (pos < bytes.size() && static_cast<std::uint8_t>(bytes[pos]) == ResourceHeaderMark)
        Fail(pos, "names its resource by number, not by name as a form's is");
    const std::size_t nul = bytes.find('\0', pos);
    if (nul == std::string_view::npos) Fail(pos, "has a name with no NUL at its end");
    header.Name = std::string(bytes.substr(pos, nul - pos));
    pos = nul + 1;
    if (bytes.size() - pos < 6) Fail(pos, "ends inside its memory flags and size");
    header.MemoryFlags = static_cast<std::uint16_t>(Le(bytes, pos, 2));
    const std::uint32_t size = Le(bytes, pos + 2, 4);
    // The stream must fill the rest exactly, so a cut-off file and one with extra bytes both fail.
    if (size != bytes.size() - (pos + 6))
        Fail(pos + 2, "gives the stream " + std::to_string(size) + " bytes, but " +
                          std::to_string(bytes.size() - (pos + 6)) + " follow it");
    return pos + 6;
}

std::string WriteResourceHeader(const TFormResourceHeader& header, std::size_t streamSize) {
    if (header.Name.empty() || header.Name.size() > 255)
        throw TFormError("Window description: a resource name of " + std::to_string(header.Name.size()) +
                         " bytes (1 to 255)");
    // A NUL inside the name would end it early when the header is read back.
    for (char c : header.Name)
        if (c == '\0' || static_cast<unsigned char>(c) >= 0x80)
            throw TFormError("Window description: the resource name '" + header.Name + "' is not 7-bit text");
    std::string bytes;
    bytes += static_cast<char>(ResourceHeaderMark);
    bytes += static_cast<char>(ResourceTypeRcData & 0xFF);
    bytes += static_cast<char>(ResourceTypeRcData >> 8);
    bytes += header.Name;
    bytes += '\0';
    bytes += static_cast<char>(header.MemoryFlags & 0xFF);
    bytes += static_cast<char>(header.MemoryFlags >> 8);
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(static_cast<std::uint64_t>(streamSize) >> (8 * i));
    return bytes;
}

std::string DefaultResourceName(std::string_view className) {
    std::string name(className);
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}
