// Opening and listing a large archive, and the table unscrambling on its own.
#include "FormatReference.h"
#include "MillionArchive.h"
#include "SprReader.h"
#include "TempDir.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <numeric>
#include <random>

namespace {

constexpr int Entries = MillionEntries;
constexpr int Directories = MillionDirectories;

// One archive for the whole run.
const std::string& LargeArchive() {
    // Both statics are set up on the first call, so the archive is written only if a benchmark
    // needs it, and only once. The directory must come first, because the lambda takes the file
    // name from it.
    static TTempDir dir;
    static const std::string file = [] {
        const std::string name = dir.File("large.spr");
        WriteMillionArchive(name);
        return name;
    }();
    return file;
}

void BM_OpenAndList(benchmark::State& State) {
    // Fetched ahead of the loop, so that writing the archive is never timed.
    const std::string& file = LargeArchive();
    TSprReader reader;
    std::size_t bytes = 0;
    for (auto _ : State) {
        reader.OpenArchive(TDiskName(file));
        for (int i = 0; i < reader.FileCount(); ++i)
            bytes += reader.GetFilePath(i).Bytes().size() + reader.GetFileSize(i);
    }
    // Keeps the sum in use, so that the compiler cannot drop the calls that feed it.
    benchmark::DoNotOptimize(bytes);
    // The library multiplies the value by the iterations and divides by the elapsed time: one pass
    // over the 1,000,000 entries in 500 ms gives 2,000,000 entries/s.
    State.counters["entries/s"] =
        benchmark::Counter(double(Entries), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_OpenAndList)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a listing asks of every entry beside its sizes: its judgement and its
// path as text, the methods read beforehand.
void BM_ListEntries(benchmark::State& State) {
    TSprReader reader;
    reader.OpenArchive(TDiskName(LargeArchive()));
    // Holds 0 to FileCount() - 1 in order, so a position in methods is also the entry's number;
    // the loop below relies on that.
    std::vector<int> all(std::size_t(reader.FileCount()));
    std::iota(all.begin(), all.end(), 0);
    const std::vector<TSprMethod> methods = reader.GetMethods(all);
    TSprEntryCheck check;
    std::string path;
    std::size_t bytes = 0;
    for (auto _ : State) {
        for (const int i : all) {
            // Emptied for each entry, so that bytes counts one path at a time while the string's
            // storage is reused.
            path.clear();
            reader.ListEntry(i, methods[std::size_t(i)], TPathForm::Text, check, path);
            bytes += path.size();
        }
    }
    benchmark::DoNotOptimize(bytes);
    State.counters["entries/s"] =
        benchmark::Counter(double(Entries), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ListEntries)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Open(benchmark::State& State) {
    const std::string& file = LargeArchive();
    TSprReader reader;
    for (auto _ : State)
        reader.OpenArchive(TDiskName(file));
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->UseRealTime();

// The three tables of the large archive, unscrambled by the reference loop one
// after another, and by the fast interleaved form.
struct TTables {
    std::vector<std::uint8_t> Pool, Dirs, Files;
    TTables() {
        // The fixed seed gives every benchmark the same table bytes.
        std::mt19937 random(1);
        Pool.resize(16'000'000);
        Dirs.resize(Directories * 8);
        // 52,000,000 bytes, beside 160,000 for Dirs and 16,000,000 for Pool.
        Files.resize(std::size_t(Entries) * 52);
        for (auto* t : {&Pool, &Dirs, &Files})
            for (auto& b : *t)
                b = std::uint8_t(random());
    }
};

void BM_UnscrambleLargestTableReference(benchmark::State& State) {
    TTables t;
    for (auto _ : State)
        UnscrambleTableReference(t.Files.data(), t.Files.size(), 0x5A, SprKeyConstD);
    State.SetBytesProcessed(std::int64_t(State.iterations() * t.Files.size()));
}
BENCHMARK(BM_UnscrambleLargestTableReference)->Unit(benchmark::kMillisecond);

void BM_UnscrambleAllReference(benchmark::State& State) {
    TTables t;
    for (auto _ : State)
        for (auto* table : {&t.Pool, &t.Dirs, &t.Files})
            UnscrambleTableReference(table->data(), table->size(), 0x5A, SprKeyConstD);
    State.SetBytesProcessed(
        std::int64_t(State.iterations() * (t.Pool.size() + t.Dirs.size() + t.Files.size())));
}
BENCHMARK(BM_UnscrambleAllReference)->Unit(benchmark::kMillisecond);

void BM_UnscrambleLargestTableFast(benchmark::State& State) {
    TTables t;
    // Each iteration works in place on the bytes the last one left. That does not skew the time,
    // as RunChains has no branch that depends on the data. A single table runs as one chain,
    // without overlap.
    for (auto _ : State)
        UnscrambleTable(t.Files.data(), t.Files.size(), 0x5A, SprKeyConstD);
    State.SetBytesProcessed(std::int64_t(State.iterations() * t.Files.size()));
}
BENCHMARK(BM_UnscrambleLargestTableFast)->Unit(benchmark::kMillisecond);

void BM_UnscrambleAllInterleaved(benchmark::State& State) {
    TTables t;
    for (auto _ : State) {
        const std::uint32_t start = UnscrambleStartState(0x5A);
        // Rebuilt in every iteration, because UnscrambleTables writes each chain's end state back
        // into State. All three start from 0x5AA5 (0x5A, then its complement). They run together
        // for the 160,000 bytes of Dirs, then Pool and Files for 15,840,000 more, and Files alone
        // for the last 36,000,000.
        TSprTable tables[] = {{t.Pool.data(), t.Pool.size(), start},
                              {t.Dirs.data(), t.Dirs.size(), start},
                              {t.Files.data(), t.Files.size(), start}};
        UnscrambleTables(tables, 3, 0x5A, SprKeyConstD);
    }
    State.SetBytesProcessed(
        std::int64_t(State.iterations() * (t.Pool.size() + t.Dirs.size() + t.Files.size())));
}
BENCHMARK(BM_UnscrambleAllInterleaved)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
