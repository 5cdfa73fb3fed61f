// make_fuzz_seeds <folder>
//
// Writes a small seed corpus for each fuzz target into <folder>/<target>/:
// one valid input of each layout or construct the reader knows, built byte
// by byte here, so the fuzzer starts from every branch of the format; and
// into <folder>/<target>-worst/ the largest worst cases of the description
// readers, which scripts/fuzz runs once each under the memory limit.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds bitmaps, icons and form descriptions in memory and writes them out as fuzzing inputs.
// Numbers go out low byte first through the two Put helpers or the Stream builder. Dib supplies
// the pixels for both Bmp and IconBitmap, and a finished bitmap is embedded again as picture data
// in the text and binary forms. The worst cases come mostly from Filled, which repeats a small
// part up to a size limit. The main function gives each group its own folder, and any exception
// ends the run.
void PutU16(Bytes& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(Bytes& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A device-independent bitmap: info header, colour table, rows padded to 4 bytes.
// `height` as stored (negative: top-down); `rows` counts the rows written.
Bytes Dib(int width, int height, int bits, std::uint32_t headerSize, int paletteEntries, int rows) {
    // The fields below add up to 40 bytes, the smallest headerSize that works here.
    Bytes out;
    PutU32(out, headerSize);
    PutU32(out, static_cast<std::uint32_t>(width));
    // A negative height is stored in two's complement, so -2 becomes FE FF FF FF.
    PutU32(out, static_cast<std::uint32_t>(height));
    PutU16(out, 1);
    PutU16(out, static_cast<unsigned>(bits));
    PutU32(out, 0);  // uncompressed
    PutU32(out, 0);
    PutU32(out, 3780);
    PutU32(out, 3780);
    PutU32(out, static_cast<std::uint32_t>(paletteEntries));
    PutU32(out, 0);
    // Grows a 124-byte header with zeros and leaves a 40-byte one alone; a smaller size would cut
    // off fields already written.
    out.resize(headerSize, 0);
    // The multiplication binds before the mask, which keeps the fourth byte of an entry zero:
    // entry 15 is 0x1020300, masked to 0x020300.
    for (int i = 0; i < paletteEntries; ++i) PutU32(out, 0x00102030u * static_cast<std::uint32_t>(i + 1) & 0xFFFFFF);
    // Rounds a row up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // words, so 12 bytes, 3 of them padding.
    const int stride = (width * bits + 31) / 32 * 4;
    // At 8 bits per pixel each byte is an index, which must lie in the table.
    const int values = bits == 8 && paletteEntries > 0 ? paletteEntries : 256;
    // Padding bytes get the pattern too. With 4 palette entries the indices run 0, 1, 2, 3 and
    // repeat. The 1 and 4 bit callers pass full tables of 2 and 16 entries, so any byte is valid
    // there.
    for (int i = 0; i < stride * rows; ++i) out.push_back(static_cast<std::uint8_t>(i * 37 % values));
    return out;
}

// Puts the 14-byte file header in front of the DIB. For 3 by 2 pixels at 24 bits the DIB is 40 +
// 24 = 64 bytes, so the file size is 78 and the pixels start at 54.
Bytes Bmp(int width, int height, int bits, std::uint32_t headerSize = 40, int paletteEntries = 0) {
    // The sign tells only the row order, so the number of rows to write is the absolute value.
    const int rows = height < 0 ? -height : height;
    const Bytes dib = Dib(width, height, bits, headerSize, paletteEntries, rows);
    Bytes out{'B', 'M'};
    PutU32(out, static_cast<std::uint32_t>(14 + dib.size()));
    PutU32(out, 0);
    PutU32(out, 14 + headerSize + 4u * static_cast<std::uint32_t>(paletteEntries));
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

// One directory entry and its payload for Ico. The sizes must match what Data holds, because Ico
// copies them without looking inside.
struct IconImage {
    int Width, Height, Bits;
    Bytes Data;
};

// An icon DIB counts its AND-mask rows in its height; the mask follows the colours.
IconImage IconBitmap(int size, int bits, int paletteEntries) {
    Bytes data = Dib(size, size * 2, bits, 40, paletteEntries, size);
    // The mask has one bit per pixel with rows padded to 4 bytes: at size 16 that is 4 bytes a row
    // and 64 in all.
    const int maskStride = (size + 31) / 32 * 4;
    // Set mask bits mean transparent. At size 4 the rows start at bytes 0, 4, 8 and 12, so the
    // first and last rows are masked and the middle two are not.
    for (int i = 0; i < maskStride * size; ++i) data.push_back(i % 3 ? 0x00 : 0xF0);
    return {size, size, bits, data};
}

// Writes the whole directory first and the payloads after it, in the same order, since the offsets
// are added up on that assumption.
Bytes Ico(const std::vector<IconImage>& images) {
    Bytes out;
    PutU16(out, 0);
    PutU16(out, 1);
    PutU16(out, static_cast<unsigned>(images.size()));
    // The first payload follows the 6-byte header and the 16-byte entries: with two images it
    // starts at 38.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const IconImage& image : images) {
        // Width and height have one byte each here, so a size of 256 would be stored as 0.
        out.insert(out.end(), {std::uint8_t(image.Width), std::uint8_t(image.Height), 0, 0});
        PutU16(out, 1);
        PutU16(out, static_cast<unsigned>(image.Bits));
        PutU32(out, static_cast<std::uint32_t>(image.Data.size()));
        PutU32(out, offset);
        offset += static_cast<std::uint32_t>(image.Data.size());
    }
    for (const IconImage& image : images) out.insert(out.end(), image.Data.begin(), image.Data.end());
    return out;
}

// Picture.Data as a description stores it: class name, byte count, file; in hex lines.
std::string PictureData(const Bytes& bmp) {
    // The 7 is the length of the class name that follows it.
    Bytes data{7, 'T', 'B', 'i', 't', 'm', 'a', 'p'};
    PutU32(data, static_cast<std::uint32_t>(bmp.size()));
    data.insert(data.end(), bmp.begin(), bmp.end());
    std::string text = "    Picture.Data = {";
    for (std::size_t i = 0; i < data.size(); ++i) {
        // Breaks the line before bytes 0, 24, 48 and so on, which gives 24 bytes to a line.
        if (i % 24 == 0) text += "\n      ";
        // Two hex digits and the terminating zero.
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", data[i]);
        text += hex;
    }
    return text + "}\n";
}

// The object is left open: the caller appends child objects and then the closing "end".
const std::string FormHead =
    "object Form1: TForm1\n"
    "  Left = 192\n  Top = 114\n  Width = 696\n  Height = 480\n"
    "  Caption = 'Form1'\n  Color = clBtnFace\n"
    "  Font.Charset = DEFAULT_CHARSET\n  Font.Color = clWindowText\n  Font.Height = -11\n"
    "  Font.Name = 'MS Sans Serif'\n  Font.Style = []\n  OldCreateOrder = False\n"
    "  OnCreate = FormCreate\n  OnMouseDown = FormMouseDown\n  OnMouseMove = FormMouseMove\n"
    "  OnMouseUp = FormMouseUp\n  PixelsPerInch = 96\n  TextHeight = 13\n";

std::string Image1(const Bytes& bmp) {
    return "  object Image1: TImage\n    Left = 368\n    Top = 26\n    Width = 301\n    Height = 167\n"
           "    AutoSize = True\n" + PictureData(bmp) + "  end\n";
}

const std::string Button1 =
    "  object Button1: TButton\n    Left = 448\n    Top = 256\n    Width = 121\n    Height = 57\n"
    "    Caption = 'Draw Lines'\n    TabOrder = 0\n    OnClick = Button1Click\n  end\n";

// Replaces a file of the same name. Binary mode keeps line ends and control bytes as given, and a
// std::string is written by its length, so zero bytes inside it survive.
void Write(const std::filesystem::path& folder, const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(folder);
    std::ofstream file(folder / name, std::ios::binary);
    file << bytes;
    if (!file) throw std::runtime_error("cannot write " + (folder / name).string());
}

void Write(const std::filesystem::path& folder, const std::string& name, const Bytes& bytes) {
    Write(folder, name, std::string(bytes.begin(), bytes.end()));
}

void WriteBmpSeeds(const std::filesystem::path& folder) {
    // Nine pixels of one bit spill into a second byte of the row.
    Write(folder, "1bpp", Bmp(9, 2, 1, 40, 2));
    // Five pixels of 4 bits end in the middle of a byte.
    Write(folder, "4bpp", Bmp(5, 3, 4, 40, 16));
    // Only 4 of the 256 possible palette entries are present.
    Write(folder, "8bpp-short-table", Bmp(3, 2, 8, 40, 4));
    Write(folder, "24bpp-bottom-up", Bmp(3, 2, 24));
    Write(folder, "24bpp-top-down", Bmp(3, -2, 24));
    Write(folder, "32bpp", Bmp(2, 2, 32));
    // The header's last 84 bytes are zero, and the pixel offset moves on to 138.
    Write(folder, "24bpp-v5-header", Bmp(2, 2, 24, 124));
}

void WriteIcoSeeds(const std::filesystem::path& folder) {
    Write(folder, "4bpp-16", Ico({IconBitmap(16, 4, 16)}));
    Write(folder, "32bpp-alpha", Ico({IconBitmap(4, 32, 0)}));
    Write(folder, "1bpp-and-8bpp", Ico({IconBitmap(8, 1, 2), IconBitmap(4, 8, 256)}));
    // The data ends after the PNG signature and the first chunk's length, 13: enough to be
    // recognised as PNG, but not to be decoded.
    IconImage png{16, 16, 32, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13}};
    Write(folder, "png-and-24bpp", Ico({png, IconBitmap(2, 24, 0)}));
}

// As large as a description may be (16 MiB): the shapes that make the most
// of the tree, or of text, for each byte. scripts/fuzz runs each once under
// its memory limit (-rss_limit_mb): without a bound on the tree's nodes they
// take far past it. They are not fuzzing seeds: mutating inputs this large
// would slow the fuzzer down to a few inputs a second.
constexpr std::size_t WorstCaseBytes = 16 << 20;

// Repeats part while another copy and the tail still fit, so the result stays within the limit and
// the tail is whole. For the first text case, 4194299 copies of 4 bytes plus 17 make 16777213
// bytes. An empty part would loop forever, and head plus tail must fit by themselves.
std::string Filled(const std::string& head, const std::string& part, const std::string& tail) {
    std::string bytes = head;
    while (bytes.size() + part.size() + tail.size() <= WorstCaseBytes) bytes += part;
    return bytes + tail;
}

void WriteTextWorstCases(const std::filesystem::path& folder) {
    Write(folder, "worst-properties", Filled("object A: TA\n", "A=1\n", "end\n"));
    Write(folder, "worst-objects", Filled("object A: TA\n", "object A:A\nend\n", "end\n"));
    // The first element sits in the head, so each repeated part can begin with its comma: two
    // bytes for one more element.
    Write(folder, "worst-set-elements", Filled("object A: TA\n  S = [A", ",A", "]\nend\n"));
    // Five characters of text spell a single euro sign.
    Write(folder, "worst-euro-signs", Filled("object A: TA\n  S = ", "#8364", "\nend\n"));
    Write(folder, "worst-list-values", Filled("object A: TA\n  L = (", "1\n", ")\nend\n"));
    Write(folder, "worst-collection-items", Filled("object A: TA\n  C = <", "item\nend\n", ">\nend\n"));
    // A lone 0x80 is not UTF-8, which sends the whole text through the code page.
    Write(folder, "worst-code-page-text", Filled("object A: TA\n  S = '", "\x80", "'\nend\n"));
}

// Signature, class name TA and object name A, with the property list still open. The literal is
// split because "\x01A" would be read as the one byte 0x1A. Callers must close the properties and
// then the child objects with a zero byte each.
const std::string StreamRoot = "TPF0\x02TA\x01" "A";

void WriteStreamWorstCases(const std::filesystem::path& folder) {
    // Three bytes make a property: name length, name and the one-byte value type 8.
    Write(folder, "worst-properties", Filled(StreamRoot, std::string("\x01" "A\x08", 3), std::string(2, '\0')));
    // The zero added to the root closes its properties, so the parts are child objects. Their
    // literal needs an explicit length, as it ends in zeros that a plain conversion would drop.
    Write(folder, "worst-objects", Filled(StreamRoot + '\0', std::string("\x01" "A\x01" "A\0\0", 6), std::string(1, '\0')));
    // The three closing zeros end the set, the properties and the child objects.
    Write(folder, "worst-set-elements", Filled(StreamRoot + "\x01S\x0B", "\x01" "A", std::string(3, '\0')));
    const std::string longHead = StreamRoot + "\x01S\x0C";
    // Leaves room for the 4-byte length and the two closing zeros, which makes the file exactly 16
    // MiB: 16777216 - 12 - 4 - 2 = 16777198, stored as EE FF FF 00.
    const std::size_t length = WorstCaseBytes - longHead.size() - 4 - 2;
    std::string lengthBytes;
    for (int i = 0; i < 4; ++i) lengthBytes += static_cast<char>(length >> (8 * i));
    Write(folder, "worst-euro-signs", longHead + lengthBytes + std::string(length, '\x80') + std::string(2, '\0'));
    Write(folder, "worst-list-values", Filled(StreamRoot + "\x01L\x01", "\x08", std::string(3, '\0')));
    // An item is a 1 that opens it and a 0 that ends its empty property list.
    Write(folder, "worst-collection-items", Filled(StreamRoot + "\x01" "C\x0E", std::string("\x01\0", 2), std::string(3, '\0')));
    // Each value is a type byte, 8 mantissa bytes and the exponent 0x3FFF: a number just below 2
    // with all 64 mantissa bits set.
    Write(folder, "worst-extended-floats",
          Filled(StreamRoot + "\x01L\x01", "\x05" + std::string(8, '\xFF') + "\xFF\x3F", std::string(3, '\0')));
}

void WriteParserSeeds(const std::filesystem::path& folder) {
    // Covers a doubled quote, decimal and hex character codes, a string continued with +, hex data
    // with uneven spacing, and the largest signed 64-bit integer.
    Write(folder, "values",
          "object A: TA\n  Number = -11\n  Big = 9223372036854775807\n  Name = clBtnFace\n"
          "  Dotted.Name = True\n  Set = [fsBold, fsItalic]\n  Empty = []\n"
          "  Text = 'it''s'#13#10'two'#$263A\n  Long = \n    'first' +\n    'second'\n"
          "  Data = {\n    00FF 10\n    ab}\nend\n");
    // Starts with a UTF-8 byte order mark and has a blank line between two objects.
    Write(folder, "nested", "\xEF\xBB\xBF" "object A: TA\n  object B: TB\n    object C: TC\n    end\n  end\n\n"
                            "  object D: TD\n    X = 1\n  end\nend\n");
    // Each string type, by how the text spells its characters beyond 7-bit ASCII.
    Write(folder, "string-types",
          "object A: TA\n  Ansi = 'Caf'#233#8364\n  Utf8 = 'caf\xC3\xA9'#13\n  Wide = #1055#55357#56832'!'\nend\n");
    // The constructs real projects' files use, one seed each.
    Write(folder, "lists",
          "object A: TA\n  Lines.Strings = (\n    'First line'\n    'It'#39's the second')\n  DesignSize = (\n    1058\n"
          "    591)\n  Empty = ()\n  Mixed = (\n    1.5s\n    clRed\n    [a, b]\n    {\n      00FF}\n    (\n      1))\nend\n");
    Write(folder, "collections",
          "object A: TA\n  Panels = <\n    item\n      Width = 210\n    end\n    item [3]\n      Text = 'Ready'\n"
          "      Value = Null\n      Sub = <\n        item\n          D = {00}\n        end>\n    end>\n  Parameters = <>\nend\n");
    // Objects may carry a position in brackets, and TReportLabel stands alone as a class without
    // an object name.
    Write(folder, "component-flags",
          "inherited Dialog: TDialog\n  inherited Body: TPanel\n    inline Frame1: TListFrame [2]\n    end\n  end\n"
          "  object TReportLabel\n  end\n  object Label2: TLabel [1]\n  end\nend\n");
    // The suffix selects the stored float type. 1.5E+4000 is beyond a double's range, and the $
    // forms give the raw bits, here NaNs that decimal digits cannot express.
    Write(folder, "floats",
          "object A: TA\n  Max = 100.000000000000000000\n  Ratio = 0.674598090277868300\n  Day = 44991.000000000000000000\n"
          "  Big = 1.5E+4000\n  S = 1.5s\n  D = 0.1r\n  T = 44991.5t\n  C = -12.3456c\n  N = $7FFFC000000000000000x\n"
          "  F = $7FC00000s\nend\n");
    Write(folder, "names-beyond-ascii", "object \xD0\xA4\xD0\xBE\xD1\x80\xD0\xBC\xD0\xB0: TForm1\n  \xC3\x9C = 1\nend\n");
    Write(folder, "wrapped-set", "object A: TA\n  Options = [optTitles, optIndicator,\n    optTabs, optRowSelect]\nend\n");
    // The bare E9 before a space makes the text invalid as UTF-8, while #1089 names its character
    // by number, whatever the code page.
    Write(folder, "code-page-text", "object A: TA\n  Caption = 'Caf\xE9 \x80'\n  Hint = 'x'#1089\nend\n");
}

// The binary form, byte by byte: signature, components, typed values.
struct Stream {
    // The calls append in file order and return the builder so they can be chained. Nothing checks
    // the nesting, so the caller must match each open list or object with the right number of End
    // calls.
    std::string Bytes = "TPF0";

    Stream& Byte(unsigned value) {
        Bytes.push_back(static_cast<char>(value));
        return *this;
    }
    // Le(1000, 2) appends E8 03.
    Stream& Le(unsigned long long value, int size) {
        for (int i = 0; i < size; ++i) Byte(static_cast<unsigned>(value >> (8 * i)) & 0xFF);
        return *this;
    }
    Stream& Short(const std::string& text) {
        // The count is a single byte: 300 characters would be stored with a count of 44 and derail
        // the reader. Text above 255 bytes goes through Long.
        Byte(static_cast<unsigned>(text.size()));
        Bytes += text;
        return *this;
    }
    Stream& Long(unsigned type, const std::string& bytes) {
        Byte(type).Le(bytes.size(), 4);
        Bytes += bytes;
        return *this;
    }
    // The class comes first here, the reverse of the text form's order.
    Stream& Object(const std::string& className, const std::string& name) { return Short(className).Short(name); }
    Stream& Property(const std::string& name) { return Short(name); }
    Stream& Int(long long value) {
        // Picks the narrowest of three types: -11 becomes 02 F5, 1000 becomes 03 E8 03, and
        // -100000 becomes 04 60 79 FE FF. Values beyond 32 bits would lose their high bytes, so
        // 64-bit ones are written by hand.
        if (value >= -128 && value <= 127) return Byte(2).Le(static_cast<unsigned long long>(value), 1);
        if (value >= -32768 && value <= 32767) return Byte(3).Le(static_cast<unsigned long long>(value), 2);
        return Byte(4).Le(static_cast<unsigned long long>(value), 4);
    }
    Stream& String(const std::string& text) { return Byte(6).Short(text); }
    Stream& Ident(const std::string& name) { return Byte(7).Short(name); }
    // The same zero byte closes a property list, a child list, a set, a list or a collection,
    // whichever is innermost.
    Stream& End() { return Byte(0); }
};

std::string PictureBytes(const Bytes& bmp) {
    Bytes data{7, 'T', 'B', 'i', 't', 'm', 'a', 'p'};
    PutU32(data, static_cast<std::uint32_t>(bmp.size()));
    data.insert(data.end(), bmp.begin(), bmp.end());
    return std::string(data.begin(), data.end());
}

// The same form as FormHead, Image1 and Button1 describe in text, so a change to one belongs in
// the other too.
std::string Form1Stream(const Bytes& bmp) {
    Stream s;
    s.Object("TForm1", "Form1");
    s.Property("Left").Int(192).Property("Top").Int(114).Property("Width").Int(696).Property("Height").Int(480);
    s.Property("Caption").String("Form1").Property("Color").Ident("clBtnFace");
    s.Property("Font.Charset").Ident("DEFAULT_CHARSET").Property("Font.Color").Ident("clWindowText");
    s.Property("Font.Height").Int(-11).Property("Font.Name").String("MS Sans Serif");
    // A set type followed directly by End is the empty set.
    s.Property("Font.Style").Byte(11).End().Property("OldCreateOrder").Byte(8);
    s.Property("OnCreate").Ident("FormCreate").Property("OnMouseDown").Ident("FormMouseDown");
    s.Property("OnMouseMove").Ident("FormMouseMove").Property("OnMouseUp").Ident("FormMouseUp");
    s.Property("PixelsPerInch").Int(96).Property("TextHeight").Int(13).End();
    s.Object("TImage", "Image1").Property("Left").Int(368).Property("Top").Int(26);
    s.Property("Width").Int(301).Property("Height").Int(167).Property("AutoSize").Byte(9);
    // The first End closes the image's properties and the second its empty child list.
    s.Property("Picture.Data").Long(10, PictureBytes(bmp)).End().End();
    s.Object("TButton", "Button1").Property("Left").Int(448).Property("Top").Int(256);
    s.Property("Width").Int(121).Property("Height").Int(57).Property("Caption").String("Draw Lines");
    s.Property("TabOrder").Int(0).Property("OnClick").Ident("Button1Click").End().End();
    s.End();
    return s.Bytes;
}

void WriteStreamSeeds(const std::filesystem::path& folder, const Bytes& bmp) {
    Write(folder, "form1", Form1Stream(bmp));
    Stream values;
    values.Object("TA", "A");
    values.Property("Int8").Int(-11).Property("Int16").Int(1000).Property("Int32").Int(-100000);
    values.Property("Int64").Byte(19).Le(0x8000000000000000ULL, 8);
    values.Property("Short").String("it's").Property("Name").Ident("clRed");
    values.Property("Long").Long(12, std::string(300, 'x')).Property("Utf8").Long(20, "caf\xC3\xA9");
    // 256 characters are one more than a one-byte count can hold.
    values.Property("Ansi").Byte(6).Short("Caf\xE9\x80\x81").Property("LongAnsi").Long(12, std::string(256, '\xE9'));
    // The count is in 16-bit units, not bytes: 3 units are a surrogate pair for U+1F600 and an
    // exclamation mark.
    values.Property("Wide").Byte(18).Le(3, 4).Bytes += std::string("=\xD8\x00\xDE!\0", 6);
    values.Property("Yes").Byte(9).Property("No").Byte(8).Property("None").Byte(13);
    values.Property("Set").Byte(11).Short("fsBold").Short("fsItalic").End();
    values.Property("Data").Long(10, std::string("\x00\xFF\x10", 3)).End();
    // C is written after B's properties end and before B's child list does, which makes it a child
    // of B.
    values.Object("TB", "B").End().Object("TC", "C").End().End().End();
    values.End();
    Write(folder, "values-and-nesting", values.Bytes);
    // Lists, collections, every float type, Null, flags, an unnamed object, a name beyond ASCII.
    Stream kinds;
    kinds.Object("TA", "A").Property("Items").Byte(1).Int(1).String("x").Byte(1).Int(2).End().End();
    // The second item has an index: an integer, type 2 and value 3, ahead of the byte that opens
    // the item.
    kinds.Property("Columns").Byte(14).Byte(1).Property("Width").Int(5).End().Byte(2).Byte(3).Byte(1);
    kinds.Property("Value").Byte(0).Property("Sub").Byte(14).End().End().End();
    // Mantissa 0xC8... is 1.5625 and exponent 0x4005 is 2 to the 6th, so Max is 100; S is 1.5.
    kinds.Property("Max").Byte(5).Le(0xC800000000000000ULL, 8).Le(0x4005, 2).Property("S").Byte(15).Le(0x3FC00000, 4);
    kinds.Property("D").Byte(21).Le(0x3FB999999999999AULL, 8).Property("T").Byte(17).Le(0x40E5F7F000000000ULL, 8);
    // C is a whole number of ten-thousandths, so 123456 means 12.3456. N is a NaN with its sign
    // and lowest mantissa bit set.
    kinds.Property("C").Byte(16).Le(123456, 8).Property("N").Byte(5).Le(0xC000000000000001ULL, 8).Le(0xFFFF, 2);
    kinds.Property("\xC3\x9C").Byte(9).End();
    // A byte from 0xF0 up before the class name carries flags in its low bits: 1 for inherited, 2
    // for a position, 4 for inline. 0xF6 has the last two, so the position, an integer 2, follows
    // it.
    kinds.Byte(0xF1).Object("TB", "B").End().Byte(0xF6).Byte(2).Byte(2).Object("TF", "F").End().End();
    kinds.Object("TC", "").End().End().End();
    Write(folder, "kinds-and-flags", kinds.Bytes);
    // The file as projects store it: a resource header, then the stream.
    const std::string stream = Form1Stream(bmp);
    // The explicit 12 keeps the zero bytes inside the literal. The stream's size follows as 4
    // bytes, so the stream must be complete before the header is.
    std::string header("\xFF\x0A\x00TFORM1\x00\x30\x10", 12);
    for (int i = 0; i < 4; ++i) header += static_cast<char>(stream.size() >> (8 * i));
    Write(folder, "form1-with-resource-header", header + stream);
}

void WriteLoaderSeeds(const std::filesystem::path& folder) {
    Write(folder, "form1", FormHead + Image1(Bmp(3, 2, 24)) + Button1 + "end\n");
    Write(folder, "form1-8bpp-picture", FormHead + Image1(Bmp(4, 2, 8, 40, 4)) + "end\n");
    Write(folder, "button-only",
          "object Form1: TForm1\n  Caption = 'x'\n  DoubleBuffered = True\n" + Button1 + "end\n");
    Write(folder, "form1-binary", Form1Stream(Bmp(3, 2, 24)));
}

void WriteLoaderWorstCases(const std::filesystem::path& folder) {
    Write(folder, "worst-properties", Filled("object Form1: TForm1\n", "Left=1\n", "end\n"));
    // Splitting the literal before "Form1" keeps its F out of the \x05 escape.
    Write(folder, "worst-properties-binary",
          Filled("TPF0\x06TForm1\x05" "Form1", std::string("\x04Left\x02\x01", 7), std::string(2, '\0')));
}

}  // namespace

// Returns 2 for wrong usage and 1 when a file cannot be written; files written before the failure
// stay in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <folder>\n");
        return 2;
    }
    try {
        const std::filesystem::path root = argv[1];
        WriteBmpSeeds(root / "bmp");
        WriteIcoSeeds(root / "ico");
        WriteParserSeeds(root / "form_parser");
        WriteStreamSeeds(root / "form_stream", Bmp(3, 2, 24));
        WriteLoaderSeeds(root / "form_loader");
        WriteTextWorstCases(root / "form_parser-worst");
        WriteStreamWorstCases(root / "form_stream-worst");
        WriteLoaderWorstCases(root / "form_loader-worst");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_fuzz_seeds: %s\n", e.what());
        return 1;
    }
}
