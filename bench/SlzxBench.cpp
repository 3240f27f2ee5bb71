// SLZX decoding speed, whole-buffer and streaming, beside zlib's inflate,
// LZ4 and memcpy of the same content. Throughput counts output bytes.
#include "Slzx.h"
#include "SlzxEncoder.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <lz4.h>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

constexpr std::size_t ContentSize = 8u << 20;
constexpr std::size_t PieceSize = 64 * 1024;

using TBytes = std::vector<std::uint8_t>;

// A small deterministic generator, so that every run sees the same bytes.
class TRandom {
  public:
    explicit TRandom(std::uint64_t Seed) : FState(Seed) {}
    std::uint32_t Next() {
        FState = FState * 6364136223846793005u + 1442695040888963407u;
        return std::uint32_t(FState >> 33);
    }
    std::uint32_t Below(std::uint32_t N) { return Next() % N; }

  private:
    std::uint64_t FState;
};

[[noreturn]] void Fail(const char* What) {
    std::fprintf(stderr, "slzx_bench: %s\n", What);
    std::exit(1);
}

// Text-like content: words built from syllables, picked with a skew towards
// the frequent ones, in lines of varying length with punctuation and numbers;
// now and then a line repeats one of the recent ones.
TBytes TextLike(std::size_t Size) {
    TRandom rng(12345);
    static const char* const syllables[] = {"ar",   "chiv", "da",   "tei", "ver",  "zeich", "nis",
                                            "zar",  "no",   "vik",  "ein", "trag", "pa",    "cken",
                                            "ring", "fen",  "ster", "la",  "en",   "ge",    "kel",
                                            "va",   "tar",  "ex",   "plo", "rer",  "und",   "der"};
    std::vector<std::string> words;
    for (int i = 0; i < 3000; ++i) {
        std::string w;
        const std::uint32_t parts = 1 + rng.Below(4);
        for (std::uint32_t p = 0; p < parts; ++p)
            w += syllables[rng.Below(std::size(syllables))];
        words.push_back(w);
    }
    std::vector<std::string> recent;
    std::string text;
    while (text.size() < Size) {
        std::string line;
        if (!recent.empty() && rng.Below(100) < 8) {
            line = recent[rng.Below(std::uint32_t(recent.size()))];
        } else {
            const std::uint32_t count = 4 + rng.Below(12);
            for (std::uint32_t i = 0; i < count; ++i) {
                // Skewed pick: the square of a uniform number favours low indices.
                const std::uint32_t u = rng.Below(1000);
                std::string w = words[u * u / 1000 * std::uint32_t(words.size()) / 1000];
                if (i == 0)
                    w[0] = char(w[0] - 'a' + 'A');
                line += w;
                const std::uint32_t r = rng.Below(100);
                if (r < 6) {
                    line += ", ";
                } else if (r < 9) {
                    line += ' ';
                    line += std::to_string(rng.Below(2000));
                    line += ' ';
                } else {
                    line += ' ';
                }
            }
            line.back() = '.';
            recent.push_back(line);
            if (recent.size() > 200)
                recent.erase(recent.begin());
        }
        text += line;
        text += '\n';
    }
    text.resize(Size);
    return TBytes(text.begin(), text.end());
}

// Random tokens: random flag bits, literals, offsets and lengths.
TBytes RandomTokens(std::size_t Tokens) {
    TRandom rng(777);
    TBytes packed;
    for (std::size_t i = 0; i < Tokens; i += 8) {
        const std::uint8_t flags = std::uint8_t(rng.Next());
        packed.push_back(flags);
        for (int bit = 0; bit < 8; ++bit) {
            packed.push_back(std::uint8_t(rng.Next()));
            if (flags >> bit & 1) {
                packed.push_back(std::uint8_t(rng.Next()));
                packed.push_back(std::uint8_t(rng.Next()));
            }
        }
    }
    return packed;
}

struct TDataSet {
    TBytes Content, Slzx, Zlib, Lz4;
};

void PackOthers(TDataSet& Set) {
    uLongf zlibSize = compressBound(uLong(Set.Content.size()));
    Set.Zlib.resize(zlibSize);
    if (compress2(Set.Zlib.data(), &zlibSize, Set.Content.data(), uLong(Set.Content.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        Fail("compress2");
    Set.Zlib.resize(zlibSize);

    Set.Lz4.resize(std::size_t(LZ4_compressBound(int(Set.Content.size()))));
    const int lz4Size = LZ4_compress_default(reinterpret_cast<const char*>(Set.Content.data()),
                                             reinterpret_cast<char*>(Set.Lz4.data()),
                                             int(Set.Content.size()), int(Set.Lz4.size()));
    if (lz4Size <= 0)
        Fail("LZ4_compress_default");
    Set.Lz4.resize(std::size_t(lz4Size));
}

const TDataSet& Text() {
    static const TDataSet set = [] {
        TDataSet s;
        s.Content = TextLike(ContentSize);
        const std::string packed =
            SlzxCompress({reinterpret_cast<const char*>(s.Content.data()), s.Content.size()});
        s.Slzx.assign(packed.begin(), packed.end());
        PackOthers(s);
        return s;
    }();
    return set;
}

const TDataSet& Tokens() {
    static const TDataSet set = [] {
        TDataSet s;
        // Half literals (1 byte), half matches (16.5 bytes on average): about
        // 8.75 output bytes per token, so ~8 MiB in all.
        s.Slzx = RandomTokens(ContentSize / 35 * 4);
        s.Content.resize(ContentSize * 2 + 2);
        const std::uint32_t produced =
            SlzxDecompress(s.Slzx.data(), std::uint32_t(s.Slzx.size()), s.Content.data(),
                           std::uint32_t(ContentSize * 2));
        s.Content.resize(produced);
        PackOthers(s);
        return s;
    }();
    return set;
}

void Report(benchmark::State& State, const TDataSet& Set, std::size_t Packed) {
    State.SetBytesProcessed(std::int64_t(State.iterations()) * std::int64_t(Set.Content.size()));
    State.counters["ratio"] = double(Packed) / double(Set.Content.size());
}

void BM_SlzxDecompress(benchmark::State& State, const TDataSet& (*Data)()) {
    const TDataSet& set = Data();
    TBytes out(set.Content.size() + 8);
    for (auto _ : State) {
        const std::uint32_t n = SlzxDecompress(set.Slzx.data(), std::uint32_t(set.Slzx.size()),
                                               out.data(), std::uint32_t(set.Content.size()));
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    if (!std::equal(set.Content.begin(), set.Content.end(), out.begin()))
        Fail("SlzxDecompress gave other bytes");
    Report(State, set, set.Slzx.size());
}

void BM_SlzxDecompressStream(benchmark::State& State, const TDataSet& (*Data)()) {
    const TDataSet& set = Data();
    TBytes out(set.Content.size());
    for (auto _ : State) {
        std::size_t readAt = 0, writeAt = 0;
        const auto read = [&](std::uint8_t* Buffer, std::size_t Count) {
            const std::size_t n = std::min({Count, PieceSize, set.Slzx.size() - readAt});
            std::memcpy(Buffer, set.Slzx.data() + readAt, n);
            readAt += n;
            return n;
        };
        const auto write = [&](const std::uint8_t* Bytes, std::size_t Count) {
            std::memcpy(out.data() + writeAt, Bytes, Count);
            writeAt += Count;
        };
        const std::uint32_t n = SlzxDecompressStream(read, std::uint32_t(set.Slzx.size()), write,
                                                     std::uint32_t(set.Content.size()));
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    if (out != set.Content)
        Fail("SlzxDecompressStream gave other bytes");
    Report(State, set, set.Slzx.size());
}

void BM_ZlibInflate(benchmark::State& State, const TDataSet& (*Data)()) {
    const TDataSet& set = Data();
    TBytes out(set.Content.size());
    for (auto _ : State) {
        uLongf size = uLongf(out.size());
        if (uncompress(out.data(), &size, set.Zlib.data(), uLong(set.Zlib.size())) != Z_OK)
            Fail("uncompress");
        benchmark::ClobberMemory();
    }
    if (out != set.Content)
        Fail("zlib gave other bytes");
    Report(State, set, set.Zlib.size());
}

void BM_Lz4Decompress(benchmark::State& State, const TDataSet& (*Data)()) {
    const TDataSet& set = Data();
    TBytes out(set.Content.size());
    for (auto _ : State) {
        const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(set.Lz4.data()),
                                          reinterpret_cast<char*>(out.data()), int(set.Lz4.size()),
                                          int(out.size()));
        if (n != int(out.size()))
            Fail("LZ4_decompress_safe");
        benchmark::ClobberMemory();
    }
    if (out != set.Content)
        Fail("LZ4 gave other bytes");
    Report(State, set, set.Lz4.size());
}

void BM_Memcpy(benchmark::State& State, const TDataSet& (*Data)()) {
    const TDataSet& set = Data();
    TBytes out(set.Content.size());
    for (auto _ : State) {
        std::memcpy(out.data(), set.Content.data(), out.size());
        benchmark::ClobberMemory();
    }
    Report(State, set, set.Content.size());
}

} // namespace

BENCHMARK_CAPTURE(BM_SlzxDecompress, text, Text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SlzxDecompressStream, text, Text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZlibInflate, text, Text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Lz4Decompress, text, Text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memcpy, text, Text)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_SlzxDecompress, tokens, Tokens)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SlzxDecompressStream, tokens, Tokens)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZlibInflate, tokens, Tokens)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Lz4Decompress, tokens, Tokens)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memcpy, tokens, Tokens)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
