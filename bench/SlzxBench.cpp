// SLZX decoding speed, whole-buffer and streaming, beside zlib's inflate,
// LZ4 (whole and streaming in 64 KiB blocks) and memcpy of the same content.
// Throughput counts output bytes.
//
//   slzx_bench [benchmark options]      the benchmarks below
//   slzx_bench --repeat N DECODER SET   only decodes SET (text, tokens) N times
//                                       with DECODER (slzx, slzx-stream, lz4,
//                                       lz4-stream), for timing whole processes
//                                       in pairs; every decoder prepares the
//                                       same data, so the set-up cancels out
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
    // LZ4 blocks of PieceSize content bytes, each packed against the ones
    // before it (64 KiB of history), as LZ4's own streaming does.
    std::vector<TBytes> Lz4Blocks;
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

    LZ4_stream_t* stream = LZ4_createStream();
    for (std::size_t at = 0; at < Set.Content.size(); at += PieceSize) {
        const int size = int(std::min(PieceSize, Set.Content.size() - at));
        TBytes block(std::size_t(LZ4_compressBound(size)));
        const int packed = LZ4_compress_fast_continue(
            stream, reinterpret_cast<const char*>(Set.Content.data() + at),
            reinterpret_cast<char*>(block.data()), size, int(block.size()), 1);
        if (packed <= 0)
            Fail("LZ4_compress_fast_continue");
        block.resize(std::size_t(packed));
        Set.Lz4Blocks.push_back(std::move(block));
    }
    LZ4_freeStream(stream);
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

// The decoders, each writing the whole content to Out (Content.size() + 8
// bytes). The streaming ones hand their pieces to a copy into Out, the
// least that a caller of a streaming decoder does with them.

void DecodeSlzx(const TDataSet& Set, TBytes& Out) {
    const std::uint32_t n = SlzxDecompress(Set.Slzx.data(), std::uint32_t(Set.Slzx.size()),
                                           Out.data(), std::uint32_t(Set.Content.size()));
    benchmark::DoNotOptimize(n);
}

void DecodeSlzxStream(const TDataSet& Set, TBytes& Out) {
    std::size_t readAt = 0, writeAt = 0;
    const auto read = [&](std::uint8_t* Buffer, std::size_t Count) {
        const std::size_t n = std::min({Count, PieceSize, Set.Slzx.size() - readAt});
        std::memcpy(Buffer, Set.Slzx.data() + readAt, n);
        readAt += n;
        return n;
    };
    const auto write = [&](const std::uint8_t* Bytes, std::size_t Count) {
        std::memcpy(Out.data() + writeAt, Bytes, Count);
        writeAt += Count;
    };
    const std::uint32_t n = SlzxDecompressStream(read, std::uint32_t(Set.Slzx.size()), write,
                                                 std::uint32_t(Set.Content.size()));
    benchmark::DoNotOptimize(n);
}

void DecodeZlib(const TDataSet& Set, TBytes& Out) {
    uLongf size = uLongf(Out.size());
    if (uncompress(Out.data(), &size, Set.Zlib.data(), uLong(Set.Zlib.size())) != Z_OK)
        Fail("uncompress");
}

void DecodeLz4(const TDataSet& Set, TBytes& Out) {
    const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(Set.Lz4.data()),
                                      reinterpret_cast<char*>(Out.data()), int(Set.Lz4.size()),
                                      int(Set.Content.size()));
    if (n != int(Set.Content.size()))
        Fail("LZ4_decompress_safe");
}

// Two block buffers in turn, each block decoded against the one before, the
// way LZ4's streaming examples decode with 64 KiB of history.
void DecodeLz4Stream(const TDataSet& Set, TBytes& Out) {
    static char blocks[2][PieceSize];
    LZ4_streamDecode_t state;
    LZ4_setStreamDecode(&state, nullptr, 0);
    std::size_t writeAt = 0;
    int which = 0;
    for (const TBytes& block : Set.Lz4Blocks) {
        const int n =
            LZ4_decompress_safe_continue(&state, reinterpret_cast<const char*>(block.data()),
                                         blocks[which], int(block.size()), int(PieceSize));
        if (n <= 0)
            Fail("LZ4_decompress_safe_continue");
        std::memcpy(Out.data() + writeAt, blocks[which], std::size_t(n));
        writeAt += std::size_t(n);
        which ^= 1;
    }
}

void CopyContent(const TDataSet& Set, TBytes& Out) {
    std::memcpy(Out.data(), Set.Content.data(), Set.Content.size());
}

using TDecodeFn = void (*)(const TDataSet&, TBytes&);

std::size_t Total(const std::vector<TBytes>& Blocks) {
    std::size_t sum = 0;
    for (const TBytes& b : Blocks)
        sum += b.size();
    return sum;
}

struct TDecoder {
    const char* Name;      // for --repeat
    const char* Benchmark; // the benchmark's name
    TDecodeFn Decode;
    std::size_t (*Packed)(const TDataSet&);
};

const TDecoder Decoders[] = {
    {"slzx", "BM_SlzxDecompress", DecodeSlzx, [](const TDataSet& S) { return S.Slzx.size(); }},
    {"slzx-stream", "BM_SlzxDecompressStream", DecodeSlzxStream,
     [](const TDataSet& S) { return S.Slzx.size(); }},
    {"zlib", "BM_ZlibInflate", DecodeZlib, [](const TDataSet& S) { return S.Zlib.size(); }},
    {"lz4", "BM_Lz4Decompress", DecodeLz4, [](const TDataSet& S) { return S.Lz4.size(); }},
    {"lz4-stream", "BM_Lz4DecompressStream", DecodeLz4Stream,
     [](const TDataSet& S) { return Total(S.Lz4Blocks); }},
    {"memcpy", "BM_Memcpy", CopyContent, [](const TDataSet& S) { return S.Content.size(); }},
};

struct TSet {
    const char* Name;
    const TDataSet& (*Data)();
};

const TSet Sets[] = {{"text", Text}, {"tokens", Tokens}};

void Check(const TDataSet& Set, const TBytes& Out) {
    if (!std::equal(Set.Content.begin(), Set.Content.end(), Out.begin()))
        Fail("a decoder gave other bytes");
}

void Run(benchmark::State& State, const TSet& Set, const TDecoder& Decoder) {
    const TDataSet& set = Set.Data();
    TBytes out(set.Content.size() + 8);
    for (auto _ : State) {
        Decoder.Decode(set, out);
        benchmark::ClobberMemory();
    }
    Check(set, out);
    State.SetBytesProcessed(std::int64_t(State.iterations()) * std::int64_t(set.Content.size()));
    State.counters["ratio"] = double(Decoder.Packed(set)) / double(set.Content.size());
}

int Repeat(const char* Count, const char* DecoderName, const char* SetName) {
    const long count = std::strtol(Count, nullptr, 10);
    const TDecoder* decoder = nullptr;
    for (const TDecoder& d : Decoders)
        if (std::strcmp(d.Name, DecoderName) == 0)
            decoder = &d;
    const TSet* set = nullptr;
    for (const TSet& s : Sets)
        if (std::strcmp(s.Name, SetName) == 0)
            set = &s;
    if (count < 1 || !decoder || !set)
        Fail(
            "usage: slzx_bench --repeat N slzx|slzx-stream|zlib|lz4|lz4-stream|memcpy text|tokens");
    const TDataSet& data = set->Data();
    TBytes out(data.Content.size() + 8);
    for (long i = 0; i < count; ++i) {
        decoder->Decode(data, out);
        benchmark::ClobberMemory();
    }
    Check(data, out);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--repeat") == 0)
        return Repeat(argv[2], argv[3], argv[4]);
    for (const TSet& set : Sets)
        for (const TDecoder& decoder : Decoders)
            benchmark::RegisterBenchmark(
                (std::string(decoder.Benchmark) + "/" + set.Name).c_str(),
                [&set, &decoder](benchmark::State& State) { Run(State, set, decoder); })
                ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
