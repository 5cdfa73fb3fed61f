// The browser backend cuts child windows out of what it draws on their
// parent (a clip path on the canvas would slow every drawing down): the
// pieces drawn must cover the rectangle less the children, each pixel once.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "ChildCutOut.h"
#include "PixelDiff.h"

namespace {

using Pixels = PixelSet;

// Gathers the pixels of the pieces as they are handed out. Right and Bottom are exclusive, so
// pieces that share an edge do not overlap. A set would silently swallow a pixel drawn twice,
// hence the check that insert really added it.
Pixels Drawn(const TRect& rect, const std::vector<TRect>& holes) {
    Pixels pixels;
    ForEachUncoveredPart(rect, holes.data(), holes.size(), [&](const TRect& part) {
        EXPECT_FALSE(part.IsEmpty()) << "an empty piece was handed out";
        for (int y = part.Top; y < part.Bottom; ++y)
            for (int x = part.Left; x < part.Right; ++x)
                EXPECT_TRUE(pixels.insert({x, y}).second) << "pixel " << x << "," << y << " drawn twice";
    });
    return pixels;
}

// The reference answer, found the slow way: each pixel of the rectangle is tested against the
// holes. Holes may overlap, reach past the rectangle or miss it without special handling. The cost
// is area times holes, so keep the cases small.
Pixels Expected(const TRect& rect, const std::vector<TRect>& holes) {
    Pixels pixels;
    for (int y = rect.Top; y < rect.Bottom; ++y)
        for (int x = rect.Left; x < rect.Right; ++x) {
            bool covered = false;
            for (const TRect& hole : holes) covered = covered || hole.Contains({x, y});
            if (!covered) pixels.insert({x, y});
        }
    return pixels;
}

struct CutCase {
    const char* Name;
    TRect Rect;
    std::vector<TRect> Holes;
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.Name; }

class ChildCutOutTest : public ::testing::TestWithParam<CutCase> {};

// Comparing the sets catches gaps and pixels drawn over a child; pixels drawn twice and empty
// pieces are caught inside Drawn.
TEST_P(ChildCutOutTest, DrawsEveryUncoveredPixelOnce) {
    const CutCase& c = GetParam();
    EXPECT_TRUE(SamePixelSet(Drawn(c.Rect, c.Holes), Expected(c.Rect, c.Holes)));
}

// In TwoOverlappingChildren the holes cover 36 and 48 pixels and share 12, so 72 of the 192 are
// cut and 120 remain. ALineThroughAButton keeps rows 0 to 7 and 12 to 19 of its single column.
INSTANTIATE_TEST_SUITE_P(
    Holes, ChildCutOutTest,
    ::testing::Values(CutCase{"NoChildren", Bounds(2, 3, 10, 6), {}},
                      CutCase{"ChildElsewhere", Bounds(2, 3, 10, 6), {Bounds(20, 20, 5, 5)}},
                      CutCase{"ChildInside", Bounds(0, 0, 12, 10), {Bounds(3, 4, 5, 2)}},
                      CutCase{"ChildOverAnEdge", Bounds(0, 0, 12, 10), {Bounds(8, -2, 10, 5)}},
                      CutCase{"ChildOverAll", Bounds(1, 1, 4, 4), {Bounds(0, 0, 10, 10)}},
                      CutCase{"ALineThroughAButton", Bounds(5, 0, 1, 20), {Bounds(2, 8, 8, 4)}},
                      CutCase{"TwoOverlappingChildren", Bounds(0, 0, 16, 12),
                              {Bounds(2, 2, 6, 6), Bounds(5, 4, 8, 6)}},
                      CutCase{"EmptyRect", Bounds(4, 4, 0, 3), {Bounds(0, 0, 2, 2)}}),
    [](const auto& info) { return info.param.Name; });

}  // namespace
