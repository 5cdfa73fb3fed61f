#pragma once
// Writes a window description's tree in the binary form (FormStreamFormat.h),
// as the build stores it from the text people edit. Integers take the
// smallest type that holds them; strings take the type their tree says
// (TFormStringType): one-byte text (in the code page) of up to 255 bytes is a
// string, longer a long string; the identifiers True, False and nil are
// their own value types.
#include "CodePage.h"
#include "FormResourceHeader.h"
#include "FormTree.h"

#include <string>

// One-byte strings go in `codePage`; with `header`, a resource header comes
// first. Throws TFormError when a name is longer than the 255 bytes a short
// string holds, a string's text does not fit its type, a list holds a
// Null, or the stream would be longer than a description may be.
std::string WriteFormStream(const TFormObject& description, const TCodePage& codePage = CodePage1252(),
                            const TFormResourceHeader* header = nullptr);
