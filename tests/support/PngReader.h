#pragma once

#include <string>

#include "RgbImage.h"

namespace e2e {

// Decodes a PNG file's bytes. Throws std::runtime_error with libpng's reason.
RgbImage ReadPng(const std::string& bytes);

}  // namespace e2e
