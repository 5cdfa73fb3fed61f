// The text form's spellings of the binary form's floats: every bit pattern
// of every float type comes back bit for bit through the text, and the
// spellings real files use read to the values they say.
#include "FormFloat.h"
#include "FormParser.h"
#include "FormStreamReader.h"
#include "FormStreamWriter.h"
#include "FormTextWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Bits = std::vector<std::uint8_t>;

Bits LeBits(std::uint64_t low, std::uint64_t high, std::size_t size) {
    Bits bits(size);
    for (std::size_t i = 0; i < size; ++i) bits[i] = static_cast<std::uint8_t>(i < 8 ? low >> (8 * i) : high >> (8 * (i - 8)));
    return bits;
}

// A stream of one property holding the float, through text and back.
std::string StreamOf(TFormFloatType type, const Bits& bits) {
    const char typeByte = type == TFormFloatType::Extended ? 5 : type == TFormFloatType::Single ? 15
                          : type == TFormFloatType::Double ? 21 : type == TFormFloatType::Currency ? 16 : 17;
    return std::string("TPF0\x02TA\x01" "A\x01X", 11) + typeByte + std::string(bits.begin(), bits.end()) +
           std::string(2, '\0');
}

// Patterns at every edge of the x87 format: zeros, denormals, the smallest
// and largest normals, infinities, NaNs, unnormals, pseudo-denormals.
std::vector<Bits> ExtendedEdges() {
    std::vector<Bits> edges;
    for (std::uint64_t sign : {0u, 0x8000u})
        for (std::uint64_t exponent : {0x0000u, 0x0001u, 0x0002u, 0x3FFEu, 0x3FFFu, 0x4000u, 0x7FFEu, 0x7FFFu})
            for (std::uint64_t mantissa : {0x0ull, 0x1ull, 0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull,
                                           0x8000000000000001ull, 0xC000000000000000ull, 0xFFFFFFFFFFFFFFFFull})
                edges.push_back(LeBits(mantissa, sign | exponent, 10));
    return edges;
}

TEST(FormFloats, EveryExtendedValueComesBackBitForBitThroughTheText) {
    std::vector<Bits> patterns = ExtendedEdges();
    std::mt19937_64 random(20270104);
    for (int i = 0; i < 5000; ++i) patterns.push_back(LeBits(random(), random() & 0xFFFF, 10));
    // Normal values of every magnitude, most of them with the integer bit set as the x87 writes them.
    for (int i = 0; i < 20000; ++i)
        patterns.push_back(LeBits(random() | 0x8000000000000000ull, (random() & 0x8000) | (random() % 0x7FFF), 10));
    for (const Bits& bits : patterns) {
        const std::string text = FloatToText(TFormFloatType::Extended, bits.data());
        const std::string stream = StreamOf(TFormFloatType::Extended, bits);
        const std::string back = WriteFormStream(ParseFormDescription(WriteFormText(ReadFormStream(stream))));
        ASSERT_TRUE(back == stream) << text;
    }
}

TEST(FormFloats, EverySingleDoubleDateAndCurrencyValueComesBackBitForBit) {
    std::mt19937_64 random(42);
    for (TFormFloatType type : {TFormFloatType::Single, TFormFloatType::Double, TFormFloatType::Date,
                                TFormFloatType::Currency}) {
        const std::size_t size = FloatSize(type);
        std::vector<Bits> patterns;
        for (std::uint64_t edge : {0x0ull, 0x1ull, 0x7F800000ull, 0xFF800000ull, 0x7FC00001ull, 0x7FF0000000000000ull,
                                   0xFFF8000000000001ull, 0x8000000000000000ull, 0x7FFFFFFFFFFFFFFFull,
                                   0xFFFFFFFFFFFFFFFFull, 0x0010000000000000ull, 0x000FFFFFFFFFFFFFull})
            patterns.push_back(LeBits(edge, 0, size));
        for (int i = 0; i < 5000; ++i) patterns.push_back(LeBits(random(), 0, size));
        for (const Bits& bits : patterns) {
            const std::string stream = StreamOf(type, bits);
            const std::string text = WriteFormText(ReadFormStream(stream));
            ASSERT_TRUE(WriteFormStream(ParseFormDescription(text)) == stream) << text;
        }
    }
}

// Real files spell extended values with 18 decimals; the text writer
// writes them so where that reads back exactly, and those texts come back
// as they are.
TEST(FormFloats, TheSpellingsOfRealFilesComeBackAsTheyAre) {
    for (const char* value : {"100.000000000000000000", "0.674598090277868300", "44991.000000000000000000",
                              "-1.250000000000000000", "0.000000000000000000", "-0.000000000000000000",
                              "1.5s", "0.1r", "44991.5t", "12.3456c", "1E-4950", "1.189731495357231765E+4932"}) {
        SCOPED_TRACE(value);
        const std::string text = std::string("object A: TA\n  X = ") + value + "\nend\n";
        EXPECT_EQ(WriteFormText(ReadFormStream(WriteFormStream(ParseFormDescription(text)))), text);
    }
}

// Other spellings read to the value they say, and come back as the writer spells it.
TEST(FormFloats, ReadsOtherSpellingsOfTheSameValue) {
    struct Case {
        const char* Written;
        const char* Back;
    };
    for (const Case& c : std::vector<Case>{{"100.0", "100.000000000000000000"},
                                           {"1e2", "100.000000000000000000"},
                                           {"+2.5E-1", "0.250000000000000000"},
                                           {"0.67459809027786830000000000001", "0.674598090277868300"},
                                           {"7s", "7s"},
                                           {"1.50S", "1.5s"},
                                           {"3c", "3.0c"},
                                           {"-0.010c", "-0.01c"},
                                           {"$3FFF8000000000000000x", "1.000000000000000000"},
                                           {"$3fc00000S", "1.5s"}}) {
        SCOPED_TRACE(c.Written);
        const TFormObject tree = ParseFormDescription(std::string("object A: TA\n  X = ") + c.Written + "\nend\n");
        EXPECT_EQ(WriteFormText(tree), std::string("object A: TA\n  X = ") + c.Back + "\nend\n");
    }
}

}  // namespace
