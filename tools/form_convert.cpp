// Converts a window description between its two forms:
//   form_convert [options] IN OUT
// A binary file (the stream, TPF0, or a resource header and the stream)
// becomes text, anything else is read as text and becomes the binary form
// that the build stores as the form's resource. Both ways are exact: text
// as this tool writes it comes back byte for byte from its binary form, and
// the other way round. Options:
//   --codepage N          one-byte strings, and text that is not UTF-8, are in code
//                         page N (1250-1258, 932, 936, 949, 950); default 1252
//   --text-in-codepage    write text in that code page instead of UTF-8
//   --resource-header[=NAME]  write the binary form after a resource header
//                         (NAME: default the header read, or the class name in capitals)
//   --no-resource-header  write the binary form without one
//   --to text|binary      the form to write (default: the other one)
// A binary file read with a resource header is written with it again
// unless told otherwise.
#include "FormError.h"
#include "FormLimits.h"
#include "FormParser.h"
#include "FormResourceHeader.h"
#include "FormStreamReader.h"
#include "FormStreamWriter.h"
#include "FormTextWriter.h"
#include "form_convert_codepages.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace {

// A file longer than a description's text may be is refused by its size, unread.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size < 0) throw TFormError("cannot read " + path);
    if (static_cast<unsigned long long>(size) > MaxDescriptionTextBytes)
        throw TFormError(TooLargeMessage(static_cast<std::size_t>(size), MaxDescriptionTextBytes));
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

struct Options {
    int CodePage = 1252;
    bool TextInCodePage = false;
    enum class Header { AsRead, Yes, No } ResourceHeader = Header::AsRead;
    std::string ResourceName;
    enum class Form { Other, Text, Binary } To = Form::Other;
    std::string In, Out;
};

[[noreturn]] void Usage(const std::string& problem) {
    std::fprintf(stderr,
                 "form_convert: %s\n"
                 "usage: form_convert [--codepage N] [--text-in-codepage] [--resource-header[=NAME]]\n"
                 "                    [--no-resource-header] [--to text|binary] IN OUT\n",
                 problem.c_str());
    std::exit(2);
}

Options ParseArguments(int argc, char** argv) {
    Options options;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage(argument + " needs a value");
            return argv[++i];
        };
        if (argument == "--codepage") {
            const std::string number = value();
            char* end = nullptr;
            options.CodePage = static_cast<int>(std::strtol(number.c_str(), &end, 10));
            if (number.empty() || *end) Usage("--codepage takes a number, not " + number);
        } else if (argument == "--text-in-codepage") {
            options.TextInCodePage = true;
        } else if (argument == "--resource-header") {
            options.ResourceHeader = Options::Header::Yes;
        } else if (argument.rfind("--resource-header=", 0) == 0) {
            options.ResourceHeader = Options::Header::Yes;
            options.ResourceName = argument.substr(18);
        } else if (argument == "--no-resource-header") {
            options.ResourceHeader = Options::Header::No;
        } else if (argument == "--to") {
            const std::string form = value();
            if (form == "text") options.To = Options::Form::Text;
            else if (form == "binary") options.To = Options::Form::Binary;
            else Usage("--to takes text or binary, not " + form);
        } else if (argument.rfind("--", 0) == 0) {
            Usage("unknown option " + argument);
        } else {
            files.push_back(argument);
        }
    }
    if (files.size() != 2) Usage("give IN and OUT");
    options.In = files[0];
    options.Out = files[1];
    return options;
}

std::string Convert(const Options& options, const TCodePage& codePage, const std::string& bytes) {
    const bool binaryIn = IsFormStream(bytes);
    TFormResourceHeader header;
    const TFormObject tree =
        binaryIn ? ReadFormStream(bytes, codePage, &header) : ParseFormDescription(bytes, codePage);
    const bool textOut = options.To == Options::Form::Other ? binaryIn : options.To == Options::Form::Text;
    if (textOut) return WriteFormText(tree, options.TextInCodePage ? &codePage : nullptr);
    const bool readHeader = binaryIn && HasResourceHeader(bytes);
    const bool withHeader = options.ResourceHeader == Options::Header::Yes ||
                            (options.ResourceHeader == Options::Header::AsRead && readHeader);
    if (!withHeader) return WriteFormStream(tree, codePage);
    if (!options.ResourceName.empty()) header.Name = options.ResourceName;
    else if (!readHeader) header.Name = DefaultResourceName(tree.ClassName);
    return WriteFormStream(tree, codePage, &header);
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseArguments(argc, argv);
    const std::unique_ptr<TCodePage> codePage = OpenCodePage(options.CodePage);
    if (!codePage)
        Usage("code page " + std::to_string(options.CodePage) + " is not one of 1250-1258, 932, 936, 949, 950");
    try {
        WriteFile(options.Out, Convert(options, *codePage, ReadFile(options.In)));
        return 0;
    } catch (const TFormError& e) {
        std::fprintf(stderr, "form_convert: %s: %s\n", options.In.c_str(), e.Message().c_str());
        std::remove(options.Out.c_str());
        return 1;
    }
}
