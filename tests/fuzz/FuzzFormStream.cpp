// Any bytes given to the binary form's reader end in a tree or in an
// TFormError; never in a crash, a hang or unbounded memory. A tree it reads
// must survive the way back: text, and the binary form again.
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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TFormObject tree;
    try {
        tree = ReadFormStream(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const TFormError&) {
        return 0;
    }
    // Whatever the reader takes, the text form can say: its text reads back,
    // and the stream written from either tree is the same.
    const std::string stream = WriteFormStream(tree);
    const std::string text = WriteFormText(tree);
    // Hex digits take twice the bytes: a stream near the limit has no text form within it.
    if (text.size() > MaxDescriptionBytes) return 0;
    if (WriteFormStream(ParseFormDescription(text)) != stream) std::abort();
    if (WriteFormText(ReadFormStream(stream)) != text) std::abort();
    return 0;
}
