/*
 * Holds a decoded picture until the first draw, then a window system image in its place. Assigning
 * new pixels drops that image, so the next draw uploads again.
 */
#include "TBitmap.h"

#include "BmpDecoder.h"
#include "TApplication.h"
#include "TCanvas.h"

#include <utility>
#include <vector>

TBitmap::~TBitmap() { ReleaseHandle(); }

// Decoding comes first, so malformed data leaves the present picture untouched.
void TBitmap::LoadFromData(const std::uint8_t* data, std::size_t size) { Assign(DecodeBmp(data, size)); }

void TBitmap::Assign(DecodedImage image) {
    ReleaseHandle();
    FImage = std::move(image);
}

void TBitmap::Draw(TCanvas& canvas, int x, int y) {
    if (FImage.Width == 0) return;
    if (!FHandle) {
        FHandle = WindowSystem().CreateImage(FImage);
        // Only the pixels are freed; Width and Height are still needed.
        std::vector<std::uint32_t>().swap(FImage.Pixels);  // the window system's copy is the one drawn from
    }
    canvas.DrawNativeImage(FHandle, FImage.Width, FImage.Height, x, y);
}

void TBitmap::ReleaseHandle() {
    // A bitmap may outlive the window system, and WindowSystem() would then throw, even from the
    // destructor.
    if (FHandle && HasWindowSystem()) WindowSystem().DestroyImage(FHandle);
    FHandle = 0;
}
