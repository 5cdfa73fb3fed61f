/*
 * Hands out code pages that turn bytes into Unicode characters and back, one character at a time.
 * A number is first looked up among the library's single-byte tables; four double-byte numbers are
 * instead probed through iconv. That probing happens once, while the page is opened, and fills two
 * decoding tables and a reverse map. Afterwards decoding and encoding only read those tables, so
 * iconv is no longer needed.
 */
#include "form_convert_codepages.h"

#include <iconv.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Converts with iconv; closes it when done.
class Converter {
public:
    Converter(const std::string& to, const std::string& from) : handle_(iconv_open(to.c_str(), from.c_str())) {}
    ~Converter() {
        if (Opened()) iconv_close(handle_);
    }
    // The destructor closes the handle, so a copy would close it a second time.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Opened() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // The whole input converted, or false.
    bool Convert(const std::string& in, std::string& out) {
        // Puts the descriptor back in its initial state, since one converter serves thousands of
        // probes and a failed one must not affect the next.
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        char buffer[16];
        char* input = const_cast<char*>(in.data());
        std::size_t inputLeft = in.size();
        char* output = buffer;
        std::size_t outputLeft = sizeof buffer;
        // A result of -1 covers invalid input, a character cut short and a full buffer. Other
        // values are successes, as iconv returns a count of inexact conversions.
        if (iconv(handle_, &input, &inputLeft, &output, &outputLeft) == static_cast<std::size_t>(-1) || inputLeft)
            return false;
        out.assign(buffer, sizeof buffer - outputLeft);
        return true;
    }

private:
    iconv_t handle_;
};

// Needs at least four bytes, lowest first: AC 20 00 00 gives 0x20AC.
std::uint32_t Utf32(const std::string& bytes) {
    std::uint32_t code = 0;
    for (int i = 0; i < 4; ++i) code |= std::uint32_t(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return code;
}

// A code page of one or two bytes a character: every byte and byte pair
// iconv turns into one character, read once into tables.
class DoubleByteCodePage : public TCodePage {
public:
    static std::unique_ptr<TCodePage> Open(int number) {
        const std::string name = "CP" + std::to_string(number);
        Converter decode("UTF-32LE", name), encode(name, "UTF-32LE");
        if (!decode.Opened() || !encode.Opened()) return nullptr;
        std::unique_ptr<DoubleByteCodePage> page(new DoubleByteCodePage(number));
        std::string out;
        for (unsigned lead = 0x80; lead < 0x100; ++lead) {
            // Four bytes of UTF-32 are exactly one character. A byte that is a character by itself
            // is not tried as a lead byte.
            if (decode.Convert(std::string(1, static_cast<char>(lead)), out) && out.size() == 4) {
                page->Add(std::string(1, static_cast<char>(lead)), Utf32(out));
                continue;
            }
            for (unsigned trail = 0x40; trail < 0x100; ++trail) {
                const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
                if (decode.Convert(pair, out) && out.size() == 4) page->Add(pair, Utf32(out));
            }
        }
        // Where two byte pairs stand for one character, the way back is the one iconv writes.
        for (auto& [code, bytes] : page->encode_) {
            // The same character as four little-endian bytes. If iconv cannot encode it, the bytes
            // found while decoding stay.
            std::string unit(4, '\0');
            for (int i = 0; i < 4; ++i) unit[i] = static_cast<char>(code >> (8 * i));
            if (encode.Convert(unit, out)) bytes = out;
        }
        return page;
    }

    int Number() const override { return number_; }

    // Expects pos to be inside bytes. It moves past the character on success and stays put when
    // InvalidCodePageBytes is returned.
    unsigned long Decode(std::string_view bytes, std::size_t& pos) const override {
        const auto lead = static_cast<unsigned char>(bytes[pos]);
        if (lead < 0x80) {
            ++pos;
            return lead;
        }
        if (single_[lead]) {
            ++pos;
            return single_[lead];
        }
        if (pos + 1 >= bytes.size()) return InvalidCodePageBytes;
        // Lead 0x81 with trail 0x40 reads entry 0x8140. Pairs that were never added hold 0.
        const std::uint32_t code = double_[lead << 8 | static_cast<unsigned char>(bytes[pos + 1])];
        if (!code) return InvalidCodePageBytes;
        pos += 2;
        return code;
    }

    // Appends to out, and leaves it untouched when the page lacks the character.
    bool Encode(unsigned long code, std::string& out) const override {
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
            return true;
        }
        const auto found = encode_.find(static_cast<std::uint32_t>(code));
        if (found == encode_.end()) return false;
        out += found->second;
        return true;
    }

private:
    explicit DoubleByteCodePage(int number) : number_(number), single_(256), double_(65536) {}

    void Add(const std::string& bytes, std::uint32_t code) {
        if (bytes.size() == 1) single_[static_cast<unsigned char>(bytes[0])] = code;
        else double_[static_cast<unsigned char>(bytes[0]) << 8 | static_cast<unsigned char>(bytes[1])] = code;
        // Keeps the first bytes seen for a character; Open then replaces them with iconv's choice.
        encode_.emplace(code, bytes);
    }

    int number_;
    std::vector<std::uint32_t> single_;  // by byte; 0: a lead byte or none
    std::vector<std::uint32_t> double_;  // by lead << 8 | trail; 0: none
    std::unordered_map<std::uint32_t, std::string> encode_;
};

// A library code page, owned by the library.
class BorrowedCodePage : public TCodePage {
public:
    // Keeps only a reference, so the wrapped page must outlive this object.
    explicit BorrowedCodePage(const TCodePage& page) : page_(page) {}
    int Number() const override { return page_.Number(); }
    unsigned long Decode(std::string_view bytes, std::size_t& pos) const override { return page_.Decode(bytes, pos); }
    bool Encode(unsigned long code, std::string& out) const override { return page_.Encode(code, out); }

private:
    const TCodePage& page_;
};

}  // namespace

// Also null when iconv does not offer one of the four double-byte pages.
std::unique_ptr<TCodePage> OpenCodePage(int number) {
    if (const TCodePage* page = FindSingleByteCodePage(number)) return std::make_unique<BorrowedCodePage>(*page);
    if (number == 932 || number == 936 || number == 949 || number == 950) return DoubleByteCodePage::Open(number);
    return nullptr;
}
