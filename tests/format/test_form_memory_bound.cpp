// Any description within the size limit is read, or refused naming a limit,
// in bounded memory: form_convert converts the worst shapes of 16 MiB (the
// most nodes for the fewest bytes, the most text for a byte) and of text as
// long as a description's text may be (80 MiB) within an address space of
// 256 MiB, in both forms; and what it writes within the limits it reads back.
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
std::string Filled(const std::string& head, const std::string& part, const std::string& tail,
                   std::size_t limit = MaxDescriptionBytes) {
    std::string bytes = head;
    bytes.reserve(limit);
    while (bytes.size() + part.size() + tail.size() <= limit) bytes += part;
    return bytes + tail;
}

std::string FilledText(const std::string& head, const std::string& part, const std::string& tail) {
    return Filled(head, part, tail, MaxDescriptionTextBytes);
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
    const char* Refusal;  // what form_convert says, or null when it converts the shape
    std::size_t Limit = MaxDescriptionBytes;
};

const char* const kTooManyItems =
    "more than 100000 objects, properties, set elements, list values and collection items, the most a description "
    "may hold";
const char* const kStreamTooLong = "its binary form would be more than the 16777216 bytes a description may have";
const char* const kTooMuchPayload = "more than 50331648 bytes of strings and binary data, the most a description may hold";

std::vector<Shape> Shapes() {
    const std::size_t text = MaxDescriptionTextBytes;
    return {
        {"stream_properties", [] { return Filled(kStreamRoot, std::string("\x01" "A\x08", 3), std::string(2, '\0')); }, kTooManyItems},
        {"stream_objects",
         [] { return Filled(kStreamRoot + '\0', std::string("\x01" "A\x01" "A\0\0", 6), std::string(1, '\0')); }, kTooManyItems},
        {"stream_set_elements",
         [] { return Filled(kStreamRoot + "\x01S\x0B", "\x01" "A", std::string(3, '\0')); }, kTooManyItems},
        {"stream_list_values", [] { return Filled(kStreamRoot + "\x01L\x01", "\x08", std::string(3, '\0')); }, kTooManyItems},
        {"stream_empty_lists", [] { return Filled(kStreamRoot + "\x01L\x01", std::string("\x01\0", 2), std::string(3, '\0')); },
         kTooManyItems},
        {"stream_extended_floats",
         [] { return Filled(kStreamRoot + "\x01L\x01", "\x05" + std::string(8, '\xFF') + "\xFF\x3F", std::string(3, '\0')); },
         kTooManyItems},
        {"stream_collection_items",
         [] { return Filled(kStreamRoot + "\x01" "C\x0E", std::string("\x01\0", 2), std::string(3, '\0')); }, kTooManyItems},
        {"stream_inherited_objects",
         [] { return Filled(kStreamRoot + '\0', std::string("\xF1\x01" "A\0\0\0", 6), std::string(1, '\0')); }, kTooManyItems},
        // Each byte of code page 1252 is up to three of UTF-8, and five of text (#8364).
        {"stream_long_string_of_euro_signs", [] { return FilledValue('\x0C', '\x80'); }, nullptr},
        {"stream_long_string_of_e_acute", [] { return FilledValue('\x0C', '\xE9'); }, nullptr},
        {"stream_binary_data", [] { return FilledValue('\x0A', '\xFF'); }, nullptr},
        // As many nodes as a description may hold beside the longest string.
        {"stream_most_items_and_e_acute",
         [] {
             const std::string head = kStreamRoot + Repeated(std::string("\x01" "A\x08", 3), MaxDescriptionItems - 2) +
                                      "\x01S\x0C";
             const std::size_t length = MaxDescriptionBytes - head.size() - 4 - 2;
             return head + Le32(static_cast<std::uint32_t>(length)) + std::string(length, '\xE9') + std::string(2, '\0');
         },
         nullptr},
        {"text_properties", [] { return Filled(kTextRoot, "A=1\n", "end\n"); }, kTooManyItems},
        {"text_objects", [] { return Filled(kTextRoot, "object A:A\nend\n", "end\n"); }, kTooManyItems},
        {"text_set_elements", [] { return Filled(kTextRoot + "S=[A", ",A", "]\nend\n"); }, kTooManyItems},
        {"text_list_values", [] { return Filled(kTextRoot + "L=(", "1\n", ")\nend\n"); }, kTooManyItems},
        {"text_collection_items", [] { return Filled(kTextRoot + "C=<", "item\nend\n", ">\nend\n"); }, kTooManyItems},
        {"text_floats", [] { return Filled(kTextRoot + "L=(", "1.5E-4940\n", ")\nend\n"); }, kTooManyItems},
        {"text_character_codes", [] { return Filled(kTextRoot + "S=", "#1", "\nend\n"); }, nullptr},
        {"text_binary_data", [] { return Filled(kTextRoot + "D={", "00", "}\nend\n"); }, nullptr},
        // Text as long as a description's text may be.
        {"long_text_binary_data", [] { return FilledText(kTextRoot + "D={", "00", "}\nend\n"); }, kStreamTooLong, text},
        {"long_text_euro_codes", [] { return FilledText(kTextRoot + "S=", "#8364", "\nend\n"); }, kStreamTooLong, text},
        {"long_text_wide_codes", [] { return FilledText(kTextRoot + "S=", "#1089", "\nend\n"); }, kStreamTooLong, text},
        {"long_text_seven_bit_string", [] { return FilledText(kTextRoot + "S='", "a", "'\nend\n"); }, kTooMuchPayload, text},
        // Code page 1252 text: each euro sign a byte here, three of UTF-8 in the tree.
        {"long_text_code_page_euro_signs", [] { return FilledText(kTextRoot + "S='", "\x80", "'\nend\n"); },
         kTooMuchPayload, text},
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
        ASSERT_LE(bytes.size(), shape.Limit);
        ASSERT_GE(bytes.size(), shape.Limit - 16);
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
    if (shape.Refusal) {
        EXPECT_EQ(WEXITSTATUS(status), 1) << error;
        EXPECT_NE(error.find(shape.Refusal), std::string::npos) << error;
    } else {
        EXPECT_EQ(WEXITSTATUS(status), 0) << error;
        EXPECT_TRUE(wroteOutput);
    }
}

std::string Convert(const std::string& in, const std::string& out) {
    const std::string err = out + ".err";
    const std::string command = "prlimit --as=" + std::to_string(kAddressSpaceLimit) + " '" QUENSTREL_FORM_CONVERT "' '" +
                                in + "' '" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    const std::string error = ReadFile(err);
    std::remove(err.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "form_convert failed: " + error;
}

// A stream of 10 MiB of picture data, one as long as a stream may be, and
// one of a string of euro signs become text two to five times as long;
// that text reads back to the stream, within the address-space limit both
// ways.
TEST(FormMemoryBound, TheTextWrittenFromTheLargestStreamsReadsBackToTheSameStream) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit";
#endif
    const std::string base = ::testing::TempDir() + "form_memory_bound_" + std::to_string(getpid()) + "_read_back";
    const std::string head("TPF0\x06TImage\x06Image1\x0CPicture.Data", 31);
    const auto value = [&head](char type, std::size_t length, const std::function<char(std::size_t)>& byte) {
        std::string stream = head + type + Le32(static_cast<std::uint32_t>(length));
        for (std::size_t i = 0; i < length; ++i) stream += byte(i);
        return stream + std::string(2, '\0');
    };
    const auto picture = [](std::size_t i) { return static_cast<char>(i * 7); };
    const std::vector<std::pair<std::string, std::size_t>> cases = {
        {value('\x0A', std::size_t(10) << 20, picture), 2},
        {value('\x0A', MaxDescriptionBytes - 38, picture), 2},
        {value('\x0C', MaxDescriptionBytes - 38, [](std::size_t) { return '\x80'; }), 4},
    };
    for (const auto& [stream, growth] : cases) {
        SCOPED_TRACE(stream.size());
        ASSERT_LE(stream.size(), MaxDescriptionBytes);
        std::ofstream(base + ".bin", std::ios::binary) << stream;
        EXPECT_EQ(Convert(base + ".bin", base + ".txt"), "");
        const std::size_t textBytes = ReadFile(base + ".txt").size();
        EXPECT_GT(textBytes, growth * stream.size());
        EXPECT_GT(textBytes, MaxDescriptionBytes) << "text longer than a stream may be";
        EXPECT_EQ(Convert(base + ".txt", base + ".back"), "") << textBytes << " bytes of text";
        EXPECT_TRUE(ReadFile(base + ".back") == stream);
        for (const char* suffix : {".bin", ".txt", ".back"}) std::remove((base + suffix).c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(WorstCases, FormMemoryBound, ::testing::ValuesIn(Shapes()),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.Name); });

}  // namespace
