#pragma once
// Reads a window description's text form, the one people edit, into the
// tree of FormTree.h; FormStreamReader.h reads the binary form into the same
// tree.
#include "CodePage.h"
#include "FormTree.h"

#include <string_view>

// True when the text is UTF-8: it starts with a byte order mark, or all of
// it is UTF-8. Other text is in a code page.
bool IsUtf8Text(std::string_view text);

// Parses one top-level `object Name: ClassName ... end` (or `inherited`,
// `inline`); text that is not UTF-8 is read in `codePage`. Throws
// TFormError ("Window description, line N, column C, object 'A.B',
// property 'P': ...") on any malformed text, and on more than the limits
// of FormLimits.h.
TFormObject ParseFormDescription(std::string_view text, const TCodePage& codePage = CodePage1252());
