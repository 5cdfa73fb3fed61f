// A bitmap is uploaded to the window system once, on its first draw, and
// keeps no second copy of its pixels after that.
#include "FakeWindowSystem.h"
#include "PixelDiff.h"
#include "Forms.h"
#include "TBitmap.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Bitmap = FakeWindowSystemTest;

TEST_F(Bitmap, IsUploadedOnFirstDrawAndLetsGoOfItsDecodedPixels) {
    const DecodedImage decoded{2, 1, {0xFF0000u, 0x0000FFu}};
    TBitmap bitmap;
    bitmap.Assign(decoded);
    auto form = std::make_unique<TForm>(Application);
    form->Show();

    form->Canvas->Draw(0, 0, &bitmap);
    form->Canvas->Draw(10, 10, &bitmap);

    ASSERT_EQ(fake->Images().size(), 1u) << "one upload for both draws";
    EXPECT_TRUE(SamePixels(fake->Images().begin()->second.Pixels, decoded.Pixels, decoded.Width));
    EXPECT_TRUE(bitmap.Image().Pixels.empty());
    EXPECT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.Height(), 1);
    EXPECT_TRUE(fake->Misuse.empty()) << fake->Misuse.front();
}

}  // namespace
