// What a commit damages: every changed rectangle is covered, nothing is
// kept twice, and a full list merges instead of growing.
#include <gtest/gtest.h>

#include <vector>

#include "DamageList.h"

namespace {

bool Covered(const DamageList& damage, TPoint p) {
    for (const TRect& r : damage)
        if (r.Contains(p)) return true;
    return false;
}

// Overlapping parts count once for each rectangle that holds them. The width is widened first so
// that the product is computed in 64 bits.
std::int64_t TotalArea(const DamageList& damage) {
    std::int64_t area = 0;
    for (const TRect& r : damage) area += std::int64_t(r.Width()) * r.Height();
    return area;
}

// The first has a height of 4 but no width: one side of zero is enough to be empty.
TEST(DamageList, EmptyRectanglesAreNoDamage) {
    DamageList damage;
    damage.Add(TRect{5, 5, 5, 9});
    damage.Add(TRect{});
    EXPECT_TRUE(damage.IsEmpty());
}

// Both lines cross the picture, which spans columns 8 to 308, yet overlap alone merges nothing:
// the sum is 50267 + 520 = 50787, with the shared pixels counted twice.
TEST(DamageList, ADragStepsThreeColumnsStayApart) {
    DamageList damage;
    damage.Add(Bounds(8, 8, 301, 167));   // the picture copy
    damage.Add(Bounds(100, 8, 1, 260));   // the red line
    damage.Add(Bounds(120, 8, 1, 260));   // the blue line
    EXPECT_EQ(damage.Size(), 3u);
    EXPECT_EQ(TotalArea(damage), 301 * 167 + 2 * 260);
}

// Containment works both ways: the small rectangle adds nothing, and the later, larger one
// replaces what it encloses, so Left becomes -10.
TEST(DamageList, ARectangleInsideAnotherIsNotKeptTwice) {
    DamageList damage;
    damage.Add(Bounds(0, 0, 100, 100));
    damage.Add(Bounds(10, 10, 5, 5));
    EXPECT_EQ(damage.Size(), 1u);
    damage.Add(Bounds(-10, -10, 200, 200));
    EXPECT_EQ(damage.Size(), 1u);
    EXPECT_EQ(damage.begin()->Left, -10);
}

// Right and Bottom are exclusive, so the last pixel of each 3 x 2 rectangle is at Right - 1,
// Bottom - 1. Checking two opposite corners shows a rectangle lost or cut short in a merge.
TEST(DamageList, AFullListMergesAndStillCoversEverything) {
    DamageList damage;
    std::vector<TPoint> changed;
    for (int i = 0; i < 40; ++i) {
        TRect r = Bounds(i * 17 % 600, i * 31 % 400, 3, 2);
        damage.Add(r);
        changed.push_back({r.Left, r.Top});
        changed.push_back({r.Right - 1, r.Bottom - 1});
    }
    EXPECT_LE(damage.Size(), DamageList::kCapacity);
    for (TPoint p : changed) EXPECT_TRUE(Covered(damage, p)) << p.X << "," << p.Y;
    EXPECT_LT(TotalArea(damage), 600 * 400) << "merging took the nearest, not everything";
}

TEST(DamageList, AnotherListAddsItsRectangles) {
    DamageList a, b;
    a.Add(Bounds(0, 0, 10, 10));
    b.Add(Bounds(50, 50, 10, 10));
    a.Add(b);
    EXPECT_EQ(a.Size(), 2u);
    a.Clear();
    EXPECT_TRUE(a.IsEmpty());
}

}  // namespace
