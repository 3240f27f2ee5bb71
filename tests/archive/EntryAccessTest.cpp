// Reads at any offset through TSprEntryAccess against the bytes that
// ReadEntry gives for the whole entry: whole, stored and damaged entries,
// before and after a first pass, in random order, with a cache too small to
// keep every restart point, piece by piece from the start as a reader read
// ahead for, and from several threads at once.
#include "FormatReference.h"
#include "Slzx.h"
#include "SprBuilder.h"
#include "SprEntryAccess.h"
#include "SprReader.h"
#include "TempDir.h"

#include <atomic>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <thread>

namespace {

// Text that packs with matches of every length and offset.
std::string LongText(std::size_t Size) {
    static const char* const words[] = {"archiv", "datei",   "ring",     "fenster", "zarnovik",
                                        "der",    "eintrag", "kelvatar", "und",     "offset"};
    std::mt19937 rng(42);
    std::string s;
    while (s.size() < Size) {
        s += words[rng() % std::size(words)];
        s += rng() % 10 == 0 ? "\n" : " ";
        if (rng() % 50 == 0)
            s += std::to_string(rng());
    }
    s.resize(Size);
    return s;
}

enum TEntry { Large, Stored, CutShort, Foreign, StoredPastEnd, PackedPastEnd };
constexpr std::uint32_t LargeSize = 600 * 1024;
constexpr std::uint32_t CutShortHolds = 150 * 1024;
constexpr std::uint32_t PastEndHolds = 90 * 1024;

class EntryAccessTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        Dir = new TTempDir;
        TSprBuilder b;
        const std::string text = LongText(LargeSize);
        b.AddPackedPath("d\\gross.txt", text);
        std::string raw(200 * 1024, '\0');
        for (std::size_t i = 0; i < raw.size(); ++i)
            raw[i] = char(i * 31 + i / 1000);
        b.AddPath("d\\roh.bin", raw);
        // A stream that holds less than the entry's size.
        b.AddPackedPath("d\\kurz", text.substr(0, CutShortHolds));
        b.File(CutShort).UnpackedSize = 300 * 1024;
        b.AddPath("d\\fremd", "12345");
        b.File(Foreign).Method = "LZMA";
        b.AddPath("d\\weg", "12345");
        b.File(StoredPastEnd).Words[0x2C] = 0x7FFFFF00;
        // The last data in the file, its stream claimed longer than the file.
        b.AddPackedPath("d\\ende", text.substr(1000, PastEndHolds));
        b.File(PackedPastEnd).UnpackedSize = LargeSize;
        b.SetOrder({TSprBuilder::TPiece::Pool, TSprBuilder::TPiece::Dirs,
                    TSprBuilder::TPiece::Files, TSprBuilder::TPiece::Data});
        const std::string archive = Dir->File("a.spr");
        b.Write(archive);
        // The packed size grows only now, past the file's end.
        TSprBuilder grown = b;
        grown.File(PackedPastEnd).Words[0x30] = 0x100000;
        grown.Write(archive);

        Reader = new TSprReader;
        Reader->OpenArchive(TDiskName(archive));
        Whole.clear();
        for (int i = 0; i < Reader->FileCount(); ++i) {
            std::string bytes;
            try {
                Reader->ReadEntry(i, [&](const std::uint8_t* Data, std::size_t Count) {
                    bytes.append(reinterpret_cast<const char*>(Data), Count);
                });
            } catch (const std::exception&) {
                // Data past the archive's end: what came before the error.
            }
            Whole.push_back(bytes);
        }
        // ReadEntry refuses a stream past the archive's end: the reference
        // decoder over the part that the file holds.
        const std::string file = ReadFileBytes(archive);
        const std::size_t start = Reader->FileRecord(PackedPastEnd).DataOffset() + 4;
        std::vector<std::uint8_t> out(LargeSize + 2);
        const std::uint32_t produced =
            SlzxDecompressReference(reinterpret_cast<const std::uint8_t*>(file.data()) + start,
                                    std::uint32_t(file.size() - start), out.data(), LargeSize);
        Whole[PackedPastEnd].assign(out.begin(), out.begin() + std::min(produced, LargeSize));
        ASSERT_EQ(Whole[Large], text);
        ASSERT_EQ(Whole[PackedPastEnd], text.substr(1000, PastEndHolds));
        ASSERT_EQ(Whole[CutShort].size(), CutShortHolds);
        for (const int i : {Large, Stored, CutShort, Foreign, StoredPastEnd})
            EXPECT_EQ(Reader->ReadableSize(i), Whole[std::size_t(i)].size()) << i;
        EXPECT_EQ(Reader->ReadableSize(PackedPastEnd), 0u);
    }
    static void TearDownTestSuite() {
        delete Reader;
        delete Dir;
    }

    static std::string Read(TSprEntryAccess& Access, int Index, std::uint64_t Offset,
                            std::size_t Count) {
        std::string out(Count, '\0');
        out.resize(Access.Read(Index, Offset, out.data(), Count));
        return out;
    }
    // What a read gives: the bytes that ReadEntry gave, from Offset on.
    static std::string Expected(int Index, std::uint64_t Offset, std::size_t Count) {
        const std::string& whole = Whole[std::size_t(Index)];
        return Offset < whole.size() ? whole.substr(std::size_t(Offset), Count) : "";
    }

    static inline TTempDir* Dir = nullptr;
    static inline TSprReader* Reader = nullptr;
    static inline std::vector<std::string> Whole;
};

struct TShape {
    const char* Name;
    int Index;
    std::uint64_t Offset;
    std::size_t Count;
    // Set when the read finds the entry damaged where it starts.
    std::optional<TSprDamage> Damage = {};
};

const TShape Shapes[] = {
    {"FirstByte", Large, 0, 1},
    {"FirstPiece", Large, 0, 70000},
    // The first restart point lies past 66 KiB of output, later ones 64 KiB on.
    {"AcrossTheFirstRestartPoint", Large, 66000, 4000},
    {"AcrossSeveralRestartPoints", Large, 100001, 300000},
    {"InTheMiddle", Large, 333333, 4096},
    {"LastByte", Large, LargeSize - 1, 4096},
    {"UpToTheEnd", Large, LargeSize - 5000, 5000},
    {"AtTheEnd", Large, LargeSize, 10},
    {"PastTheEnd", Large, LargeSize + 100000, 10},
    {"ZeroLength", Large, 1000, 0},
    {"Whole", Large, 0, LargeSize},
    {"StoredPiece", Stored, 70000, 5000},
    {"StoredLastBytes", Stored, 200 * 1024 - 3, 100},
    {"DamagedStreamBeforeItsEnd", CutShort, 100000, 4096},
    {"DamagedStreamUpToItsEnd", CutShort, CutShortHolds - 10, 4096},
    {"DamagedStreamPastItsEnd", CutShort, CutShortHolds, 4096, TSprDamage::StreamTooShort},
    {"DamagedStreamLastByte", CutShort, 300 * 1024 - 1, 1, TSprDamage::StreamTooShort},
    {"DamagedStreamPastTheEntry", CutShort, 300 * 1024, 1},
    {"UnknownMethod", Foreign, 0, 5, TSprDamage::UnknownMethod},
    {"StoredPastTheArchiveEnd", StoredPastEnd, 2, 2, TSprDamage::DataPastEnd},
    {"PackedPastTheArchiveEndBefore", PackedPastEnd, 80000, 20000},
    {"PackedPastTheArchiveEndAfter", PackedPastEnd, PastEndHolds, 10, TSprDamage::DataPastEnd},
};

void PrintTo(const TShape& Shape, std::ostream* Out) {
    *Out << Shape.Name;
}

class EntryAccessShapeTest : public EntryAccessTest, public testing::WithParamInterface<TShape> {};

void ExpectShape(TSprEntryAccess& Access, const TShape& S, const std::string& Expected,
                 const char* When) {
    SCOPED_TRACE(When);
    std::string out(S.Count, '\0');
    if (S.Damage) {
        try {
            Access.Read(S.Index, S.Offset, out.data(), S.Count);
            ADD_FAILURE() << "no damage reported";
        } catch (const ESprEntryDamaged& error) {
            EXPECT_EQ(error.Check().Damage, *S.Damage);
            EXPECT_FALSE(std::string(error.what()).empty());
        }
        return;
    }
    out.resize(Access.Read(S.Index, S.Offset, out.data(), S.Count));
    EXPECT_EQ(out.size(), Expected.size());
    EXPECT_TRUE(out == Expected);
}

TEST_P(EntryAccessShapeTest, GivesTheBytesOfTheWholeEntry) {
    const TShape& s = GetParam();
    const std::string expected = Expected(s.Index, s.Offset, s.Count);
    TSprEntryAccess cold(*Reader);
    ExpectShape(cold, s, expected, "first read of the entry");
    ExpectShape(cold, s, expected, "the same read again");

    TSprEntryAccess warm(*Reader);
    const std::uint32_t size = Reader->GetFileSize(s.Index);
    try {
        for (std::uint64_t at = 0; at < size; at += 128 * 1024)
            Read(warm, s.Index, at, 128 * 1024);
    } catch (const ESprEntryDamaged&) {
        // A first pass over a damaged entry ends where its damage begins.
    }
    if (s.Index == Large) {
        // A restart point for every 64 KiB but the first.
        EXPECT_GE(warm.CachedBytes(), (LargeSize / 65536 - 1) * sizeof(TSlzxRestart));
    }
    ExpectShape(warm, s, expected, "after a first pass");
}

INSTANTIATE_TEST_SUITE_P(Shapes, EntryAccessShapeTest, testing::ValuesIn(Shapes),
                         [](const testing::TestParamInfo<TShape>& Info) {
                             return std::string(Info.param.Name);
                         });

// Random offsets and lengths in random order, also with a cache that holds
// only a few restart points: the bytes stay right, the memory bounded.
TEST_F(EntryAccessTest, RandomReadsInRandomOrder) {
    for (const std::size_t cache : {std::size_t(10 * 1024), SprAccessDefaultCache}) {
        SCOPED_TRACE(cache);
        TSprEntryAccess access(*Reader, cache);
        std::mt19937 rng(7);
        for (int i = 0; i < 400; ++i) {
            const int index = rng() % 2 ? Large : PackedPastEnd;
            const std::uint64_t offset = rng() % (LargeSize + 1000);
            const std::size_t count = rng() % 3 == 0 ? rng() % 200000 : rng() % 5000;
            const std::string expected = Expected(index, offset, count);
            try {
                ASSERT_TRUE(Read(access, index, offset, count) == expected)
                    << index << " at " << offset << " for " << count;
            } catch (const ESprEntryDamaged&) {
                // Only where nothing can be read any more.
                ASSERT_TRUE(expected.empty() && count > 0 && offset < LargeSize);
            }
            ASSERT_LE(access.CachedBytes(), cache);
        }
    }
}

// A reader going through each entry piece by piece, as cat or cp on a mount
// do, is read ahead for: it gets every byte, and a damaged entry's damage
// where its bytes end, as without.
TEST_F(EntryAccessTest, ReadingOnPieceByPieceGivesTheWholeEntryThenItsDamage) {
    for (const std::size_t piece : {std::size_t(32 * 1024), std::size_t(4099)}) {
        TSprEntryAccess access(*Reader);
        for (const int index : {Large, Stored, CutShort, PackedPastEnd}) {
            SCOPED_TRACE(testing::Message() << "entry " << index << ", pieces of " << piece);
            std::string got;
            std::optional<TSprDamage> damage;
            try {
                for (;;) {
                    const std::string part = Read(access, index, got.size(), piece);
                    if (part.empty())
                        break;
                    got += part;
                }
            } catch (const ESprEntryDamaged& error) {
                damage = error.Check().Damage;
            }
            EXPECT_TRUE(got == Whole[std::size_t(index)]) << got.size();
            EXPECT_EQ(damage.has_value(), got.size() < Reader->GetFileSize(index));
        }
    }
}

TEST_F(EntryAccessTest, SeveralThreadsReadTheSameAndOtherEntries) {
    TSprEntryAccess access(*Reader);
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            std::mt19937 rng(std::uint32_t(100 + t));
            for (int i = 0; i < 150; ++i) {
                const int index = t == 3 ? Stored : Large;
                const std::uint64_t offset = rng() % Reader->GetFileSize(index);
                const std::size_t count = rng() % 70000;
                if (Read(access, index, offset, count) != Expected(index, offset, count))
                    ++wrong;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

} // namespace
