// Converts a window description between its two forms:
//   form_convert IN OUT
// A binary form stream (it starts with TPF0) becomes text, anything else is
// read as text and becomes the binary form that the build stores as the
// form's resource. Both ways are exact: text as this tool writes it comes
// back byte for byte from its binary form, and the other way round.
#include "FormError.h"
#include "FormLimits.h"
#include "FormParser.h"
#include "FormStreamReader.h"
#include "FormStreamWriter.h"
#include "FormTextWriter.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// A file longer than a description may be is refused by its size, unread.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size < 0) throw TFormError("cannot read " + path);
    if (static_cast<unsigned long long>(size) > MaxDescriptionBytes)
        throw TFormError(TooLargeMessage(static_cast<std::size_t>(size)));
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), size)) throw TFormError("cannot read " + path);
    return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out) throw TFormError("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: form_convert IN OUT (binary form to text, text to binary form)\n");
        return 2;
    }
    const std::string in = argv[1], out = argv[2];
    try {
        const std::string bytes = ReadFile(in);
        WriteFile(out, IsFormStream(bytes) ? WriteFormText(ReadFormStream(bytes))
                                           : WriteFormStream(ParseFormDescription(bytes)));
        return 0;
    } catch (const TFormError& e) {
        std::fprintf(stderr, "form_convert: %s: %s\n", in.c_str(), e.Message().c_str());
        std::remove(out.c_str());
        return 1;
    }
}
