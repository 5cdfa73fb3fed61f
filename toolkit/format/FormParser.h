#pragma once
// Reads a window description's text form, the one people edit, into the
// tree of FormTree.h; FormStreamReader.h reads the binary form into the same
// tree.
#include "FormTree.h"

#include <string_view>

// Parses one top-level `object Name: ClassName ... end`. Throws TFormError
// ("Window description, line N: ...") on any malformed text, and on more
// than the limits of FormLimits.h.
TFormObject ParseFormDescription(std::string_view text);
