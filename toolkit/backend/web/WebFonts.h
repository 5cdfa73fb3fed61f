#pragma once
// Fonts in the browser are CSS font texts: the described name first, then
// the browser's sans-serif standing in for it where it is not installed.
#include "WindowSystem.h"

#include <string>

std::string CssFont(const TFontDescription& font);
