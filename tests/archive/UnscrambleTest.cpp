#include "FormatReference.h"
#include "SprBuilder.h"
#include "SprFormat.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

std::vector<std::uint8_t> RandomBytes(std::mt19937& Random, std::size_t Size) {
    std::vector<std::uint8_t> bytes(Size);
    for (auto& b : bytes)
        b = std::uint8_t(Random());
    return bytes;
}

} // namespace

// The fast form must give the reference's bytes for every key and size,
// including the tails where interleaved tables of unequal size run alone.
TEST(Unscramble, FastFormMatchesReference) {
    std::mt19937 random(7);
    for (const std::uint32_t keyConst : {SprKeyConstD, SprKeyConstR}) {
        for (int round = 0; round < 60; ++round) {
            const auto key = std::uint8_t(1 + random() % 255);
            std::vector<std::uint8_t> tables[3];
            for (auto& table : tables)
                table = RandomBytes(random, random() % 3 == 0 ? 0 : random() % 5000);
            auto expected = tables[0], expected1 = tables[1], expected2 = tables[2];
            UnscrambleTableReference(expected.data(), expected.size(), key, keyConst);
            UnscrambleTableReference(expected1.data(), expected1.size(), key, keyConst);
            UnscrambleTableReference(expected2.data(), expected2.size(), key, keyConst);

            // The first table in two pieces, the second carrying on from
            // the state the first left.
            const std::size_t cut = tables[0].size() / 3;
            const std::uint32_t start = UnscrambleStartState(key);
            TSprTable list[] = {{tables[0].data(), cut, start},
                                {tables[1].data(), tables[1].size(), start},
                                {tables[2].data(), tables[2].size(), start}};
            UnscrambleTables(list, 3, key, keyConst);
            TSprTable rest{tables[0].data() + cut, tables[0].size() - cut, list[0].State};
            UnscrambleTables(&rest, 1, key, keyConst);
            EXPECT_EQ(tables[0], expected);
            EXPECT_EQ(tables[1], expected1);
            EXPECT_EQ(tables[2], expected2);
        }
    }
}

TEST(Unscramble, AllKeyBytesRoundTripThroughTheBuilder) {
    std::mt19937 random(11);
    const auto plain = RandomBytes(random, 777);
    for (int key = 1; key < 256; ++key) {
        auto bytes = plain;
        ScrambleTable(bytes.data(), bytes.size(), std::uint8_t(key), SprKeyConstD);
        EXPECT_NE(bytes, plain);
        UnscrambleTable(bytes.data(), bytes.size(), std::uint8_t(key), SprKeyConstD);
        ASSERT_EQ(bytes, plain) << "key " << key;
    }
}

// Hand-computed first steps for key 1 and the SPCR constant: s starts at
// 0x01FE; s*s = 0x3F804 = 260100; 260100 mod 439106 = 260100 (0x3F804), so
// the first byte is XORed with 0x04.
TEST(Unscramble, FirstByteFollowsTheStateRule) {
    std::uint8_t byte = 0x00;
    UnscrambleTableReference(&byte, 1, 1, SprKeyConstR);
    EXPECT_EQ(byte, 0x04);
    byte = 0x00;
    UnscrambleTable(&byte, 1, 1, SprKeyConstR);
    EXPECT_EQ(byte, 0x04);
}
