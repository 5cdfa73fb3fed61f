// A form's canvas reads back what its own window shows, at the same client
// coordinates.
#include "FakeWindowSystem.h"
#include "Forms.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using CanvasPixels = FakeWindowSystemTest;

struct PixelCase {
    int X, Y;
    TColor Expected;
};

TEST_F(CanvasPixels, ComeFromTheFormsOwnWindowInClientCoordinates) {
    auto form = std::make_unique<TForm>(Application);
    form->SetBounds(50, 60, 300, 200);
    form->Show();
    auto other = std::make_unique<TForm>(Application);
    other->Show();
    fake->SetPixel(form->Handle(), 100, 120, clRed);
    fake->SetPixel(form->Handle(), 0, 0, clBlue);
    fake->SetPixel(other->Handle(), 5, 5, clRed);

    const PixelCase cases[] = {
        {100, 120, clRed},
        {0, 0, clBlue},
        {5, 5, clInvalidPixel},  // set on the other form's window only
    };
    for (const PixelCase& c : cases)
        EXPECT_EQ(form->Canvas->Pixels[c.X][c.Y], c.Expected) << "at " << c.X << "," << c.Y;
}

}  // namespace
