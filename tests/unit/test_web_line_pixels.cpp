// The browser backend draws one-pixel lines as runs of whole pixels: the
// layer's rule (the end point is not painted) on every slope, and nothing
// spent on the part of a line that lies outside the canvas.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <utility>
#include <vector>

#include "LinePixels.h"
#include "PixelDiff.h"

namespace {

using Pixels = PixelSet;

// Right and bottom are exclusive: columns 0 to 687 and rows 0 to 452 can be painted.
const TRect kCanvas = Bounds(0, 0, 688, 453);

// Expands the runs into single pixels. Runs must not overlap, even where a step moves to the next
// row or column, so an insert that adds nothing fails the test.
Pixels LinePixels(TPoint from, TPoint to, const TRect& clip = kCanvas) {
    Pixels pixels;
    ForEachLineRun(from, to, clip, [&](int left, int top, int width, int height) {
        EXPECT_TRUE(width == 1 || height == 1) << "a run is one pixel wide or high";
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x) EXPECT_TRUE(pixels.insert({x, y}).second) << "drawn twice";
    });
    return pixels;
}

// Both rows are included, unlike a line's end point: a line from row 100 to row 300 is Column(x,
// 100, 299).
Pixels Column(int x, int firstRow, int lastRow) {
    Pixels pixels;
    for (int y = firstRow; y <= lastRow; ++y) pixels.insert({x, y});
    return pixels;
}

struct LineCase {
    const char* Name;
    TPoint From, To;
    Pixels Expected;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.Name; }

class LinePixelsTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LinePixelsTest, AreEveryPixelFromTheStartUpToTheEndPoint) {
    EXPECT_TRUE(SamePixelSet(LinePixels(GetParam().From, GetParam().To), GetParam().Expected));
}

// The start is painted whatever the direction, so Upwards from row 10 to row 4 holds rows 10 down
// to 5. In ShallowStepsHalfway the row rises by a quarter per column; at x = 2 it is exactly one
// half, which already counts as row 1. SteepStepsHalfway is the same with the axes swapped. The
// last two cases rely on the default clip, kCanvas.
INSTANTIATE_TEST_SUITE_P(
    Slopes, LinePixelsTest,
    ::testing::Values(
        LineCase{"DownwardsLikeTheProgramsLines", {100, 100}, {100, 300}, Column(100, 100, 299)},
        LineCase{"Upwards", {5, 10}, {5, 4}, Column(5, 5, 10)},
        LineCase{"Leftwards", {10, 3}, {4, 3}, {{5, 3}, {6, 3}, {7, 3}, {8, 3}, {9, 3}, {10, 3}}},
        LineCase{"Diagonal", {0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
        LineCase{"DiagonalUpAndLeft", {3, 3}, {0, 0}, {{3, 3}, {2, 2}, {1, 1}}},
        LineCase{"ShallowStepsHalfway", {0, 0}, {4, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        LineCase{"SteepStepsHalfway", {0, 0}, {1, 4}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        LineCase{"OnePixelLong", {7, 7}, {8, 7}, {{7, 7}}},
        LineCase{"ZeroLengthPaintsNothing", {7, 7}, {7, 7}, {}},
        LineCase{"StartingLeftOfTheCanvas", {-50, 100}, {-50, 300}, {}},
        LineCase{"PartlyAboveTheCanvas", {20, -5}, {20, 3}, Column(20, 0, 2)}),
    [](const auto& info) { return info.param.Name; });

// The distance from INT_MIN to INT_MAX is 4294967295, more than an int holds, so the line's extent
// needs wider arithmetic. Walking it pixel by pixel would take billions of steps.
TEST(LinePixelsClip, AnEndlessLineCostsOnlyTheCanvasPixels) {
    // Pointer coordinates may be anything while the capture holds.
    EXPECT_TRUE(SamePixelSet(LinePixels({50, INT_MIN}, {50, INT_MAX}), Column(50, 0, 452)));
    const Pixels diagonal = LinePixels({INT_MIN, INT_MIN}, {INT_MAX, INT_MAX});
    // The canvas is wider than it is high, so its 453 rows limit the diagonal.
    EXPECT_EQ(diagonal.size(), 453u);
    for (const auto& [x, y] : diagonal) EXPECT_EQ(x, y);
}

// The first clip contains the whole line, so its pixels serve as the reference for the small
// window. The line falls 540 rows over 1200 columns: 300 columns from the start it is 135 rows
// down and enters the window at (0, 35). Clipping must not shift where the later steps fall.
TEST(LinePixelsClip, KeepsTheClippedPartExactlyWhereTheWholeLineHasIt) {
    const TPoint from{-300, -100}, to{900, 440};
    const TRect window = Bounds(0, 0, 100, 80);
    Pixels inside;
    for (const auto& pixel : LinePixels(from, to, Bounds(-1000, -1000, 3000, 3000)))
        if (window.Contains({pixel.first, pixel.second})) inside.insert(pixel);
    // Two empty sets would compare equal, so the line must really cross the window.
    EXPECT_FALSE(inside.empty());
    EXPECT_TRUE(SamePixelSet(LinePixels(from, to, window), inside));
}

}  // namespace
