/*
 * Reads stored picture data into a bitmap and replaces the held graphic only once the load has
 * succeeded, so a failure leaves the old one in place.
 */
#include "TPicture.h"

#include "Exception.h"

#include <string>

TBitmap* TPicture::Bitmap() {
    if (auto* bitmap = dynamic_cast<TBitmap*>(FGraphic.get())) return bitmap;
    FGraphic = std::make_unique<TBitmap>();
    return static_cast<TBitmap*>(FGraphic.get());
}

void TPicture::LoadFromData(const std::uint8_t* data, std::size_t size) {
    // The size is tested before data[0] is read. For "TBitmap" that byte is 7, so the header takes
    // 1 + 7 + 4 = 12 bytes.
    if (size < 1 || size < 1u + data[0] + 4u) throw Exception("Picture data is too short");
    std::string className(reinterpret_cast<const char*>(data + 1), data[0]);
    const std::uint8_t* count = data + 1 + data[0];
    std::size_t byteCount = count[0] | count[1] << 8 | count[2] << 16 | static_cast<std::size_t>(count[3]) << 24;
    std::size_t offset = 1u + data[0] + 4u;
    // The count must match exactly, so surplus bytes are refused as well as missing ones.
    if (byteCount != size - offset)
        throw Exception("Picture data of " + className + " holds " + std::to_string(size - offset) +
                        " bytes where its count says " + std::to_string(byteCount));
    if (className != "TBitmap") throw Exception("Unknown graphic class '" + className + "' in picture data");
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromData(data + offset, byteCount);
    FGraphic = std::move(bitmap);
}
