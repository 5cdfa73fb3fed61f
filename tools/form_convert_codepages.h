#pragma once
// The code pages form_convert reads and writes: 1250 to 1258 from the
// format library's tables, and the Asian ones of one or two bytes a
// character (932, 936, 949, 950) made from the system's iconv.
#include "CodePage.h"

#include <memory>

// Null when the number is none of them.
std::unique_ptr<TCodePage> OpenCodePage(int number);
