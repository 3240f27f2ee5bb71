// Extraction and testing runs with workers that decode large packed entries:
// the same events in the same order, and the same files, as on one thread.
#include "SprBuilder.h"
#include "SprReader.h"
#include "TempDir.h"
#include "TestContent.h"

#include <gtest/gtest.h>
#include <numeric>
#include <random>

namespace {

// Large packed entries, small stored ones, and damage between them.
TSprBuilder Mixed() {
    TSprBuilder b;
    // Packed and stored entries alternate, so f0.bin is index 0, f0.txt 1 and f5.txt 11. The seed
    // differs per file, so content written under the wrong name shows up in a comparison.
    for (int i = 0; i < 6; ++i) {
        b.AddPackedPath("n\\f" + std::to_string(i) + ".bin", Noise(120000, unsigned(i)));
        b.AddPath("s\\f" + std::to_string(i) + ".txt", "klein " + std::to_string(i));
    }
    const std::uint32_t cut = b.AddPackedPath("n\\kurz.bin", Noise(120000, 9));
    // The stream still holds 120000 bytes, so decoding runs out before the size claimed here. This
    // is entry 12, whose index and both sizes the test below expects in the damage text.
    b.File(cut).UnpackedSize = 200000;
    const std::uint32_t unknown = b.AddPath("s\\fremd", "12345");
    b.File(unknown).Method = "ABCD";
    b.AddPath("..\\draussen.txt", "nein");
    return b;
}

// All kinds of event go into one list, so a skip and a damage told in swapped order count as a
// difference too.
struct TRunSeen {
    std::vector<std::string> Events;
    std::map<std::string, std::string> Files;
};

// Builds the archive afresh for each call; runs are comparable because Noise gives the same bytes
// for the same seed.
TRunSeen Extracted(unsigned Workers) {
    TTempDir dir;
    const std::string file = dir.File("a.spr");
    Mixed().Write(file);
    TSprReader reader;
    reader.OpenArchive(TDiskName(file));
    TRunSeen seen;
    TSprExtractOptions options;
    options.Workers = Workers;
    TSprRunEvents& e = options.Events;
    // The handlers append to a plain vector without a lock, so they rely on the run calling them
    // one at a time, whatever the number of workers.
    e.OnSkip = [&](int Index, TSprSkipReason Reason) {
        seen.Events.push_back(std::to_string(Index) + " skip " + SkipReasonText(Reason));
    };
    e.OnDamage = [&](int Index, const TSprEntryCheck& Damage) {
        seen.Events.push_back(std::to_string(Index) + " damage " + Damage.Reason);
    };
    e.OnNotice = [&](int Index, const std::string& Message) {
        seen.Events.push_back(std::to_string(Index) + " notice " + Message);
    };
    const TSprExtractSummary summary =
        reader.ExtractAll(TDiskName((dir.Path() / "ziel").string()), options);
    // The totals become the last event, so comparing the lists compares them as well.
    seen.Events.push_back("written " + std::to_string(summary.Written) + ", " +
                          std::to_string(summary.Bytes) + " bytes");
    seen.Files = FilesBelow(dir.Path() / "ziel");
    return seen;
}

// Gives one line per damaged entry in the order told, then the totals.
std::vector<std::string> Tested(unsigned Workers) {
    TTempDir dir;
    const std::string file = dir.File("a.spr");
    Mixed().Write(file);
    TSprReader reader;
    reader.OpenArchive(TDiskName(file));
    std::vector<std::string> events;
    TSprTestOptions options;
    options.Workers = Workers;
    options.Events.OnDamage = [&](int Index, const TSprEntryCheck& Damage) {
        events.push_back(std::to_string(Index) + " " + Damage.Reason);
    };
    std::vector<int> all(std::size_t(reader.FileCount()));
    std::iota(all.begin(), all.end(), 0);
    const TSprTestSummary summary = reader.TestEntries(all, options);
    events.push_back("tested " + std::to_string(summary.Tested) + ", " +
                     std::to_string(summary.Bytes) + " bytes");
    return events;
}

} // namespace

TEST(RunWorkers, ExtractWritesWhatOneThreadWrites) {
    const TRunSeen one = Extracted(1);
    // Of 15 entries only the one climbing out with ".." leaves no file: 12 from the loop, kurz.bin
    // and fremd. Pinning the single-threaded result first keeps two equally wrong runs from
    // passing.
    ASSERT_EQ(one.Files.size(), 14u);
    EXPECT_EQ(one.Files.at("n/f3.bin"), Noise(120000, 3));
    // The cut entry keeps the 120000 bytes that could be decoded.
    EXPECT_EQ(one.Files.at("n/kurz.bin"), Noise(120000, 9));
    for (const unsigned workers : {2u, 4u}) {
        const TRunSeen several = Extracted(workers);
        EXPECT_EQ(several.Events, one.Events) << workers;
        EXPECT_EQ(several.Files, one.Files) << workers;
    }
}

TEST(RunWorkers, TestJudgesAsOneThreadDoes) {
    const std::vector<std::string> one = Tested(1);
    // Two damage lines and the totals; one[0] is read only once this holds.
    ASSERT_EQ(one.size(), 3u);
    EXPECT_EQ(one[0], "12 gepackte Daten enden nach 120000 von 200000 Bytes");
    for (const unsigned workers : {2u, 4u})
        EXPECT_EQ(Tested(workers), one) << workers;
}
