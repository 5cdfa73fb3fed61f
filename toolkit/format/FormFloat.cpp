/*
 * Turns floating-point and currency values, held as little-endian bytes, into text and back.
 * FloatToText picks a speller by type; the float spellers try a decimal, read it back through
 * DecimalToFloat and keep it when the bytes match, and fall back to raw hex where a decimal cannot
 * do. DecimalToFloat and HexToFloat are the two ways in and report a problem as a non-empty string
 * instead of throwing. Extended values are taken apart and put together field by field, so the
 * layout of the machine's own long double does not matter.
 */
#include "FormFloat.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Conversions between decimals and extended values go through long
// double, exact where it has at least the x87's 64-bit significand (x86
// with gcc or clang, glibc and mingw-w64 printf and strtold round
// correctly); the browser's is wider, which only adds a second rounding on
// the way in.
constexpr bool LongDoubleHoldsExtended = LDBL_MANT_DIG >= 64 && LDBL_MAX_EXP >= 16384;

std::uint64_t Le(const std::uint8_t* bits, int size) {
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i) value |= std::uint64_t(bits[i]) << (8 * i);
    return value;
}

void PutLe(std::uint8_t* bits, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bits[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

struct Extended {
    bool Negative;
    unsigned Exponent;       // 15 bits, biased by 16383
    std::uint64_t Mantissa;  // the integer bit is bit 63
};

// Bytes 0 to 7 are the mantissa, bytes 8 and 9 the sign and exponent. 1.0 is 0x8000000000000000
// with 0x3FFF on top.
Extended Unpack(const std::uint8_t* bits) {
    const auto top = static_cast<unsigned>(Le(bits + 8, 2));
    return {(top & 0x8000) != 0, top & 0x7FFF, Le(bits, 8)};
}

// Finite values the x87 makes itself: zero, denormals (exponent 0, no
// integer bit) and normals (the integer bit set).
bool IsCanonicalFinite(const Extended& x) {
    if (x.Exponent == 0x7FFF) return false;
    const bool integerBit = (x.Mantissa >> 63) != 0;
    return x.Exponent == 0 ? !integerBit : integerBit;
}

long double ToLongDouble(const Extended& x) {
    // The mantissa is used as a whole number, hence the extra 63. Exponent 0 has the same scale as
    // exponent 1: 1 - 16383 - 63 = -16445.
    const int exponent = x.Exponent == 0 ? -16445 : static_cast<int>(x.Exponent) - 16383 - 63;
    const long double magnitude = std::ldexp(static_cast<long double>(x.Mantissa), exponent);
    return x.Negative ? -magnitude : magnitude;
}

// False when the value is beyond the extended range.
bool FromLongDouble(long double value, std::uint8_t* bits) {
    // signbit, unlike a comparison with 0, also sees the sign of -0.0.
    const bool negative = std::signbit(value);
    long double magnitude = std::fabs(value);
    unsigned exponent = 0;
    std::uint64_t mantissa = 0;
    if (magnitude != 0) {
        int binaryExponent = 0;
        const long double fraction = std::frexp(magnitude, &binaryExponent);  // [0.5, 1)
        // frexp gives a fraction from one half up, while the format counts from one, so the
        // exponent drops by one. 1.0 is 0.5 times 2 to the 1st, and 1 - 1 + 16383 = 16383.
        long biased = binaryExponent - 1 + 16383;
        if (biased <= 0) {
            // Too small for a normal: the mantissa counts units of 2 to the -16445, the inverse of
            // ToLongDouble's scale for exponent 0.
            mantissa = static_cast<std::uint64_t>(std::nearbyint(std::ldexp(magnitude, 16445)));
            if (mantissa >> 63) biased = 1;  // rounded up to the smallest normal
            else biased = 0;
        } else {
            long double scaled = std::nearbyint(std::ldexp(fraction, 64));
            // Where long double is wider than 64 bits, rounding can carry out of the top bit. 2 to
            // the 64th does not fit the mantissa, so it is halved and the exponent raised.
            if (scaled >= std::ldexp(1.0L, 64)) {
                scaled = std::ldexp(1.0L, 63);
                ++biased;
            }
            mantissa = static_cast<std::uint64_t>(scaled);
        }
        if (biased >= 0x7FFF) return false;
        exponent = static_cast<unsigned>(biased);
    }
    PutLe(bits, mantissa, 8);
    PutLe(bits + 8, (negative ? 0x8000u : 0u) | exponent, 2);
    return true;
}

std::string Printed(const char* format, int precision, long double value) {
    // The longest text is a fixed one below 1E15: a sign, 15 digits, the point and 18 decimals, 35
    // characters.
    char text[128];
    std::snprintf(text, sizeof text, format, precision, value);
    std::string result = text;
    for (char& c : result)
        if (c == 'e') c = 'E';
    return result;
}

std::string RawText(TFormFloatType type, const std::uint8_t* bits) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "$";
    // Counts down from the last byte because the most significant one is spelt first.
    for (std::size_t i = FloatSize(type); i-- > 0;) {
        text += digits[bits[i] >> 4];
        text += digits[bits[i] & 15];
    }
    // FloatSuffix gives 0 for an extended, whose decimals have no letter, so the 'x' of its raw
    // form is supplied here.
    return text + (type == TFormFloatType::Extended ? 'x' : FloatSuffix(type));
}

// Comparing bytes rather than values keeps -0.0 apart from 0.0.
bool SameBits(const std::uint8_t* a, const std::uint8_t* b, std::size_t size) { return std::memcmp(a, b, size) == 0; }

// The spelling of the fewest significant digits that reads back, `most`
// always doing: a correctly rounded decimal of more digits is no farther
// from the value, so those that read back are all counts from one on, and
// a binary search finds it.
template <class Spell, class ReadsBack>
std::string Fewest(int most, const Spell& spell, const ReadsBack& readsBack) {
    int low = 1, high = most;
    std::string best = spell(most);
    // `best` is the spelling at `high` throughout. For the double 0.1 the counts tried are 9, 5,
    // 3, 2 and 1; all read back, so one digit is kept.
    while (low < high) {
        const int middle = (low + high) / 2;
        std::string text = spell(middle);
        if (readsBack(text)) {
            best = std::move(text);
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low == most ? spell(most) : best;
}

std::string ExtendedText(const std::uint8_t* bits) {
    const Extended x = Unpack(bits);
    // An unnormal would come back as a different pattern of the same value, so it must not reach
    // the decimal path.
    if (!LongDoubleHoldsExtended || !IsCanonicalFinite(x)) return RawText(TFormFloatType::Extended, bits);
    const long double value = ToLongDouble(x);
    std::uint8_t back[10];
    const auto readsBack = [&](const std::string& text) {
        return DecimalToFloat(text, TFormFloatType::Extended, back).empty() && SameBits(back, bits, 10);
    };
    // Below this bound the fixed form is tried first. 1.5E-4000 gives nothing but zeros there,
    // fails to read back and goes on to the search.
    if (std::fabs(value) < 1e15L) {
        const std::string fixed = Printed("%.*Lf", 18, value);
        if (readsBack(fixed)) return fixed;
    }
    // 21 significant digits always read back; fewer do from some count on.
    return Fewest(21, [&](int digits) { return Printed("%.*LE", digits - 1, value); }, readsBack);
}

// Single, double and date: the fewest significant digits that read back.
std::string BinaryFloatText(TFormFloatType type, const std::uint8_t* bits) {
    long double value;
    if (type == TFormFloatType::Single) {
        float f;
        std::memcpy(&f, bits, 4);
        if (!std::isfinite(f)) return RawText(type, bits);
        value = f;
    } else {
        double d;
        std::memcpy(&d, bits, 8);
        if (!std::isfinite(d)) return RawText(type, bits);
        value = d;
    }
    std::uint8_t back[8];
    const auto readsBack = [&](const std::string& text) {
        return DecimalToFloat(text, type, back).empty() && SameBits(back, bits, FloatSize(type));
    };
    // 9 and 17 significant digits identify any finite single and double, so the search has a
    // spelling to fall back on. The double 100 ends as 1E+02r, one digit being enough.
    const int most = type == TFormFloatType::Single ? 9 : 17;
    return Fewest(most, [&](int digits) { return Printed("%.*Lg", digits, value); }, readsBack) + FloatSuffix(type);
}

std::string CurrencyText(const std::uint8_t* bits) {
    const auto value = static_cast<std::int64_t>(Le(bits, 8));
    // Negating as unsigned also works for the most negative value, whose magnitude no int64 holds.
    const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string fraction = std::to_string(magnitude % 10000);
    // Leading zeros matter: 10005 units leave 5, which must become 0005 to give 1.0005c. Trailing
    // zeros then go, but one digit stays, so 10000 units are 1.0c.
    fraction.insert(0, 4 - fraction.size(), '0');
    while (fraction.size() > 1 && fraction.back() == '0') fraction.pop_back();
    return (value < 0 ? "-" : "") + std::to_string(magnitude / 10000) + "." + fraction + "c";
}

std::string CurrencyFromDecimal(std::string_view decimal, std::uint8_t* bits) {
    std::size_t pos = 0;
    const bool negative = !decimal.empty() && decimal[0] == '-';
    if (!decimal.empty() && (decimal[0] == '-' || decimal[0] == '+')) ++pos;
    std::uint64_t units = 0;
    // -1 until a point is seen, then the number of digits after it.
    int decimals = -1;
    const std::uint64_t limit = negative ? 9223372036854775808ULL : 9223372036854775807ULL;
    for (; pos < decimal.size(); ++pos) {
        const char c = decimal[pos];
        if (c == '.') {
            decimals = 0;
            continue;
        }
        if (c < '0' || c > '9') return "a currency value has no exponent";
        if (decimals >= 0 && ++decimals > 4) return "a currency value has at most 4 decimals";
        const unsigned digit = static_cast<unsigned>(c - '0');
        // Tested before multiplying, so `units` never wraps.
        if (units > (limit - digit) / 10) return "out of the currency range";
        units = units * 10 + digit;
    }
    // Scales to 1/10,000: 12.5 arrives as 125 with one decimal and is multiplied by ten three
    // times, giving 125000.
    for (int i = decimals < 0 ? 0 : decimals; i < 4; ++i) {
        if (units > limit / 10) return "out of the currency range";
        units *= 10;
    }
    PutLe(bits, negative ? 0 - units : units, 8);
    return "";
}

}  // namespace

std::size_t FloatSize(TFormFloatType type) {
    switch (type) {
    case TFormFloatType::Extended: return 10;
    case TFormFloatType::Single: return 4;
    default: return 8;
    }
}

char FloatSuffix(TFormFloatType type) {
    switch (type) {
    case TFormFloatType::Extended: return 0;
    case TFormFloatType::Single: return 's';
    case TFormFloatType::Double: return 'r';
    case TFormFloatType::Currency: return 'c';
    case TFormFloatType::Date: return 't';
    }
    return 0;
}

// `type` is left as it was when the letter is unknown; the lexer relies on that to keep its
// default of extended.
bool FloatTypeOfSuffix(char suffix, TFormFloatType& type) {
    switch (suffix) {
    case 'x': case 'X': type = TFormFloatType::Extended; return true;
    case 's': case 'S': type = TFormFloatType::Single; return true;
    case 'r': case 'R': type = TFormFloatType::Double; return true;
    case 'c': case 'C': type = TFormFloatType::Currency; return true;
    case 't': case 'T': type = TFormFloatType::Date; return true;
    default: return false;
    }
}

std::string FloatToText(TFormFloatType type, const std::uint8_t* bits) {
    switch (type) {
    case TFormFloatType::Extended: return ExtendedText(bits);
    case TFormFloatType::Currency: return CurrencyText(bits);
    default: return BinaryFloatText(type, bits);
    }
}

std::string DecimalToFloat(std::string_view decimal, TFormFloatType type, std::uint8_t* bits) {
    if (type == TFormFloatType::Currency) return CurrencyFromDecimal(decimal, bits);
    const std::string text(decimal);
    char* end = nullptr;
    errno = 0;
    // Tells a written zero from an underflow. The scan stops at the exponent, so 0E5 counts as
    // zero, while 1E-400 as a double comes out 0 from a nonzero digit and is refused.
    bool zeroDigits = true;
    for (char c : text) {
        if (c == 'e' || c == 'E') break;
        if (c >= '1' && c <= '9') zeroDigits = false;
    }
    const auto check = [&](auto value, const char* kind) -> std::string {
        // The whole text must have been used up; `end` is set by the strtof, strtod or strtold
        // call made before each check.
        if (end != text.c_str() + text.size()) return std::string("malformed ") + kind;
        if (!std::isfinite(value) || (value == 0 && !zeroDigits)) return std::string("out of the range of ") + kind;
        return "";
    };
    if (type == TFormFloatType::Single) {
        const float value = std::strtof(text.c_str(), &end);
        std::string problem = check(value, "a single float");
        if (problem.empty()) std::memcpy(bits, &value, 4);
        return problem;
    }
    if (type == TFormFloatType::Double || type == TFormFloatType::Date) {
        const double value = std::strtod(text.c_str(), &end);
        std::string problem = check(value, type == TFormFloatType::Date ? "a date" : "a double float");
        if (problem.empty()) std::memcpy(bits, &value, 8);
        return problem;
    }
    if (!LongDoubleHoldsExtended) return "this build cannot read extended floats from text";
    const long double value = std::strtold(text.c_str(), &end);
    std::string problem = check(value, "an extended float");
    if (problem.empty() && !FromLongDouble(value, bits)) problem = "out of the range of an extended float";
    return problem;
}

// The caller must pass hex digits alone, since nibble does not test them; the lexer has already
// collected them that way.
std::string HexToFloat(std::string_view hex, TFormFloatType type, std::uint8_t* bits) {
    const std::size_t size = FloatSize(type);
    if (type == TFormFloatType::Currency) return "a currency value is spelt as a decimal";
    if (hex.size() != 2 * size)
        return "the bits of " + std::string(type == TFormFloatType::Extended ? "an extended" : "a") + " float are " +
               std::to_string(2 * size) + " hex digits, not " + std::to_string(hex.size());
    for (std::size_t i = 0; i < size; ++i) {
        const auto nibble = [](char c) {
            return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        };
        // The first pair is the most significant byte and goes last: for $7FC00000s, 7F lands in
        // bits[3].
        bits[size - 1 - i] = static_cast<std::uint8_t>(nibble(hex[2 * i]) << 4 | nibble(hex[2 * i + 1]));
    }
    return "";
}
