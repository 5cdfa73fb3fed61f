#pragma once
// Reads a window description in its binary form (FormStreamFormat.h), the
// form the build stores as a form resource, into the tree the text reader
// makes (FormParser.h), with the text reader's limits. Places in the tree
// are byte offsets into the stream.
#include "FormParser.h"

#include <string_view>

// True when the bytes start with the binary form's signature.
bool IsFormStream(std::string_view bytes);

// Throws TFormError ("Window description, byte N: ...") on any malformed
// stream, and on values a window description here has no use for (lists,
// collections, floating-point numbers, inherited or inline components).
TFormObject ReadFormStream(std::string_view bytes);
