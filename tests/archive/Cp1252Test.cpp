#include "Cp1252.h"

#include <gtest/gtest.h>
#include <set>

TEST(Cp1252, DecodesToUtf8) {
    const struct {
        std::string Bytes, Utf8;
    } cases[] = {
        {"plain\\path", "plain\\path"},
        {"\xC4pfel \xFC\x62\x65r \xDF", "Äpfel über ß"},
        {"\x80 \x9F \x8A", "€ Ÿ Š"},
        // Undefined in the code page: kept as the C1 code points of the same value.
        {"\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},
        {"\xA0\xFF", "\u00A0ÿ"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cp1252ToUtf8(c.Bytes), c.Utf8);
}

TEST(Cp1252, EveryByteHasADistinctText) {
    std::set<std::string> seen;
    for (int b = 1; b < 256; ++b)
        EXPECT_TRUE(seen.insert(Cp1252ToUtf8(std::string(1, char(b)))).second) << b;
}
