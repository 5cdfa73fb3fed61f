#include "FormTree.h"

#include "Unicode.h"

TFormStringType NarrowestStringType(std::string_view text, TFormStringType stored) {
    bool sevenBit = true;
    for (char c : text) sevenBit = sevenBit && static_cast<unsigned char>(c) < 0x80;
    if (sevenBit) return TFormStringType::Ansi;
    if (stored != TFormStringType::Wide) return stored;
    for (std::size_t pos = 0; pos < text.size();) {
        const unsigned long code = ReadUtf8(text, pos);
        if (code == InvalidUtf8 || CodeToCodePage1252(code) < 0) return TFormStringType::Wide;
    }
    return TFormStringType::Ansi;
}

std::string DescribeFormPlace(TFormPlaces places, int place) {
    return (places == TFormPlaces::Lines ? "line " : "byte ") + std::to_string(place);
}
