#pragma once
// Reads a window description in its binary form (FormStreamFormat.h), the
// form the build stores as a form resource, into the tree the text reader
// makes (FormParser.h), with the text reader's limits. Places in the tree
// are byte offsets into the stream.
#include "CodePage.h"
#include "FormResourceHeader.h"
#include "FormTree.h"

#include <string_view>

// True when the bytes start with the binary form's signature, or with a
// resource header.
bool IsFormStream(std::string_view bytes);

// Reads the stream, after a resource header if there is one (into
// `header`, when given); one-byte strings are in `codePage`. Throws
// TFormError ("Window description, byte N: ...") on any malformed stream.
TFormObject ReadFormStream(std::string_view bytes, const TCodePage& codePage = CodePage1252(),
                           TFormResourceHeader* header = nullptr);
