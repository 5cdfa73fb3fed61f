// TColor <-> X pixel values for the TrueColor layouts X servers use: the
// line colours must reach the screen, and come back from it, exactly.
#include <gtest/gtest.h>

// After gtest: Xlib's None macro would break its headers.
#include "Colors.h"
#include "X11PixelFormat.h"

namespace {

// The other fields stay zero, so a format built from this Visual has only the three masks to go
// by.
Visual VisualWithMasks(unsigned long red, unsigned long green, unsigned long blue) {
    Visual visual{};
    visual.red_mask = red;
    visual.green_mask = green;
    visual.blue_mask = blue;
    return visual;
}

// PureRed and PureBlue are whole pixel values with the channel already shifted to its place, not
// channel levels.
struct Layout {
    const char* Name;
    Visual Masks;
    unsigned long PureRed;
    unsigned long PureBlue;
};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.Name; }

class PixelFormatTest : public ::testing::TestWithParam<Layout> {};

TEST_P(PixelFormatTest, PureColoursMapToFullChannelsAndBack) {
    const Layout& layout = GetParam();
    // The format gets a pointer into the test's parameter, which outlives it.
    X11PixelFormat format(&layout.Masks);
    EXPECT_EQ(format.FromColor(clRed), layout.PureRed);
    EXPECT_EQ(format.FromColor(clBlue), layout.PureBlue);
    EXPECT_EQ(format.ToColor(layout.PureRed), clRed);
    EXPECT_EQ(format.ToColor(layout.PureBlue), clBlue);
    // White also exercises green, which the pure colours leave at zero. In Rgb565 the full 5-bit
    // and 6-bit channels must widen to 255 again, not to a value slightly below.
    EXPECT_EQ(format.ToColor(format.FromColor(clWhite)), clWhite);
    EXPECT_EQ(format.ToColor(format.FromColor(clBlack)), clBlack);
}

// In Rgb101010 an 8-bit level fills the upper bits of its channel and the two lowest stay zero:
// 255 becomes 0x3FC, not 0x3FF, and shifted by 20 for red it is 0x3FC00000.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PixelFormatTest,
    ::testing::Values(Layout{"Rgb888", VisualWithMasks(0xFF0000, 0x00FF00, 0x0000FF), 0xFF0000, 0x0000FF},
                      Layout{"Bgr888", VisualWithMasks(0x0000FF, 0x00FF00, 0xFF0000), 0x0000FF, 0xFF0000},
                      Layout{"Rgb565", VisualWithMasks(0xF800, 0x07E0, 0x001F), 0xF800, 0x001F},
                      Layout{"Rgb101010", VisualWithMasks(0x3FF00000, 0x000FFC00, 0x000003FF), 0x3FC00000,
                             0x000003FC}),
    [](const ::testing::TestParamInfo<Layout>& info) { return info.param.Name; });

// Red climbs while green falls, so both pass through all 256 levels; blue covers 0 to 127. The
// differing levels also expose swapped channels, as at v = 255, which gives 255, 0, 127.
TEST(PixelFormat, EightBitChannelsKeepEveryShade) {
    Visual visual = VisualWithMasks(0xFF0000, 0x00FF00, 0x0000FF);
    X11PixelFormat format(&visual);
    for (int v = 0; v < 256; ++v) {
        TColor color = ColorFromRGB(v, 255 - v, v / 2);
        ASSERT_EQ(format.ToColor(format.FromColor(color)), color) << "shade " << v;
    }
    // clBtnFace names a system colour, so ColorToRGB resolves it to plain levels before the
    // conversion.
    EXPECT_EQ(format.ToColor(format.FromColor(ColorToRGB(clBtnFace))), ColorFromRGB(240, 240, 240));
}

}  // namespace
