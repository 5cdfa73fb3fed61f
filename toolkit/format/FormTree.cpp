/*
 * Picks the type a string has in the tree and words a place for messages; both functions work from
 * their arguments alone.
 */
#include "FormTree.h"

#include "CodePage.h"
#include "Unicode.h"

TFormStringType NarrowestStringType(std::string_view text, TFormStringType stored, const TCodePage& codePage) {
    bool sevenBit = true;
    for (char c : text) sevenBit = sevenBit && static_cast<unsigned char>(c) < 0x80;
    if (sevenBit) return TFormStringType::Ansi;
    if (stored != TFormStringType::Wide) return stored;
    std::string bytes;
    for (std::size_t pos = 0; pos < text.size();) {
        const unsigned long code = ReadUtf8(text, pos);
        // ReadUtf8 leaves pos alone on ill-formed bytes, so without this return the loop would
        // never end. The encoded bytes are discarded; only Encode's success counts.
        if (code == InvalidUtf8 || !codePage.Encode(code, bytes)) return TFormStringType::Wide;
        bytes.clear();
    }
    return TFormStringType::Ansi;
}

std::string DescribeFormPlace(TFormPlaces places, int place, int column) {
    std::string text = (places == TFormPlaces::Lines ? "line " : "byte ") + std::to_string(place);
    if (places == TFormPlaces::Lines && column > 0) text += ", column " + std::to_string(column);
    return text;
}
