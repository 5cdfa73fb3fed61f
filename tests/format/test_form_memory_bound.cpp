// Any description within the size limit is read, or refused naming a limit,
// in bounded memory: form_convert converts the worst shapes of 16 MiB (the
// most nodes for the fewest bytes, the most text for a byte) within an
// address space of 256 MiB, in both forms.
#include "FormLimits.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kAddressSpaceLimit = 256u << 20;

std::string Le32(std::uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> (8 * i));
    return bytes;
}

// `head`, then `part` as often as fits before `tail` within the size limit.
std::string Filled(const std::string& head, const std::string& part, const std::string& tail) {
    std::string bytes = head;
    bytes.reserve(MaxDescriptionBytes);
    while (bytes.size() + part.size() + tail.size() <= MaxDescriptionBytes) bytes += part;
    return bytes + tail;
}

std::string Repeated(const std::string& part, std::size_t times) {
    std::string bytes;
    for (std::size_t i = 0; i < times; ++i) bytes += part;
    return bytes;
}

// One value of `type` with a 4-byte length that fills the rest of the limit.
std::string FilledValue(char type, char fill) {
    const std::string head = std::string("TPF0\x01" "A\x01" "A\x01" "S") + type;
    const std::size_t length = MaxDescriptionBytes - head.size() - 4 - 2;
    return head + Le32(static_cast<std::uint32_t>(length)) + std::string(length, fill) + std::string(2, '\0');
}

const std::string kStreamRoot("TPF0\x01" "A\x01" "A", 8);
const std::string kTextRoot = "object A: TA\n";

struct Shape {
    const char* Name;
    std::function<std::string()> Make;
    bool Refused;  // by MaxDescriptionItems; else converted
};

std::vector<Shape> Shapes() {
    return {
        {"stream_properties", [] { return Filled(kStreamRoot, std::string("\x01" "A\x08", 3), std::string(2, '\0')); }, true},
        {"stream_objects",
         [] { return Filled(kStreamRoot + '\0', std::string("\x01" "A\x01" "A\0\0", 6), std::string(1, '\0')); }, true},
        {"stream_set_elements",
         [] { return Filled(kStreamRoot + "\x01S\x0B", "\x01" "A", std::string(3, '\0')); }, true},
        // Each byte of code page 1252 is up to three of UTF-8, and five of text (#8364).
        {"stream_long_string_of_euro_signs", [] { return FilledValue('\x0C', '\x80'); }, false},
        {"stream_binary_data", [] { return FilledValue('\x0A', '\xFF'); }, false},
        // As many nodes as a description may hold beside the longest string.
        {"stream_most_items_and_euro_signs",
         [] {
             const std::string head = kStreamRoot + Repeated(std::string("\x01" "A\x08", 3), MaxDescriptionItems - 2) +
                                      "\x01S\x0C";
             const std::size_t length = MaxDescriptionBytes - head.size() - 4 - 2;
             return head + Le32(static_cast<std::uint32_t>(length)) + std::string(length, '\x80') + std::string(2, '\0');
         },
         false},
        {"text_properties", [] { return Filled(kTextRoot, "A=1\n", "end\n"); }, true},
        {"text_objects", [] { return Filled(kTextRoot, "object A:A\nend\n", "end\n"); }, true},
        {"text_set_elements", [] { return Filled(kTextRoot + "S=[A", ",A", "]\nend\n"); }, true},
        {"text_character_codes", [] { return Filled(kTextRoot + "S=", "#1", "\nend\n"); }, false},
        {"text_binary_data", [] { return Filled(kTextRoot + "D={", "00", "}\nend\n"); }, false},
    };
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class FormMemoryBound : public ::testing::TestWithParam<Shape> {};

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.Name; }

TEST_P(FormMemoryBound, FormConvertReadsOrRefusesAWorstCaseWithinTheAddressSpaceLimit) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit";
#endif
    const Shape& shape = GetParam();
    const std::string base = ::testing::TempDir() + "form_memory_bound_" + std::to_string(getpid()) + "_" + shape.Name;
    const std::string in = base + ".in", out = base + ".out", err = base + ".err";
    {
        const std::string bytes = shape.Make();
        ASSERT_LE(bytes.size(), MaxDescriptionBytes);
        ASSERT_GE(bytes.size(), MaxDescriptionBytes - 16);
        std::ofstream(in, std::ios::binary) << bytes;
    }
    const std::string command = "prlimit --as=" + std::to_string(kAddressSpaceLimit) + " '" QUENSTREL_FORM_CONVERT "' '" +
                                in + "' '" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    const std::string error = ReadFile(err);
    const bool wroteOutput = std::ifstream(out).good();
    std::remove(in.c_str());
    std::remove(out.c_str());
    std::remove(err.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "form_convert died: " << error;
    if (shape.Refused) {
        EXPECT_EQ(WEXITSTATUS(status), 1) << error;
        EXPECT_NE(error.find("more than 100000 objects, properties and set elements, the most a description may hold"),
                  std::string::npos)
            << error;
    } else {
        EXPECT_EQ(WEXITSTATUS(status), 0) << error;
        EXPECT_TRUE(wroteOutput);
    }
}

INSTANTIATE_TEST_SUITE_P(WorstCases, FormMemoryBound, ::testing::ValuesIn(Shapes()),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.Name); });

}  // namespace
