// Reading ahead against a made-up entry whose bytes are a function of their
// offset, decoded in pieces of uneven size: readers going on, going back,
// asking for two pieces in the wrong order, taking turns between entries,
// and an entry that cannot be decoded past a point. What reading ahead does
// not give, the test gives itself, as the entry access's usual way would, and
// tells of it.
#include "SprReadAhead.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t MiB = 1 << 20;

std::uint8_t ByteAt(int Index, std::uint64_t Offset) {
    return std::uint8_t(Offset * 7 + Offset / 4093 + std::uint64_t(Index) * 13);
}

// Entries 1 to 3 hold Size bytes; the decoding of each fails at FailsAt.
TSprReadAhead::TDecodeFn MadeUpEntries(std::uint64_t Size, std::uint64_t FailsAt) {
    return [=](int Index, std::uint64_t From, const TSlzxWriteFn& Write) {
        std::vector<std::uint8_t> piece;
        for (std::uint64_t at = From; at < std::min(Size, FailsAt);) {
            const std::size_t n = std::size_t(
                std::min<std::uint64_t>(60'000 + at % 9'000, std::min(Size, FailsAt) - at));
            piece.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                piece[i] = ByteAt(Index, at + i);
            Write(piece.data(), n);
            at += n;
        }
        if (FailsAt < Size)
            throw std::runtime_error("kaputt");
    };
}

struct TRead {
    int Index;
    std::uint64_t Offset;
    std::size_t Count;
};

struct TPattern {
    const char* Name;
    std::vector<TRead> Reads;
    // Of all bytes read, the share that reading ahead gave at least.
    double AheadShare;
    std::uint64_t FailsAt = ~std::uint64_t(0);
};

constexpr std::uint64_t Size = 20 * MiB;

std::vector<TRead> OnePieceAfterAnother(int Index, std::uint64_t From, std::uint64_t To,
                                        std::size_t Piece) {
    std::vector<TRead> reads;
    for (std::uint64_t at = From; at < To; at += Piece)
        reads.push_back({Index, at, std::size_t(std::min<std::uint64_t>(Piece, To - at))});
    return reads;
}

std::vector<TRead> Joined(std::initializer_list<std::vector<TRead>> Parts) {
    std::vector<TRead> all;
    for (const auto& part : Parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Two readers, or a kernel asking for two pieces at once: each pair of
// pieces comes later one first.
std::vector<TRead> PairsLaterFirst(std::size_t Piece) {
    std::vector<TRead> reads = OnePieceAfterAnother(1, 0, Size, Piece);
    for (std::size_t i = 2; i + 1 < reads.size(); i += 2)
        std::swap(reads[i], reads[i + 1]);
    return reads;
}

// Several entries read on in turn, a piece of each.
std::vector<TRead> InTurn(int Entries, std::size_t Piece) {
    std::vector<TRead> reads;
    for (std::uint64_t at = 0; at < Size; at += Piece)
        for (int index = 1; index <= Entries; ++index)
            reads.push_back({index, at, Piece});
    return reads;
}

const TPattern Patterns[] = {
    {"OnePieceAfterAnother", OnePieceAfterAnother(1, 0, Size, 128 * 1024), 0.9},
    {"OddPieces", OnePieceAfterAnother(1, 0, Size, 4099), 0.9},
    // Reading ahead starts with the third piece.
    {"PiecesLargerThanWhatIsReadAhead", OnePieceAfterAnother(1, 0, Size, 6 * MiB + 5), 0.35},
    {"PairsLaterFirst", PairsLaterFirst(128 * 1024), 0.8},
    {"BackToTheStartAndOnAgain",
     Joined({OnePieceAfterAnother(1, 0, 9 * MiB, 65536), OnePieceAfterAnother(1, 0, Size, 65536)}),
     0.8},
    {"FarAheadAndOnFromThere",
     Joined({OnePieceAfterAnother(1, 0, 2 * MiB, 65536),
             OnePieceAfterAnother(1, 15 * MiB, Size, 65536)}),
     0.8},
    {"TwoEntriesInTurn", InTurn(2, 128 * 1024), 0.9},
    // More entries than are read ahead for at once: they take each other's
    // place; the bytes stay right.
    {"ThreeEntriesInTurn", InTurn(3, 128 * 1024), 0.0},
    {"PastWhereDecodingFails", OnePieceAfterAnother(1, 0, Size, 100'000), 0.4, 9 * MiB + 7},
};

void PrintTo(const TPattern& Pattern, std::ostream* Out) {
    *Out << Pattern.Name;
}

class ReadAheadTest : public testing::TestWithParam<TPattern> {};

TEST_P(ReadAheadTest, GivesTheEntrysBytesWhateverTheOrderOfReads) {
    const TPattern& pattern = GetParam();
    TSprReadAhead ahead(MadeUpEntries(Size, pattern.FailsAt));
    std::uint64_t total = 0, fromAhead = 0;
    std::vector<std::uint8_t> buffer;
    for (const TRead& read : pattern.Reads) {
        buffer.assign(read.Count, 0);
        const std::size_t got = ahead.Read(read.Index, read.Offset, buffer.data(), read.Count);
        const std::uint64_t readable = std::min<std::uint64_t>(
            read.Count, pattern.FailsAt > read.Offset ? pattern.FailsAt - read.Offset : 0);
        ASSERT_LE(got, readable) << read.Offset;
        // The rest the usual way.
        for (std::size_t i = got; i < readable; ++i)
            buffer[i] = ByteAt(read.Index, read.Offset + i);
        if (got < readable)
            ahead.Note(read.Index, read.Offset + got, std::size_t(readable - got));
        for (std::size_t i = 0; i < readable; ++i)
            if (buffer[i] != ByteAt(read.Index, read.Offset + i))
                FAIL() << "entry " << read.Index << ", byte " << read.Offset + i;
        total += readable;
        fromAhead += got;
    }
    EXPECT_GE(double(fromAhead), pattern.AheadShare * double(total));
}

INSTANTIATE_TEST_SUITE_P(Patterns, ReadAheadTest, testing::ValuesIn(Patterns),
                         [](const testing::TestParamInfo<TPattern>& Info) {
                             return std::string(Info.param.Name);
                         });

} // namespace
