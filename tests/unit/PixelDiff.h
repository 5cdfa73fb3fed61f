#pragma once
// Comparisons of pixels whose failure names the first pixel that differs
// (and both colours), where printing the whole containers would cut the
// message off long before it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

inline std::string PixelColour(std::uint32_t argb) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(argb));
    return text;
}

// Two images of `width` pixels a row, top row first.
inline ::testing::AssertionResult SamePixels(const std::vector<std::uint32_t>& actual,
                                             const std::vector<std::uint32_t>& expected, int width) {
    for (std::size_t i = 0; i < actual.size() && i < expected.size(); ++i)
        if (actual[i] != expected[i])
            return ::testing::AssertionFailure()
                   << "pixel " << static_cast<int>(i) % width << "," << static_cast<int>(i) / width << " is "
                   << PixelColour(actual[i]) << ", expected " << PixelColour(expected[i]);
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " pixels, expected " << expected.size();
    return ::testing::AssertionSuccess();
}

using PixelSet = std::set<std::pair<int, int>>;

// Two sets of painted pixel positions: the first (in row order of the set,
// x then y) that only one of them holds.
inline ::testing::AssertionResult SamePixelSet(const PixelSet& actual, const PixelSet& expected) {
    auto a = actual.begin();
    auto e = expected.begin();
    while (a != actual.end() && e != expected.end() && *a == *e) ++a, ++e;
    if (a == actual.end() && e == expected.end()) return ::testing::AssertionSuccess();
    const bool extra = e == expected.end() || (a != actual.end() && *a < *e);
    const auto& pixel = extra ? *a : *e;
    return ::testing::AssertionFailure() << "pixel " << pixel.first << "," << pixel.second
                                         << (extra ? " is painted but should not be" : " should be painted but is not")
                                         << " (" << actual.size() << " painted, " << expected.size() << " expected)";
}
