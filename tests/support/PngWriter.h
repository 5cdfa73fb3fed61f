#pragma once

#include <string>

#include "RgbImage.h"

namespace e2e {

// Saves the image as an 8-bit RGB PNG file; throws std::runtime_error with
// the reason when it cannot.
void WritePng(const RgbImage& image, const std::string& path);

}  // namespace e2e
