// form_convert as a user runs it: binary files with and without their
// resource header, the code pages, the form asked for, and its messages.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Binary mode keeps every byte, zeros and line ends included. A file that cannot be opened reads
// as an empty string, so Convert can call this even when the tool left no OUT.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Puts the lowest byte first: the cast keeps the low 8 bits of each shifted value, so 33 becomes
// 21 00 00 00 in hex.
std::string Le32(std::uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> (8 * i));
    return bytes;
}

struct ToolRun {
    // The tool's exit code, or -1 if it did not exit normally.
    int Status;
    std::string Output;  // what it wrote to OUT
    std::string Error;
};

class FormConvert : public ::testing::Test {
protected:
    // The process id keeps test processes that run side by side out of each other's files. Within
    // one process the names repeat, so each Convert must finish before the next starts.
    std::string Path(const std::string& name) const {
        return ::testing::TempDir() + "form_convert_" + std::to_string(getpid()) + "_" + name;
    }

    // Runs the tool once on `input` through the shell and collects its exit code, its output file
    // and its error stream. `options` is left unquoted so that the shell splits several options
    // into separate words.
    ToolRun Convert(const std::string& options, const std::string& input) {
        const std::string in = Path("in"), out = Path("out"), err = Path("err");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the tool opens it.
        std::ofstream(in, std::ios::binary) << input;
        // Without this, a file left under the same name could pass for the output of a run that
        // wrote nothing.
        std::remove(out.c_str());
        const int status =
            std::system(("'" QUENSTREL_FORM_CONVERT "' " + options + " '" + in + "' '" + out + "' 2>'" + err + "'").c_str());
        // The braces evaluate from left to right, and both files are read here, before the next
        // line removes them.
        ToolRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
        for (const std::string& path : {in, out, err}) std::remove(path.c_str());
        return run;
    }
};

// Each name and the string follow a byte with their length: 6 for TForm1, 5 for Form1, 7 for
// Caption, 4 for the value. The literal is split before "Form1" and "Caf" because F and C would
// otherwise be read as digits of the hex escape. The `s` suffix keeps the two closing zero bytes.
const std::string kStream = "TPF0\x06TForm1\x05" "Form1\x07" "Caption\x06\x04" "Caf\xE9\0\0"s;
// The same form as kStream: byte E9 is 233, written as a code outside the quotes.
const std::string kText = "object Form1: TForm1\n  Caption = 'Caf'#233\nend\n";

// The name ends with a zero byte, and the stream's size in four bytes comes right before the
// stream. The first literal needs its `s` suffix, or its zero byte would end it early. For
// kStream, 33 bytes long, the size bytes are 21 00 00 00.
std::string WithHeader(const std::string& name, const std::string& stream) {
    return "\xFF\x0A\x00"s + name + '\0' + "\x30\x10" + Le32(static_cast<std::uint32_t>(stream.size())) + stream;
}

TEST_F(FormConvert, ReadsBinaryFilesWithOrWithoutTheirResourceHeaderAndWritesThemAsReadOrAsAsked) {
    struct Case {
        const char* Name;
        std::string Options;
        std::string Input;
        std::string Output;
    };
    // With no --to, the tool turns binary into text and text into binary, so the cases that keep
    // the form name it. The class TForm1 gives the header name TFORM1, in capitals. The last case
    // shows text being normalised: the blank line goes and the final line end is added.
    const std::vector<Case> cases = {
        {"a bare stream to text", "", kStream, kText},
        {"a stream after its header to text", "", WithHeader("TFORM1", kStream), kText},
        {"text to a bare stream", "", kText, kStream},
        {"text to a stream after a header named by its class", "--resource-header", kText, WithHeader("TFORM1", kStream)},
        {"text to a stream after a header named as asked", "--resource-header=MAINFORM", kText,
         WithHeader("MAINFORM", kStream)},
        {"a header kept as read", "--to binary", WithHeader("MAINFORM", kStream), WithHeader("MAINFORM", kStream)},
        {"a header taken off", "--to binary --no-resource-header", WithHeader("MAINFORM", kStream), kStream},
        {"text to text", "--to text", "object Form1: TForm1\n  Caption = 'Caf'#233\n\nend", kText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const ToolRun run = Convert(c.Options, c.Input);
        EXPECT_EQ(run.Status, 0) << run.Error;
        EXPECT_TRUE(run.Output == c.Output) << run.Output;
    }
}

// A text that is not UTF-8 is read in the code page, and written back in it on request.
TEST_F(FormConvert, ReadsAndWritesTextInTheCodePageAsked) {
    // E9 followed by a quote is not valid UTF-8, so this text has to be read in a code page; with
    // no --codepage that is 1252.
    const std::string western = "object Form1: TForm1\n  Caption = 'Caf\xE9'\nend\n";
    const ToolRun binary = Convert("", western);
    ASSERT_EQ(binary.Status, 0) << binary.Error;
    EXPECT_TRUE(binary.Output == kStream);
    EXPECT_EQ(Convert("--text-in-codepage", binary.Output).Output, western);

    const std::string cyrillicStream = "TPF0\x06TForm1\x05" "Form1\x07" "Caption\x06\x03\xCF\xF0\xE8\0\0"s;
    const std::string cyrillicText = "object Form1: TForm1\n  Caption = '\xCF\xF0\xE8'\nend\n";
    const ToolRun text = Convert("--codepage 1251 --text-in-codepage", cyrillicStream);
    ASSERT_EQ(text.Status, 0) << text.Error;
    EXPECT_EQ(text.Output, cyrillicText);
    EXPECT_TRUE(Convert("--codepage 1251", cyrillicText).Output == cyrillicStream);
    // Without --text-in-codepage the same bytes come out as character codes: CF, F0 and E8 are
    // 1055, 1088 and 1080 in code page 1251.
    EXPECT_EQ(Convert("--codepage 1251", cyrillicStream).Output,
              "object Form1: TForm1\n  Caption = #1055#1088#1080\nend\n");

    // The length byte 4 counts bytes, not characters: C7 D1 is the one character 54620, and B1 DB
    // is 44544.
    const std::string koreanStream = "TPF0\x06TForm1\x05" "Form1\x07" "Caption\x06\x04\xC7\xD1\xB1\xDB\0\0"s;
    const ToolRun korean = Convert("--codepage 949", koreanStream);
    ASSERT_EQ(korean.Status, 0) << korean.Error;
    EXPECT_EQ(korean.Output, "object Form1: TForm1\n  Caption = #54620#44544\nend\n");
    EXPECT_TRUE(Convert("--codepage 949", korean.Output).Output == koreanStream);
}

TEST_F(FormConvert, SaysWhatIsWrongAndWritesNothing) {
    struct Case {
        const char* Name;
        std::string Options;
        std::string Input;
        int Status;
        std::string Message;
    };
    // In these cases status 1 goes with input that cannot be converted and status 2 with a bad
    // option. The first header has a 0D put in before its 0A, as a rewritten line end would, and
    // the message counts bytes from 0, so byte 1 is that 0D.
    const std::vector<Case> cases = {
        {"a damaged header", "", "\xFF\x0D\x0A\x00" "TFORM1\0"s + "\x30\x10" + Le32(16) + kStream, 1,
         "byte 1: the resource header has the bytes 0D 0A where its type (0A 00, RCDATA) belongs: the file's line "
         "ends were rewritten, which damages a binary file"},
        {"an unknown code page", "--codepage 437", kText, 2,
         "code page 437 is not one of 1250-1258, 932, 936, 949, 950"},
        {"an unknown option", "--fast", kText, 2, "unknown option --fast"},
        {"a name code page 1252 lacks", "--to text --text-in-codepage",
         "object \xD0\x9A\xD0\xBD: TForm1\nend\n", 1, "holds character 1050, which code page 1252 does not have"},
        {"a Null in a list", "", "object Form1: TForm1\n  L = (\n    1\n    Null)\nend\n", 1,
         "line 4, column 5: a Null in a list, which the binary form would read as the list's end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const ToolRun run = Convert(c.Options, c.Input);
        EXPECT_EQ(run.Status, c.Status);
        // Message is only a part of the error text, so whatever the tool prints around it does not
        // matter.
        EXPECT_NE(run.Error.find(c.Message), std::string::npos) << run.Error;
        // Holds both when OUT was not created and when it was left empty, as ReadFile gives an
        // empty string for either.
        EXPECT_TRUE(run.Output.empty());
    }
}

}  // namespace
