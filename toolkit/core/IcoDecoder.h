#pragma once
// Decodes a Windows icon (.ico): the largest of its bitmap images, with the
// AND mask (or, at 32 bits per pixel, the stored alpha) as transparency.
// PNG-compressed images are not supported; malformed input throws Exception.
#include "DecodedImage.h"

#include <cstddef>
#include <cstdint>

DecodedImage DecodeIco(const std::uint8_t* data, std::size_t size);
