#include "Cp1252.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Code points of the bytes 0x80..0x9F; the rest of the page equals Latin-1.
constexpr std::array<char16_t, 32> High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Three bytes are the longest form written, so Code must stay below 0x10000. 0x20AC becomes E2 82
// AC.
void AppendUtf8(std::string& Out, char32_t Code) {
    if (Code < 0x80) {
        Out += char(Code);
    } else if (Code < 0x800) {
        Out += char(0xC0 | Code >> 6);
        Out += char(0x80 | (Code & 0x3F));
    } else {
        Out += char(0xE0 | Code >> 12);
        Out += char(0x80 | (Code >> 6 & 0x3F));
        Out += char(0x80 | (Code & 0x3F));
    }
}

// The end of the run of ASCII from At on, most of nearly every name: looked
// at a word of eight bytes at a time.
std::size_t AsciiEnd(std::string_view Bytes, std::size_t At) {
    for (std::uint64_t word; At + 8 <= Bytes.size(); At += 8) {
        std::memcpy(&word, Bytes.data() + At, 8);
        if (word & 0x8080808080808080)
            break;
    }
    while (At < Bytes.size() && static_cast<std::uint8_t>(Bytes[At]) < 0x80)
        ++At;
    return At;
}

} // namespace

void AppendCp1252AsUtf8(std::string& Out, std::string_view Bytes) {
    for (std::size_t i = 0; i < Bytes.size(); ++i) {
        const std::size_t ascii = AsciiEnd(Bytes, i);
        Out.append(Bytes.data() + i, ascii - i);
        if (ascii == Bytes.size())
            break;
        const auto b = static_cast<std::uint8_t>(Bytes[ascii]);
        AppendUtf8(Out, b < 0xA0 ? High[b - 0x80] : b);
        i = ascii;
    }
}

std::string Cp1252ToUtf8(std::string_view Bytes) {
    std::string out;
    // A lower bound only, as one byte can grow to three.
    out.reserve(Bytes.size());
    AppendCp1252AsUtf8(out, Bytes);
    return out;
}
