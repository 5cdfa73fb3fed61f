#pragma once
// Writes a window description's tree in the binary form (FormStreamFormat.h),
// as the build stores it from the text people edit. Integers take the
// smallest type that holds them; text of up to 255 7-bit characters is a
// string, longer 7-bit text a long string, any other text a UTF-8 string;
// the identifiers True, False and nil are their own value types.
#include "FormParser.h"

#include <string>

// Throws Exception when a name is longer than the 255 bytes a short string holds.
std::string WriteFormStream(const TFormObject& description);
