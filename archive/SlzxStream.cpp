// SLZX decoding in bounded memory: the packed stream comes in through a read
// function and the entry goes out through a write function, in pieces.
#include "Slzx.h"
#include "SlzxCore.h"

#include <algorithm>
#include <memory>

using namespace SlzxCore;

namespace {

constexpr std::size_t InputSize = SlzxStreamInputBuffer;
constexpr std::size_t OutputSize = 64 * 1024;
// The window holds the last RingSize bytes before the unwritten output. Once
// the output reaches FlushAt it is handed on and the history moved to the
// front. A token starts below FlushAt and writes at most GroupOutput bytes.
constexpr std::size_t FlushAt = RingSize + OutputSize;
constexpr std::size_t WindowSize = FlushAt + GroupOutput;
// The first piece may take the whole window.
static_assert(WindowSize <= SlzxStreamMaxPiece);

class TSlzxStreamDecoder {
  public:
    TSlzxStreamDecoder(const TSlzxReadFn& Read, std::uint32_t PackedSize, const TSlzxWriteFn& Write,
                       std::uint32_t UnpackedSize)
        : FRead(Read), FWrite(Write), FUnread(PackedSize), FLimit(UnpackedSize) {}

    std::uint32_t Run();

  private:
    struct TBuffers {
        std::uint8_t In[InputSize];
        std::uint8_t Window[WindowSize];
    };

    // Makes Need bytes of input available unless the stream ends first;
    // returns how many are available.
    std::size_t Available(std::size_t Need) {
        const std::size_t have = FInEnd - FInPos;
        return have >= Need ? have : Refill(Need);
    }
    std::size_t Refill(std::size_t Need);
    void DecodeFastGroups();
    void Flush();
    void Emit(std::size_t Count);

    const TSlzxReadFn& FRead;
    const TSlzxWriteFn& FWrite;
    std::uint32_t FUnread; // packed bytes not yet asked of Read
    const std::uint64_t FLimit;
    std::unique_ptr<TBuffers> FBuf = std::make_unique_for_overwrite<TBuffers>();
    std::size_t FInPos = 0, FInEnd = 0;
    // Output byte FTotal goes to Window[FOutPos]; Window[FFlushFrom..FOutPos)
    // has not been handed on yet. Until the first flush Window[0] is output
    // byte 0.
    std::uint64_t FTotal = 0;
    std::size_t FOutPos = 0, FFlushFrom = 0;
    std::uint64_t FEmitted = 0; // bytes handed to Write
};

std::size_t TSlzxStreamDecoder::Refill(std::size_t Need) {
    std::size_t have = FInEnd - FInPos;
    if (FUnread == 0)
        return have;
    std::memmove(FBuf->In, FBuf->In + FInPos, have);
    FInPos = 0;
    FInEnd = have;
    while (FInEnd < Need && FUnread > 0) {
        const std::size_t ask = std::min<std::size_t>(InputSize - FInEnd, FUnread);
        const std::size_t got = std::min(FRead(FBuf->In + FInEnd, ask), ask);
        if (got == 0) {
            FUnread = 0; // the stream ended early
            break;
        }
        FInEnd += got;
        FUnread -= std::uint32_t(got);
    }
    return FInEnd;
}

void TSlzxStreamDecoder::Emit(std::size_t Count) {
    const std::size_t n = std::size_t(std::min<std::uint64_t>(Count, FLimit - FEmitted));
    if (n > 0)
        FWrite(FBuf->Window + FFlushFrom, n);
    FEmitted += n;
}

void TSlzxStreamDecoder::Flush() {
    Emit(FOutPos - FFlushFrom);
    // FOutPos >= FlushAt > RingSize: the last RingSize bytes are all output.
    std::memmove(FBuf->Window, FBuf->Window + FOutPos - RingSize, RingSize);
    FOutPos = FFlushFrom = RingSize;
}

// Whole groups while T >= 2048, a group can pass neither the output limit
// nor the flush mark, and the input holds a whole group.
void TSlzxStreamDecoder::DecodeFastGroups() {
    while (FTotal >= RingSize && FTotal + GroupOutput <= FLimit &&
           Available(GroupInput) >= GroupInput) {
        const std::uint8_t* in = FBuf->In + FInPos;
        const std::uint8_t* const inLast = FBuf->In + FInEnd - GroupInput;
        std::uint8_t* const outStart = FBuf->Window + FOutPos;
        std::uint8_t* out = outStart;
        // Output may start a group up to here: below the flush mark, and no
        // group may end beyond the limit.
        const std::uint64_t byLimit = FLimit - GroupOutput - FTotal;
        std::uint8_t* const outEnd =
            outStart + std::size_t(std::min<std::uint64_t>(FlushAt - FOutPos, byLimit + 1));
        while (in <= inLast && out < outEnd)
            DecodeGroupFast(in, out);
        FInPos = std::size_t(in - FBuf->In);
        FOutPos += std::size_t(out - outStart);
        FTotal += std::size_t(out - outStart);
        if (FOutPos >= FlushAt)
            Flush();
    }
}

std::uint32_t TSlzxStreamDecoder::Run() {
    unsigned flags = 1; // flag bits above a marker bit, as in SlzxDecompress
    for (;;) {
        if (flags == 1) {
            DecodeFastGroups();
            if (Available(1) == 0)
                break;
            flags = FBuf->In[FInPos++] | 0x100u;
        }
        const bool isMatch = flags & 1;
        const std::size_t need = isMatch ? 3 : 1;
        if (Available(need) < need)
            break; // the stream cuts this token short
        bool stop;
        const std::size_t n = DecodeTokenExact(isMatch, FBuf->In + FInPos, FBuf->Window + FOutPos,
                                               FBuf->Window, FTotal, FLimit, stop);
        FInPos += need;
        FOutPos += n;
        FTotal += n;
        if (stop)
            break;
        if (FOutPos >= FlushAt)
            Flush();
        flags >>= 1;
    }
    Emit(FOutPos - FFlushFrom);
    return std::uint32_t(FEmitted);
}

} // namespace

std::uint32_t SlzxDecompressStream(const TSlzxReadFn& Read, std::uint32_t PackedSize,
                                   const TSlzxWriteFn& Write, std::uint32_t UnpackedSize) {
    TSlzxStreamDecoder decoder(Read, PackedSize, Write, UnpackedSize);
    return decoder.Run();
}
