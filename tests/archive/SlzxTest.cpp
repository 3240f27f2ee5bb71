#include "Slzx.h"

#include "FormatReference.h"
#include "SlzxEncoder.h"
#include "SprBuilder.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

constexpr std::uint8_t Guard = 0xCC;
constexpr std::size_t GuardSize = 16;
// More than the random token streams below can produce.
constexpr std::uint32_t BigEnough = 2'000'000;

// Writes token streams by hand.
class TTokens {
  public:
    TTokens& Literal(std::uint8_t Byte) {
        Flag(false);
        FBytes.push_back(Byte);
        return *this;
    }
    TTokens& Literals(const TBytes& Bytes) {
        for (const std::uint8_t b : Bytes)
            Literal(b);
        return *this;
    }
    TTokens& Match(unsigned Offset, unsigned Length, std::uint8_t Trailing) {
        Flag(true);
        FBytes.push_back(std::uint8_t(Offset));
        FBytes.push_back(std::uint8_t((Offset >> 8 & 7) | Length << 3));
        FBytes.push_back(Trailing);
        return *this;
    }
    const TBytes& Bytes() const { return FBytes; }

  private:
    void Flag(bool IsMatch) {
        if (FBit == 8) {
            FFlagPos = FBytes.size();
            FBytes.push_back(0);
            FBit = 0;
        }
        if (IsMatch)
            FBytes[FFlagPos] |= std::uint8_t(1 << FBit);
        ++FBit;
    }
    TBytes FBytes;
    std::size_t FFlagPos = 0;
    unsigned FBit = 8;
};

using TDecompressFn = std::uint32_t (*)(const std::uint8_t*, std::uint32_t, std::uint8_t*,
                                        std::uint32_t);

struct TDecoded {
    std::uint32_t Result;
    TBytes Output; // UnpackedSize + 2 + GuardSize bytes, Fill where nothing was written
};

// Decodes from an exactly sized heap copy of Packed (so that ASan sees any
// read past its end) into an output of UnpackedSize + 2 bytes plus guard
// bytes, all preset to Fill.
TDecoded DecodeCut(TDecompressFn Fn, const TBytes& Packed, std::size_t PackedSize,
                   std::uint32_t UnpackedSize, std::uint8_t Fill = Guard) {
    std::unique_ptr<std::uint8_t[]> packed(new std::uint8_t[PackedSize]);
    std::copy_n(Packed.begin(), PackedSize, packed.get());
    TDecoded d{0, TBytes(std::size_t(UnpackedSize) + 2 + GuardSize, Fill)};
    d.Result = Fn(packed.get(), std::uint32_t(PackedSize), d.Output.data(), UnpackedSize);
    return d;
}

TDecoded Decode(TDecompressFn Fn, const TBytes& Packed, std::uint32_t UnpackedSize,
                std::uint8_t Fill = Guard) {
    return DecodeCut(Fn, Packed, Packed.size(), UnpackedSize, Fill);
}

struct TStreamed {
    std::uint32_t Result;
    TBytes Output;
    std::uint64_t AskedTotal = 0, MaxAsk = 0, MaxPiece = 0;
    bool AskedTooMuch = false;
};

// Runs SlzxDecompressStream over Packed[0..Delivered) (PackedSize may claim
// more), in Read pieces of at most MaxPiece bytes (random sizes from 1 when
// Rng is given).
TStreamed Stream(const TBytes& Packed, std::uint32_t PackedSize, std::size_t Delivered,
                 std::uint32_t UnpackedSize, std::size_t MaxPiece, std::mt19937* Rng = nullptr) {
    TStreamed s{};
    std::size_t at = 0;
    std::uint64_t left = PackedSize;
    auto read = [&](std::uint8_t* Buffer, std::size_t Count) -> std::size_t {
        s.AskedTooMuch = s.AskedTooMuch || Count > left || Count == 0;
        s.MaxAsk = std::max<std::uint64_t>(s.MaxAsk, Count);
        std::size_t n = std::min({Count, MaxPiece, Delivered - at});
        if (Rng && n > 1)
            n = std::uniform_int_distribution<std::size_t>(1, n)(*Rng);
        std::memcpy(Buffer, Packed.data() + at, n);
        at += n;
        left -= n;
        s.AskedTotal += n;
        return n;
    };
    auto write = [&](const std::uint8_t* Data, std::size_t Count) {
        s.MaxPiece = std::max<std::uint64_t>(s.MaxPiece, Count);
        s.Output.insert(s.Output.end(), Data, Data + Count);
    };
    s.Result = SlzxDecompressStream(read, PackedSize, write, UnpackedSize);
    return s;
}

// Hands out Size bytes at Data as the archive file would: as much as asked.
TSlzxReadFn ReaderOf(const void* Data, std::size_t Size) {
    return [Data, Size, at = std::size_t(0)](std::uint8_t* Buffer, std::size_t Count) mutable {
        const std::size_t n = std::min(Count, Size - at);
        std::memcpy(Buffer, static_cast<const std::uint8_t*>(Data) + at, n);
        at += n;
        return n;
    };
}

// Index of the first byte where A and B differ, for failure messages.
std::size_t FirstDifference(const TBytes& A, const TBytes& B) {
    return std::size_t(std::mismatch(A.begin(), A.end(), B.begin(), B.end()).first - A.begin());
}

TBytes ToBytes(std::string_view Text) {
    return TBytes(Text.begin(), Text.end());
}

TBytes Bytes(std::initializer_list<int> Values) {
    TBytes b;
    for (const int v : Values)
        b.push_back(std::uint8_t(v));
    return b;
}

TBytes EightLiterals() {
    return Bytes({0x00, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48});
}

TBytes Concat(TBytes A, const TBytes& B) {
    A.insert(A.end(), B.begin(), B.end());
    return A;
}

// The expected stream result for Packed: the bytes SlzxDecompress placed in
// Output, up to UnpackedSize, and their count.
void ExpectStreamMatches(const TBytes& Packed, std::size_t Delivered, std::uint32_t PackedSize,
                         std::uint32_t UnpackedSize, const TStreamed& S) {
    const TDecoded d = DecodeCut(SlzxDecompress, Packed, Delivered, UnpackedSize, 0);
    ASSERT_EQ(S.Output.size(), std::min(d.Result, UnpackedSize));
    EXPECT_TRUE(std::equal(S.Output.begin(), S.Output.end(), d.Output.begin()));
    EXPECT_EQ(S.Result, S.Output.size());
    EXPECT_FALSE(S.AskedTooMuch);
    EXPECT_LE(S.AskedTotal, PackedSize);
    EXPECT_LE(S.MaxAsk, SlzxStreamInputBuffer);
    EXPECT_LE(S.MaxPiece, SlzxStreamMaxPiece);
}

// ---------------------------------------------------------------------------
// The worked examples and edge cases of the format, as one table.

struct TCase {
    const char* Name;
    TBytes Packed;
    std::uint32_t UnpackedSize;
    TBytes Written; // the bytes at positions 0..Result-1
    std::uint32_t Result;
};

std::vector<TCase> Cases() {
    const TBytes lits = EightLiterals();
    return {
        {"EmptyStream", {}, 0, {}, 0},
        {"EmptyStreamWithSize", {}, 100, {}, 0},
        {"WorkedExample", Bytes({0x08, 0x61, 0x62, 0x63, 0x00, 0x18, 0x78}), 7,
         Bytes({0x61, 0x62, 0x63, 0x61, 0x62, 0x63, 0x78}), 7},
        // A run never sees the bytes of its own token.
        {"RunNeverSeesOwnToken", Bytes({0x02, 0x61, 0x00, 0x28, 0x7A}), 7,
         Bytes({0x61, 0x61, 0x00, 0x00, 0x00, 0x00, 0x7A}), 7},
        // Offset 2047 on a fresh ring: positions 2047 and 0, both zero.
        {"FreshRingWraps", Bytes({0x01, 0xFF, 0x17, 0x71}), 3, Bytes({0x00, 0x00, 0x71}), 3},
        // Offsets past the bytes produced so far read zeros.
        {"OffsetPastProducedReadsZero", Bytes({0x02, 0x61, 0x00, 0x10, 0x7A}), 4,
         Bytes({0x61, 0x61, 0x00, 0x7A}), 4},
        // Length 0 gives the trailing byte alone, and it is pushed: the match
        // after the literal reads it back from offset 0.
        {"LengthZeroPushesTrailing", Bytes({0x05, 0x00, 0x00, 0x5A, 0x62, 0x00, 0x10, 0x63}), 5,
         Bytes({0x5A, 0x62, 0x5A, 0x62, 0x63}), 5},
        {"GroupOfEightEndsAtBoundary", lits, 8,
         Bytes({0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48}), 8},
        {"LimitStopsAfterLiteral", lits, 5, Bytes({0x41, 0x42, 0x43, 0x44, 0x45, 0x46}), 6},
        {"LimitPassedInsideRun", Concat(lits, Bytes({0x01, 0x00, 0x50, 0x5A})), 10,
         Bytes({0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x41, 0x42, 0x43, 0x5A}), 12},
        // The run ends exactly at the limit; the trailing byte passes it.
        {"LimitPassedByTrailingByte", Concat(lits, Bytes({0x01, 0x00, 0x10, 0x5A})), 10,
         Bytes({0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x41, 0x42, 0x5A}), 11},
        // Exactly UnpackedSize bytes are no stop: the next token is decoded.
        {"ExactSizeDecodesNextToken", Concat(lits, Bytes({0x00, 0x49})), 8,
         Bytes({0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49}), 9},
        {"ZeroSizeLiteral", Bytes({0x00, 0x41}), 0, Bytes({0x41}), 1},
        // UnpackedSize 0 and a match first: one run byte, then the trailing byte.
        {"ZeroSizeMatch", Bytes({0x01, 0x00, 0x28, 0x7A}), 0, Bytes({0x00, 0x7A}), 2},
        {"ZeroSizeLengthZeroMatch", Bytes({0x01, 0x00, 0x00, 0x7A}), 0, Bytes({0x7A}), 1},
        // A stream that ends early leaves the rest of Output untouched.
        {"StreamShorterThanSize", Bytes({0x00, 0x41, 0x42}), 50, Bytes({0x41, 0x42}), 2},
        // Offset bits 10..8 come from the second byte's low bits, the length
        // from its high bits: 02 0F is offset 0x702 (a zero of the fresh
        // ring) with length 1, 01 08 is offset 1 (the second literal).
        {"OffsetHighBits", Bytes({0x0C, 0x61, 0x62, 0x02, 0x0F, 0x41, 0x01, 0x08, 0x42}), 6,
         Bytes({0x61, 0x62, 0x00, 0x41, 0x62, 0x42}), 6},
    };
}

class SlzxCaseTest : public testing::TestWithParam<TCase> {};

TEST_P(SlzxCaseTest, WritesExpectedBytesAndNothingBeyond) {
    const TCase& c = GetParam();
    for (const TDecompressFn fn : {&SlzxDecompress, &SlzxDecompressReference}) {
        const TDecoded d = Decode(fn, c.Packed, c.UnpackedSize);
        EXPECT_EQ(d.Result, c.Result);
        ASSERT_LE(c.Written.size(), d.Output.size());
        EXPECT_EQ(TBytes(d.Output.begin(), d.Output.begin() + std::ptrdiff_t(c.Written.size())),
                  c.Written);
        // Nothing written past the result, so none of the guard bytes either.
        EXPECT_TRUE(std::all_of(d.Output.begin() + std::ptrdiff_t(c.Written.size()), d.Output.end(),
                                [](std::uint8_t b) { return b == Guard; }));
    }
    // The stream hands on the bytes decoded, at most UnpackedSize.
    const TStreamed s =
        Stream(c.Packed, std::uint32_t(c.Packed.size()), c.Packed.size(), c.UnpackedSize, 1);
    const TBytes expected(c.Written.begin(),
                          c.Written.begin() + std::ptrdiff_t(std::min<std::size_t>(
                                                  c.Written.size(), c.UnpackedSize)));
    EXPECT_EQ(s.Output, expected);
    EXPECT_EQ(s.Result, std::min(c.Result, c.UnpackedSize));
}

INSTANTIATE_TEST_SUITE_P(Format, SlzxCaseTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TCase>& Info) {
                             return std::string(Info.param.Name);
                         });

// ---------------------------------------------------------------------------
// Tokens that the end of the stream cuts short.

TEST(SlzxTruncated, NoReadPastPackedSizeAndBytesKept) {
    struct TTruncated {
        TBytes Packed;
        TBytes Kept;
    };
    const TBytes lits = EightLiterals();
    const std::vector<TTruncated> cases = {
        {Bytes({0x01}), {}},                              // match announced, nothing left
        {Bytes({0x01, 0x00}), {}},                        // match with 1 of its 3 bytes
        {Bytes({0x01, 0x00, 0x18}), {}},                  // match with 2 of its 3 bytes
        {Bytes({0x02, 0x61, 0x00, 0x18}), Bytes({0x61})}, // literal, then a cut match
        {Bytes({0x00}), {}},                              // literal announced, none left
        {Bytes({0x00, 0x41, 0x42}), Bytes({0x41, 0x42})}, // third literal missing
        {Concat(lits, Bytes({0x02, 0x49, 0x00})), Concat(ToBytes("ABCDEFGH"), Bytes({0x49}))},
        {Concat(lits, Bytes({0x80, 1, 2, 3, 4, 5, 6, 7, 0x00, 0x08})),
         Concat(ToBytes("ABCDEFGH"), Bytes({1, 2, 3, 4, 5, 6, 7}))},
    };
    for (const TTruncated& c : cases) {
        for (const std::uint32_t size : {0u, 1u, 3u, 100u}) {
            for (const TDecompressFn fn : {&SlzxDecompress, &SlzxDecompressReference}) {
                const TDecoded d = Decode(fn, c.Packed, size);
                // Bytes up to the cut token are kept (unless the limit stopped
                // decoding before it).
                const std::size_t kept = std::min<std::size_t>(c.Kept.size(), size + 1);
                EXPECT_EQ(d.Result, kept);
                EXPECT_TRUE(std::equal(c.Kept.begin(), c.Kept.begin() + std::ptrdiff_t(kept),
                                       d.Output.begin()));
                EXPECT_TRUE(std::all_of(d.Output.begin() + std::ptrdiff_t(kept), d.Output.end(),
                                        [](std::uint8_t b) { return b == Guard; }));
            }
            for (const std::size_t piece : {std::size_t(1), std::size_t(2), std::size_t(1000)})
                ExpectStreamMatches(
                    c.Packed, c.Packed.size(), std::uint32_t(c.Packed.size()), size,
                    Stream(c.Packed, std::uint32_t(c.Packed.size()), c.Packed.size(), size, piece));
        }
    }
}

TEST(SlzxTruncated, EveryCutOfAStream) {
    // Every prefix of a real stream decodes to a prefix of its content.
    const std::string text = "the quick brown fox jumps over the lazy dog; the quick brown cat "
                             "jumps over the lazy fox, and the dog naps.";
    const TBytes packed = ToBytes(SlzxCompress(text));
    std::size_t lastResult = 0;
    for (std::size_t cut = 0; cut <= packed.size(); ++cut) {
        const TDecoded d = DecodeCut(SlzxDecompress, packed, cut, std::uint32_t(text.size()));
        EXPECT_GE(d.Result, lastResult);
        lastResult = d.Result;
        EXPECT_EQ(std::string(d.Output.begin(), d.Output.begin() + d.Result),
                  text.substr(0, d.Result));
        const TDecoded r =
            DecodeCut(SlzxDecompressReference, packed, cut, std::uint32_t(text.size()));
        EXPECT_EQ(r.Result, d.Result);
        EXPECT_EQ(r.Output, d.Output);
    }
    EXPECT_EQ(lastResult, text.size());
}

TEST(SlzxTruncated, EarlyEndLeavesTheRestOfOutput) {
    // Long enough for the fast whole-group path, which copies runs in wide
    // chunks: wherever the stream ends, nothing past the result is written.
    std::mt19937 rng(5);
    std::string text;
    while (text.size() < 20000)
        text += "zeile " + std::to_string(rng() % 300) + (rng() % 4 ? " und " : "\n");
    const TBytes packed = ToBytes(SlzxCompress(text));
    const TBytes content = ToBytes(text);
    for (std::size_t cut = packed.size() / 2; cut <= packed.size(); ++cut) {
        const TDecoded d = DecodeCut(SlzxDecompress, packed, cut, std::uint32_t(text.size()));
        ASSERT_TRUE(std::equal(d.Output.begin(), d.Output.begin() + d.Result, content.begin()));
        ASSERT_TRUE(std::all_of(d.Output.begin() + d.Result, d.Output.end(),
                                [](std::uint8_t b) { return b == Guard; }))
            << "cut " << cut << " result " << d.Result;
    }
}

// ---------------------------------------------------------------------------
// The ring once it is full.

TBytes Pattern(std::size_t Count) {
    TBytes b(Count);
    for (std::size_t i = 0; i < Count; ++i)
        b[i] = std::uint8_t(i * 7 + i / 256 * 13 + 1);
    return b;
}

TEST(SlzxRing, OffsetsCountFromTheOldestByte) {
    // After 2100 bytes, offset o names byte 52 + o: 0 the oldest, 2047 the newest.
    const TBytes content = Pattern(2100);
    for (const unsigned offset : {0u, 1u, 1000u, 1995u, 1996u, 2046u, 2047u}) {
        TTokens t;
        t.Literals(content);
        t.Match(offset, 1, 0xE1);
        for (const TDecompressFn fn : {&SlzxDecompress, &SlzxDecompressReference}) {
            const TDecoded d = Decode(fn, t.Bytes(), 2200);
            ASSERT_EQ(d.Result, 2102u);
            EXPECT_TRUE(std::equal(content.begin(), content.end(), d.Output.begin()));
            EXPECT_EQ(d.Output[2100], content[52 + offset]) << offset;
            EXPECT_EQ(d.Output[2101], 0xE1);
        }
    }
}

TEST(SlzxRing, MatchBytesArePushedWhenTheTokenIsDone) {
    const TBytes content = Pattern(2100);
    TTokens t;
    t.Literals(content);
    t.Match(0, 1, 0xE1);    // byte 52, E1          T: 2100 -> 2102
    t.Match(2047, 1, 0xE2); // byte 2101 = E1, E2   T: 2102 -> 2104
    t.Match(2046, 2, 0xE3); // bytes 2102, 2103, E3 T: 2104 -> 2107
    // The newest byte still comes from before the token: E3's own run can
    // not see E3, but the next token can.
    t.Match(2047, 0, 0xE4); // E4                   T: 2107 -> 2108
    t.Match(2046, 1, 0xE5); // byte 2106 = E3, E5
    for (const TDecompressFn fn : {&SlzxDecompress, &SlzxDecompressReference}) {
        const TDecoded d = Decode(fn, t.Bytes(), 2200);
        ASSERT_EQ(d.Result, 2110u);
        EXPECT_EQ(TBytes(d.Output.begin() + 2100, d.Output.begin() + 2110),
                  Bytes({content[52], 0xE1, 0xE1, 0xE2, 0xE1, 0xE2, 0xE3, 0xE4, 0xE3, 0xE5}));
    }
}

TEST(SlzxRing, RunWrapsPastPosition2047) {
    const TBytes content = Pattern(3000);
    TTokens t;
    t.Literals(content);
    // T = 3000: offsets 2040..2047 are bytes 2992..2999, then the run wraps to
    // offset 0.. = bytes 952..; 20 bytes in all.
    t.Match(2040, 20, 0x99);
    // In the fresh-ring phase too: at T = 10, offset 2045 reads three zeros
    // (positions 2045..2047), then positions 0.. = bytes 0..
    const TBytes& packed = t.Bytes();
    for (const TDecompressFn fn : {&SlzxDecompress, &SlzxDecompressReference}) {
        const TDecoded d = Decode(fn, packed, 4000);
        ASSERT_EQ(d.Result, 3021u);
        for (std::size_t k = 0; k < 20; ++k) {
            const std::size_t source = k < 8 ? 2992 + k : 952 + (k - 8);
            EXPECT_EQ(d.Output[3000 + k], content[source]) << "k = " << k;
        }
        EXPECT_EQ(d.Output[3020], 0x99);
    }

    TTokens early;
    early.Literals(Pattern(10));
    early.Match(2045, 6, 0x77);
    for (const TDecompressFn fn : {&SlzxDecompress, &SlzxDecompressReference}) {
        const TDecoded d = Decode(fn, early.Bytes(), 100);
        ASSERT_EQ(d.Result, 17u);
        const TBytes expectedRun =
            Bytes({0, 0, 0, Pattern(10)[0], Pattern(10)[1], Pattern(10)[2], 0x77});
        EXPECT_EQ(TBytes(d.Output.begin() + 10, d.Output.begin() + 17), expectedRun);
    }
}

TEST(SlzxRing, FillCountReachesFullAtExactly2048) {
    // Offset o names byte o up to T = 2048 and byte T - 2048 + o afterwards;
    // check at T = 2047, 2048 and 2049 with offset 5.
    for (const std::size_t before : {2047u, 2048u, 2049u}) {
        TTokens t;
        const TBytes content = Pattern(before);
        t.Literals(content);
        t.Match(5, 1, 0x00);
        const TDecoded d = Decode(SlzxDecompress, t.Bytes(), 5000);
        const std::size_t source = before < 2048 ? 5 : before - 2048 + 5;
        EXPECT_EQ(d.Output[before], content[source]) << before;
        const TDecoded r = Decode(SlzxDecompressReference, t.Bytes(), 5000);
        EXPECT_EQ(r.Output, d.Output);
    }
}

// ---------------------------------------------------------------------------
// Random token streams: the fast decoder against the reference, the stream
// decoder against the fast one.

// Random tokens: flag bits with a varying share of matches, offsets often
// near the newest byte, lengths over the whole range.
TBytes RandomTokens(std::mt19937& Rng, std::size_t Tokens) {
    TTokens t;
    std::uniform_int_distribution<int> byte(0, 255), percent(0, 99), length(0, 31);
    const int matchShare = std::uniform_int_distribution<int>(0, 100)(Rng);
    for (std::size_t i = 0; i < Tokens; ++i) {
        if (percent(Rng) < matchShare) {
            unsigned offset;
            switch (percent(Rng) % 4) {
            case 0:
                offset = 2047 - unsigned(percent(Rng) % 40);
                break;
            case 1:
                offset = unsigned(percent(Rng) % 40);
                break;
            default:
                offset = unsigned(byte(Rng) | byte(Rng) << 8) & 0x7FF;
                break;
            }
            t.Match(offset, unsigned(length(Rng)), std::uint8_t(byte(Rng)));
        } else {
            t.Literal(std::uint8_t(byte(Rng)));
        }
    }
    return t.Bytes();
}

TEST(SlzxRandom, FastDecoderMatchesReference) {
    std::mt19937 rng(20261215);
    for (int round = 0; round < 300; ++round) {
        const std::size_t tokens = std::uniform_int_distribution<std::size_t>(0, 6000)(rng);
        const TBytes packed = RandomTokens(rng, tokens);
        const std::size_t cut = std::uniform_int_distribution<std::size_t>(0, packed.size())(rng);
        const TDecoded full = DecodeCut(SlzxDecompressReference, packed, cut, BigEnough);
        const std::uint32_t produced = full.Result;
        for (const std::uint32_t size : {0u, produced / 2, produced > 0 ? produced - 1 : 0u,
                                         produced, produced + 1, produced + 300}) {
            const TDecoded r = DecodeCut(SlzxDecompressReference, packed, cut, size);
            const TDecoded d = DecodeCut(SlzxDecompress, packed, cut, size);
            ASSERT_EQ(d.Result, r.Result) << "round " << round << " size " << size;
            ASSERT_EQ(d.Output, r.Output)
                << "round " << round << " size " << size << " first difference at "
                << FirstDifference(d.Output, r.Output);
        }
    }
}

TEST(SlzxRandom, StreamMatchesDecompress) {
    std::mt19937 rng(4711);
    for (int round = 0; round < 200; ++round) {
        const std::size_t tokens = std::uniform_int_distribution<std::size_t>(0, 40000)(rng);
        const TBytes packed = RandomTokens(rng, tokens);
        const auto packedSize =
            std::uint32_t(std::uniform_int_distribution<std::size_t>(0, packed.size())(rng));
        const std::uint32_t produced =
            DecodeCut(SlzxDecompress, packed, packedSize, BigEnough).Result;
        std::uniform_int_distribution<std::uint32_t> below(0, produced);
        const std::uint32_t sizes[] = {
            0u, below(rng), produced, produced + 1,
            produced + std::uniform_int_distribution<std::uint32_t>(2, 200000)(rng)};
        const std::uint32_t size = sizes[round % 5];
        std::size_t maxPiece;
        switch (round % 4) {
        case 0:
            maxPiece = 1;
            break;
        case 1:
            maxPiece = 7;
            break;
        case 2:
            maxPiece = 100000;
            break;
        default:
            maxPiece = 5000;
            break;
        }
        const TStreamed s =
            Stream(packed, packedSize, packedSize, size, maxPiece, round % 2 ? &rng : nullptr);
        ExpectStreamMatches(packed, packedSize, packedSize, size, s);
        if (HasFailure()) {
            ADD_FAILURE() << "round " << round << " tokens " << tokens << " packed " << packedSize
                          << " size " << size << " piece " << maxPiece;
            return;
        }
    }
}

// Counting the tokens gives what decoding hands on, whatever the stream and
// the limit, also where the stream cuts a token short.
TEST(SlzxRandom, MeasureCountsWhatDecodingGives) {
    std::mt19937 rng(99);
    for (int round = 0; round < 300; ++round) {
        const TBytes packed = RandomTokens(rng, rng() % 30000);
        const auto packedSize = std::uint32_t(rng() % (packed.size() + 1));
        const std::uint32_t produced =
            DecodeCut(SlzxDecompress, packed, packedSize, BigEnough).Result;
        for (const std::uint32_t size :
             {0u, produced / 3, produced, produced + 1, produced + 999}) {
            std::size_t at = 0;
            const std::uint32_t measured = SlzxMeasure(
                [&](std::uint8_t* Buffer, std::size_t Count) {
                    const std::size_t n = std::min<std::size_t>({Count, packedSize - at, 1000});
                    std::copy_n(packed.begin() + std::ptrdiff_t(at), n, Buffer);
                    at += n;
                    return n;
                },
                packedSize, size);
            ASSERT_EQ(measured,
                      std::min(size, DecodeCut(SlzxDecompress, packed, packedSize, size).Result))
                << "round " << round << " size " << size;
        }
    }
}

// Decoding that starts from any restart point that a first pass told of,
// and stops anywhere, gives the bytes of one plain decoding from there on.
TEST(SlzxRandom, RestartPointsGoOnAsTheWholeDecoding) {
    std::mt19937 rng(1312);
    for (int round = 0; round < 40; ++round) {
        const TBytes packed = RandomTokens(rng, 60000 + rng() % 60000);
        const auto packedSize = std::uint32_t(packed.size() - rng() % 100);
        const TDecoded whole = DecodeCut(SlzxDecompress, packed, packedSize, BigEnough);
        const std::uint32_t size = round % 3 ? whole.Result : whole.Result / 2;
        const auto reader = [&](std::uint64_t From) {
            return
                [&packed, packedSize, at = From](std::uint8_t* Buffer, std::size_t Count) mutable {
                    const std::size_t n = std::min<std::size_t>(Count, packedSize - at);
                    std::copy_n(packed.begin() + std::ptrdiff_t(at), n, Buffer);
                    at += n;
                    return n;
                };
        };
        // The first pass, stopped now and then as a read would stop.
        std::vector<TSlzxRestart> points;
        const TSlzxRestartFn keep = [&](const TSlzxRestart& Point) { points.push_back(Point); };
        TBytes first;
        const auto append = [&](const std::uint8_t* Data, std::size_t Count) {
            first.insert(first.end(), Data, Data + Count);
        };
        std::uint64_t reached =
            SlzxDecompressFrom(nullptr, reader(0), packedSize, append, size, size / 3, keep);
        while (!points.empty() && reached < size && points.back().Produced == reached)
            reached = SlzxDecompressFrom(&points.back(), reader(points.back().Packed), packedSize,
                                         append, size, reached + rng() % 200000, keep);
        ASSERT_EQ(reached, std::min(size, whole.Result)) << "round " << round;
        ASSERT_TRUE(std::equal(first.begin(), first.end(), whole.Output.begin()));
        ASSERT_GE(points.size(), std::size_t(size / 70000)) << "round " << round;
        for (const TSlzxRestart& point : points) {
            ASSERT_GE(point.Produced, 2048u);
            TBytes out;
            const std::uint64_t stop = point.Produced + rng() % 100000;
            const std::uint64_t end = SlzxDecompressFrom(
                &point, reader(point.Packed), packedSize,
                [&](const std::uint8_t* Data, std::size_t Count) {
                    out.insert(out.end(), Data, Data + Count);
                },
                size, stop, nullptr);
            ASSERT_EQ(end, point.Produced + out.size());
            ASSERT_GE(end, std::min<std::uint64_t>(stop, size));
            ASSERT_LE(end, std::min<std::uint64_t>(stop + 255, size));
            ASSERT_TRUE(std::equal(out.begin(), out.end(),
                                   whole.Output.begin() + std::ptrdiff_t(point.Produced)))
                << "round " << round << " from " << point.Produced;
            ASSERT_TRUE(std::equal(point.History.begin(), point.History.end(),
                                   whole.Output.begin() + std::ptrdiff_t(point.Produced - 2048)));
        }
    }
}

TEST(SlzxStream, ReadEndingEarlyIsTheEndOfTheStream) {
    std::mt19937 rng(99);
    const TBytes packed = RandomTokens(rng, 30000);
    const auto delivered = std::size_t(packed.size() * 2 / 3);
    const auto packedSize = std::uint32_t(packed.size());
    for (const std::uint32_t size : {0u, 1000u, 50000u, 2000000u}) {
        const TStreamed s = Stream(packed, packedSize, delivered, size, 333);
        // As if PackedSize were the delivered count.
        ExpectStreamMatches(packed, delivered, packedSize, size, s);
        // Decoding that ran out of input took all Read had to give.
        if (s.Result < size) {
            EXPECT_EQ(s.AskedTotal, delivered);
        }
    }
}

TEST(SlzxStream, AnEarlyEndHandsOnWhatWasDecodedAndNothingMore) {
    const TBytes packed = Bytes({0x08, 0x61, 0x62, 0x63, 0x00, 0x18, 0x78});
    // Claims 200,000 bytes, and 4 GiB - 1: nothing is made up for the rest.
    for (const std::uint32_t claimed : {200000u, 0xFFFFFFFFu}) {
        const TStreamed s = Stream(packed, 7, 7, claimed, 3);
        EXPECT_EQ(s.Output, ToBytes("abcabcx")) << claimed;
        EXPECT_EQ(s.Result, 7u) << claimed;
    }
    // Larger than the stream produces, and 0.
    EXPECT_EQ(Stream(packed, 7, 7, 0, 3).Result, 0u);
    EXPECT_TRUE(Stream(packed, 7, 7, 0, 3).Output.empty());
    EXPECT_EQ(Stream(packed, 7, 7, 5, 3).Output, ToBytes("abcab"));
    EXPECT_EQ(Stream(packed, 7, 7, 5, 3).Result, 5u);
    EXPECT_TRUE(Stream({}, 0, 0, 10, 3).Output.empty());
    EXPECT_EQ(Stream({}, 0, 0, 10, 3).Result, 0u);
}

TEST(SlzxStream, ExceptionsOfWritePassThrough) {
    const std::string text(100000, 'x');
    const std::string packed = SlzxCompress(text);
    const TSlzxReadFn read = ReaderOf(packed.data(), packed.size());
    auto write = [](const std::uint8_t*, std::size_t) { throw std::runtime_error("voll"); };
    EXPECT_THROW(SlzxDecompressStream(read, std::uint32_t(packed.size()), write, 100000),
                 std::runtime_error);
}

// ---------------------------------------------------------------------------
// The test encoder.

std::string RandomText(std::mt19937& Rng, std::size_t Size) {
    static const char* const words[] = {
        "archiv",  "datei",  "verzeichnis", "zarnovik", "der",    "die",    "das",      "und",
        "eintrag", "packen", "ring",        "fenster",  "offset", "laenge", "kelvatar", "explorer"};
    std::string s;
    std::uniform_int_distribution<std::size_t> word(0, std::size(words) - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    while (s.size() < Size) {
        s += words[word(Rng)];
        s += percent(Rng) < 10 ? "\n" : " ";
    }
    s.resize(Size);
    return s;
}

void ExpectRoundTrip(const std::string& Content) {
    const std::string packed = SlzxCompress(Content);
    const TBytes packedBytes = ToBytes(packed);
    const TBytes content = ToBytes(Content);
    const auto size = std::uint32_t(Content.size());
    for (const TDecompressFn fn : {&SlzxDecompress, &SlzxDecompressReference}) {
        const TDecoded d = Decode(fn, packedBytes, size);
        // Exactly the content and nothing more.
        ASSERT_EQ(d.Result, size);
        ASSERT_TRUE(std::equal(content.begin(), content.end(), d.Output.begin()));
        EXPECT_TRUE(std::all_of(d.Output.begin() + size, d.Output.end(),
                                [](std::uint8_t b) { return b == Guard; }));
    }
    const TStreamed s =
        Stream(packedBytes, std::uint32_t(packed.size()), packed.size(), size, 4096);
    EXPECT_EQ(s.Result, size);
    EXPECT_EQ(s.Output, content);
}

TEST(SlzxEncoder, RoundTrips) {
    std::mt19937 rng(1);
    ExpectRoundTrip("");
    ExpectRoundTrip("a");
    ExpectRoundTrip("ab");
    ExpectRoundTrip("abcabcabcabc");
    ExpectRoundTrip(std::string(5, '\0'));
    ExpectRoundTrip(RandomText(rng, 3000));
    std::string random(70000, '\0');
    for (char& c : random)
        c = char(rng());
    ExpectRoundTrip(random);
    ExpectRoundTrip(std::string(100000, 'a'));
    ExpectRoundTrip(std::string(2047, 'z') + std::string(2050, 'y'));
    // Long runs mixed with text, and > 64 KiB of text so that the ring wraps
    // many times.
    ExpectRoundTrip(RandomText(rng, 5000) + std::string(10000, ' ') + RandomText(rng, 5000));
    ExpectRoundTrip(RandomText(rng, 300000));
    // Every length around the window size.
    for (std::size_t n = 2040; n < 2060; ++n)
        ExpectRoundTrip(RandomText(rng, n));
}

TEST(SlzxEncoder, CompressesText) {
    std::mt19937 rng(2);
    const std::string text = RandomText(rng, 200000);
    EXPECT_LT(SlzxCompress(text).size(), text.size() / 2);
    EXPECT_LT(SlzxCompress(std::string(100000, 'a')).size(), 100000u / 8);
}

TEST(SlzxEncoder, PackedFileInBuilder) {
    TSprBuilder builder;
    const std::uint32_t dir = builder.AddDir("data");
    const std::string content = "hello hello hello hello world";
    const std::uint32_t index = builder.AddPackedFile(dir, "greeting", ".txt", content);
    const TSprBuilder::TFile& file = builder.File(index);
    EXPECT_EQ(file.Method, std::optional<std::string>("SLZX"));
    EXPECT_EQ(file.UnpackedSize, content.size());
    const TDecoded d = Decode(SlzxDecompress, ToBytes(file.Data), file.UnpackedSize);
    EXPECT_EQ(d.Result, content.size());
    EXPECT_EQ(std::string(d.Output.begin(), d.Output.begin() + d.Result), content);
}

} // namespace
