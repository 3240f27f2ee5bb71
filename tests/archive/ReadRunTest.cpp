// The reading run: every entry's size, bytes and result handed to the caller
// in entry order, the same on one thread as with workers decoding ahead, and
// the same as reading each entry alone.
#include "SlzxEncoder.h"
#include "SprBuilder.h"
#include "SprReader.h"
#include "TempDir.h"
#include "TestContent.h"

#include <functional>
#include <gtest/gtest.h>
#include <numeric>
#include <random>

namespace {

using P = TSprBuilder::TPiece;

// Text that packs well: many megabytes from a small stream.
std::string Words(std::size_t Size, unsigned Seed) {
    std::mt19937 rng(Seed);
    static const char* const words[] = {"archiv ", "ring ", "fenster\n", "zarnovik "};
    std::string text;
    while (text.size() < Size)
        text += words[rng() % std::size(words)];
    text.resize(Size);
    return text;
}

// What a run told, one line per event, the bytes of an entry in one piece.
struct TTold {
    std::vector<std::string> Lines;
    std::string Bytes;
};

TTold Told(TSprReader& Reader, const std::vector<int>& Indices, unsigned Workers) {
    TTold told;
    TSprReadOptions options;
    options.Workers = Workers;
    TSprReadEvents& e = options.Events;
    e.OnBegin = [&](int Index, std::uint32_t Size) {
        told.Bytes.clear();
        told.Lines.push_back("begin " + std::to_string(Index) + " " + std::to_string(Size));
    };
    e.OnData = [&](const std::uint8_t* Data, std::size_t Count) {
        told.Bytes.append(reinterpret_cast<const char*>(Data), Count);
    };
    e.OnEnd = [&](int Index, const TSprEntryResult& Result) {
        told.Lines.push_back(
            "end " + std::to_string(Index) + " " + std::to_string(Result.Produced) + " " +
            std::to_string(std::hash<std::string>()(told.Bytes)) + " " + Result.Damage.Reason);
    };
    e.OnError = [&](int Index, const std::exception& Error) {
        told.Lines.push_back("error " + std::to_string(Index) + " " +
                             std::to_string(told.Bytes.size()) + " " + Error.what());
    };
    Reader.ReadEntries(Indices, options);
    return told;
}

// The same events, each entry read alone.
std::vector<std::string> EachAlone(TSprReader& Reader, const std::vector<int>& Indices) {
    std::vector<std::string> lines;
    for (const int i : Indices) {
        lines.push_back("begin " + std::to_string(i) + " " +
                        std::to_string(Reader.ReadableSize(i)));
        std::string bytes;
        try {
            const TSprEntryResult result =
                Reader.ReadEntry(i, [&](const std::uint8_t* Data, std::size_t Count) {
                    bytes.append(reinterpret_cast<const char*>(Data), Count);
                });
            lines.push_back("end " + std::to_string(i) + " " + std::to_string(result.Produced) +
                            " " + std::to_string(std::hash<std::string>()(bytes)) + " " +
                            result.Damage.Reason);
        } catch (const std::runtime_error& error) {
            lines.push_back("error " + std::to_string(i) + " " + std::to_string(bytes.size()) +
                            " " + error.what());
        }
    }
    return lines;
}

struct TReadCase {
    const char* Name;
    std::function<TSprBuilder()> Archive;
};

void PrintTo(const TReadCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

std::vector<TReadCase> Cases() {
    return {
        {"SmallStoredAndPacked",
         [] {
             TSprBuilder b;
             for (int i = 0; i < 300; ++i)
                 i % 3 ? b.AddPath("s\\f" + std::to_string(i), Words(100 + i, unsigned(i)))
                       : b.AddPackedPath("p\\f" + std::to_string(i), Words(5000, unsigned(i)));
             return b;
         }},
        // Packed streams large enough to go to the workers, between small
        // entries that stay on the caller's thread.
        {"LargePackedBetweenSmall",
         [] {
             TSprBuilder b;
             for (int i = 0; i < 12; ++i) {
                 b.AddPackedPath("n\\f" + std::to_string(i), Noise(150000, unsigned(i)));
                 b.AddPath("s\\f" + std::to_string(i), "klein");
             }
             return b;
         }},
        // More than an entry may hold ahead: its size is counted, its bytes
        // streamed while the worker goes on.
        {"LargerThanTheReadAhead",
         [] {
             TSprBuilder b;
             b.AddPackedPath("g\\a", Noise(200000, 1));
             b.AddPackedPath("g\\b", Words(SprReadAheadPerWorker, 2));
             b.AddPackedPath("g\\c", Noise(300000, 3));
             // Packed small, unpacked large: read on the caller's thread,
             // held, then streamed.
             b.AddPackedPath("g\\d", std::string(SprReadAheadPerWorker, 'x'));
             return b;
         }},
        // Each kind of damage between whole entries.
        {"Damaged",
         [] {
             TSprBuilder b;
             b.SetOrder({P::Pool, P::Dirs, P::Files, P::Data});
             b.AddPackedPath("d\\ganz", Noise(100000, 1));
             const std::uint32_t shortStream = b.AddPackedPath("d\\kurz", Noise(100000, 2));
             b.File(shortStream).UnpackedSize = 180000;
             const std::uint32_t unknown = b.AddPath("d\\fremd", "12345");
             b.File(unknown).Method = "ABCD";
             b.AddPackedPath("d\\ganz2", Noise(100000, 3));
             const std::uint32_t pastEnd = b.AddPath("d\\lang", "0123");
             b.File(pastEnd).Words[0x20] = 0x100000;
             const std::uint32_t packedPastEnd = b.AddPackedPath("d\\weit", Noise(100000, 4));
             b.File(packedPastEnd).Words[0x30] = 0x7FFFFFF;
             return b;
         }},
    };
}

class ReadRunTest : public testing::TestWithParam<TReadCase> {};

} // namespace

TEST_P(ReadRunTest, HandsEveryEntryInOrderAsReadingItAloneWould) {
    TTempDir dir;
    const std::string file = dir.File("a.spr");
    GetParam().Archive().Write(file);
    TSprReader reader;
    reader.OpenArchive(TDiskName(file));
    std::vector<int> all(std::size_t(reader.FileCount()));
    std::iota(all.begin(), all.end(), 0);
    const std::vector<std::string> alone = EachAlone(reader, all);
    for (const unsigned workers : {1u, 2u, 4u})
        EXPECT_EQ(Told(reader, all, workers).Lines, alone) << workers << " Threads";
    // Chosen entries, in the order given.
    const std::vector<int> chosen = {all.back(), 0, all.back()};
    EXPECT_EQ(Told(reader, chosen, 4).Lines, EachAlone(reader, chosen));
}

INSTANTIATE_TEST_SUITE_P(Shapes, ReadRunTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TReadCase>& Info) {
                             return std::string(Info.param.Name);
                         });

// A record past the table the archive holds names no data: an error of its
// own, and the run goes on.
TEST(ReadRun, MissingRecordIsAnError) {
    TTempDir dir;
    const std::string file = dir.File("a.spr");
    TSprBuilder b;
    b.AddPath("d\\e", "inhalt");
    b.SetHeaderWord(SprLayoutD.FileCount, 2);
    b.Write(file);
    TSprReader reader;
    reader.OpenArchive(TDiskName(file));
    ASSERT_TRUE(reader.RecordMissing(1));
    const TTold told = Told(reader, {1, 0}, 2);
    ASSERT_EQ(told.Lines.size(), 4u);
    EXPECT_EQ(told.Lines[0], "begin 1 0");
    EXPECT_TRUE(told.Lines[1].starts_with("error 1 0 ")) << told.Lines[1];
    EXPECT_TRUE(told.Lines[1].ends_with("Eintrag 1 fehlt, die Dateitabelle endet vor ihm"));
    EXPECT_EQ(told.Lines[2], "begin 0 6");
}

// What an event throws (a full disk under the caller's writer) ends the run
// at once and reaches the caller, with the workers stopped, also while they
// wait for the caller to take what they decoded.
TEST(ReadRun, AnEventsExceptionEndsTheRun) {
    TTempDir dir;
    const std::string file = dir.File("a.spr");
    TSprBuilder b;
    // Each more than an entry may hold ahead.
    for (int i = 0; i < 6; ++i)
        b.AddPackedPath("g\\f" + std::to_string(i),
                        Words(SprReadAheadPerWorker / 2 + 100000, unsigned(i)));
    b.Write(file);
    TSprReader reader;
    reader.OpenArchive(TDiskName(file));
    std::vector<int> all(6);
    std::iota(all.begin(), all.end(), 0);
    for (const int failAt : {0, 3}) {
        int begun = 0;
        TSprReadOptions options;
        options.Workers = 4;
        options.Events.OnBegin = [&](int, std::uint32_t) { ++begun; };
        options.Events.OnData = [&](const std::uint8_t*, std::size_t) {
            if (begun > failAt)
                throw std::runtime_error("voll");
        };
        EXPECT_THROW(reader.ReadEntries(all, options), std::runtime_error);
        EXPECT_EQ(begun, failAt + 1);
    }
}
