// Any bytes given to the binary form's reader end in a tree or in a
// TFormError; never in a crash, a hang or unbounded memory. A tree it reads
// must survive the way back: text, and the binary form again.
#include "CodePage.h"
#include "FormError.h"
#include "FormLimits.h"
#include "FormParser.h"
#include "FormStreamReader.h"
#include "FormStreamWriter.h"
#include "FormTextWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// The one-byte strings' code page, by the input's size: every one of
// 1250-1258 is fuzzed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TCodePage& codePage = *FindSingleByteCodePage(1250 + static_cast<int>(size % 9));
    TFormObject tree;
    try {
        tree = ReadFormStream(std::string_view(reinterpret_cast<const char*>(data), size), codePage);
    } catch (const TFormError&) {
        return 0;
    }
    // Whatever the reader takes, the text form can say: its text reads back,
    // and the stream written from either tree is the same.
    const std::string stream = WriteFormStream(tree, codePage);
    std::string text;
    try {
        text = WriteFormText(tree);
    } catch (const TFormError&) {
        // Only a text longer than a description's text may be is refused.
        return 0;
    }
    // Text five times a stream's size would take the round trip past the
    // fuzzer's memory limit; the unit tests read such texts back.
    if (text.size() > MaxDescriptionBytes) return 0;
    if (WriteFormStream(ParseFormDescription(text, codePage), codePage) != stream) std::abort();
    if (WriteFormText(ReadFormStream(stream, codePage)) != text) std::abort();
    // The text in the code page reads too (names it lacks are refused).
    try {
        ParseFormDescription(WriteFormText(tree, &codePage), codePage);
    } catch (const TFormError&) {
    }
    return 0;
}
