#pragma once
// Writes a window description's tree in the binary form (FormStreamFormat.h),
// as the build stores it from the text people edit. Integers take the
// smallest type that holds them; strings take the type their tree says
// (TFormStringType): one-byte text (code page 1252) of up to 255 bytes is a
// string, longer a long string; the identifiers True, False and nil are
// their own value types.
#include "FormParser.h"

#include <string>

// Throws TFormError when a name is longer than the 255 bytes a short string
// holds, or a string's text does not fit its type.
std::string WriteFormStream(const TFormObject& description);
