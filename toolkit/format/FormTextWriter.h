#pragma once
// Writes a window description's tree as text, the form people read and edit
// (FormParser.h reads it back to the same tree): two spaces of indent a
// level, binary data in lines of 64 hex digits, strings in quotes with
// control characters as #codes, and characters beyond 7-bit ASCII as #codes
// too unless the string is UTF-8 (which marks the string's type, see
// TFormStringType). Throws TFormError on a string that is not UTF-8.
#include "CodePage.h"
#include "FormTree.h"

#include <string>

// In UTF-8, or with `textCodePage` in that code page.
std::string WriteFormText(const TFormObject& description, const TCodePage* textCodePage = nullptr);
