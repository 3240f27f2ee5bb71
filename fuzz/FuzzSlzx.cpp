// Runs the three SLZX decoders over arbitrary packed streams and sizes and
// holds them to each other: the fast decoder and the reference byte for byte,
// the streaming decoder against both, fed in pieces of varying size.
//
// Input: bytes 0-2 UnpackedSize (bounded), byte 3 the fill byte of the output
// buffers, bytes 4-5 the seed of the read piece sizes, byte 6 the largest
// read piece (as a power of two), byte 7 how many bytes the streaming decoder
// is told of beyond those that its read function delivers; then the stream.
#include "FormatReference.h"
#include "Slzx.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sanitizer/asan_interface.h>
#include <vector>

namespace {

constexpr std::size_t HeaderSize = 8;
// Large enough for the fast whole-group path and many window wraps, small
// enough to keep runs quick.
constexpr std::uint32_t MaxUnpackedSize = 1 << 20;
// Bytes after UnpackedSize + 2 that no decoder may touch.
constexpr std::size_t GuardSize = 64;

[[noreturn]] void Fail(const char* What) {
    std::fprintf(stderr, "%s\n", What);
    std::abort();
}

// An output buffer for the largest size, kept across runs: fresh buffers of
// up to a MiB per run would cost more than the decoding. Everything past the
// guard bytes is poisoned, so that a write there is reported at once.
class TOutput {
  public:
    TOutput() : FBytes(MaxUnpackedSize + 2 + GuardSize) {}
    std::uint8_t* Prepare(std::uint32_t UnpackedSize, std::uint8_t Fill) {
        FUsed = std::size_t(UnpackedSize) + 2 + GuardSize;
        ASAN_UNPOISON_MEMORY_REGION(FBytes.data(), FBytes.size());
        std::memset(FBytes.data(), Fill, FUsed);
        ASAN_POISON_MEMORY_REGION(FBytes.data() + FUsed, FBytes.size() - FUsed);
        return FBytes.data();
    }
    const std::uint8_t* Data() const { return FBytes.data(); }
    std::size_t Used() const { return FUsed; }

  private:
    std::vector<std::uint8_t> FBytes;
    std::size_t FUsed = 0;
};

bool AllEqual(const std::uint8_t* Data, std::size_t Count, std::uint8_t Value) {
    return Count == 0 || (Data[0] == Value && std::memcmp(Data, Data + 1, Count - 1) == 0);
}

std::uint32_t Decode(decltype(&SlzxDecompress) Decoder, TOutput& Output, const std::uint8_t* Packed,
                     std::uint32_t PackedSize, std::uint32_t UnpackedSize, std::uint8_t Fill) {
    std::uint8_t* output = Output.Prepare(UnpackedSize, Fill);
    const std::uint32_t count = Decoder(Packed, PackedSize, output, UnpackedSize);
    if (count > std::uint64_t(UnpackedSize) + 2)
        Fail("more than UnpackedSize + 2 bytes placed");
    // Past the bytes placed, the buffer stays as it was: the guard bytes, and
    // the rest of a stream that ended early.
    if (!AllEqual(output + count, Output.Used() - count, Fill))
        Fail("bytes past the count were written");
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size < HeaderSize)
        return 0;
    const std::uint32_t unpackedSize =
        (Data[0] | std::uint32_t(Data[1]) << 8 | std::uint32_t(Data[2]) << 16) %
        (MaxUnpackedSize + 1);
    const std::uint8_t fill = Data[3];
    const unsigned seed = Data[4] | unsigned(Data[5]) << 8;
    const std::size_t largestPiece = std::size_t(1) << (Data[6] % 17);
    const std::uint32_t undelivered = Data[7];
    // The stream ends where the input ends, so a read past it is reported.
    const std::uint8_t* packed = Data + HeaderSize;
    const auto packedSize = std::uint32_t(Size - HeaderSize);

    static TOutput fast, reference;
    const std::uint32_t fastCount =
        Decode(SlzxDecompress, fast, packed, packedSize, unpackedSize, fill);
    const std::uint32_t referenceCount =
        Decode(SlzxDecompressReference, reference, packed, packedSize, unpackedSize, fill);
    if (fastCount != referenceCount || std::memcmp(fast.Data(), reference.Data(), fast.Used()) != 0)
        Fail("SlzxDecompress and SlzxDecompressReference differ");

    // The streaming decoder is told of more bytes than its read function
    // delivers when `undelivered` is not 0, and must take the early end.
    std::minstd_rand pieces(seed);
    std::size_t delivered = 0;
    const auto read = [&](std::uint8_t* Buffer, std::size_t Count) -> std::size_t {
        if (Count > SlzxStreamInputBuffer || Count > packedSize + undelivered - delivered)
            Fail("the read function was asked for more than allowed");
        const std::size_t piece =
            std::min({Count, packedSize - delivered, 1 + pieces() % largestPiece});
        std::copy_n(packed + delivered, piece, Buffer);
        delivered += piece;
        return piece;
    };
    static std::vector<std::uint8_t> streamed;
    streamed.clear();
    const auto write = [&](const std::uint8_t* Piece, std::size_t Count) {
        if (Count > SlzxStreamMaxPiece)
            Fail("a written piece is larger than SlzxStreamMaxPiece");
        streamed.insert(streamed.end(), Piece, Piece + Count);
    };
    const std::uint32_t streamCount =
        SlzxDecompressStream(read, packedSize + undelivered, write, unpackedSize);

    // The entry as extraction sees it: the decoded bytes, up to its size.
    const std::uint32_t decoded = std::min(fastCount, unpackedSize);
    if (streamCount != decoded)
        Fail("SlzxDecompressStream reports another count");
    if (streamed.size() != decoded)
        Fail("SlzxDecompressStream delivered another size than it reports");
    if (!std::equal(streamed.begin(), streamed.end(), fast.Data()))
        Fail("SlzxDecompressStream and SlzxDecompress differ");
    return 0;
}
