#pragma once

#include <string>

#include "RgbImage.h"

namespace e2e {

// Reads the program's picture file: an uncompressed 24-bit BMP with rows
// stored bottom-up. Throws std::runtime_error naming the problem for any
// other layout.
RgbImage ReadPictureFile(const std::string& path);

}  // namespace e2e
