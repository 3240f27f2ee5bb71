// SLZX decoding in bounded memory: the packed stream comes in through a read
// function and the entry goes out through a write function, in pieces; it can
// start from a restart point and stop early.
#include "Slzx.h"
#include "SlzxCore.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <tuple>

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
static_assert(std::tuple_size_v<decltype(TSlzxRestart::History)> == RingSize);

// The group's flag bits not yet used, above a marker bit: 1 means the group
// is done, 0x100 | flag byte that none of its tokens is.
unsigned MarkedFlags(const TSlzxRestart& Point) {
    return Point.FlagBits | (0x100u >> Point.Token);
}

class TSlzxStreamDecoder {
  public:
    TSlzxStreamDecoder(const TSlzxReadFn& Read, std::uint32_t PackedSize, const TSlzxWriteFn& Write,
                       std::uint32_t UnpackedSize, std::uint64_t StopAt,
                       const TSlzxRestartFn* OnRestart)
        : FRead(Read), FWrite(Write), FUnread(PackedSize), FLimit(UnpackedSize), FStopAt(StopAt),
          FOnRestart(OnRestart) {}
    ~TSlzxStreamDecoder() { Spare = std::move(FBuf); }

    void StartAt(const TSlzxRestart& Point);
    std::uint64_t Run();

  private:
    struct TBuffers {
        std::uint8_t In[InputSize];
        std::uint8_t Window[WindowSize];
    };
    // One set of buffers kept per thread for the next decoding: a reader that
    // serves many small reads (a mount) would otherwise map and unmap 130 KB
    // for each.
    static inline thread_local std::unique_ptr<TBuffers> Spare;
    static std::unique_ptr<TBuffers> TakeBuffers() {
        return Spare ? std::move(Spare) : std::make_unique_for_overwrite<TBuffers>();
    }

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
    void TellRestart(unsigned Flags) const;

    const TSlzxReadFn& FRead;
    const TSlzxWriteFn& FWrite;
    std::uint64_t FUnread;        // packed bytes not yet asked of Read
    std::uint64_t FDelivered = 0; // packed bytes delivered, counted from the stream's start
    const std::uint64_t FLimit;
    const std::uint64_t FStopAt;
    const TSlzxRestartFn* const FOnRestart;
    std::unique_ptr<TBuffers> FBuf = TakeBuffers();
    std::size_t FInPos = 0, FInEnd = 0;
    // Output byte FTotal goes to Window[FOutPos]; Window[FFlushFrom..FOutPos)
    // has not been handed on yet. Until the first flush Window[0] is output
    // byte 0.
    std::uint64_t FTotal = 0;
    std::size_t FOutPos = 0, FFlushFrom = 0;
    std::uint64_t FEmitted = 0; // output bytes handed to Write or before the start
    unsigned FFlags = 1;        // as MarkedFlags
};

void TSlzxStreamDecoder::StartAt(const TSlzxRestart& Point) {
    FDelivered = Point.Packed;
    FUnread -= std::min(FUnread, Point.Packed);
    std::copy(Point.History.begin(), Point.History.end(), FBuf->Window);
    FOutPos = FFlushFrom = RingSize;
    FTotal = FEmitted = Point.Produced;
    FFlags = MarkedFlags(Point);
}

std::size_t TSlzxStreamDecoder::Refill(std::size_t Need) {
    std::size_t have = FInEnd - FInPos;
    if (FUnread == 0)
        return have;
    std::memmove(FBuf->In, FBuf->In + FInPos, have);
    FInPos = 0;
    FInEnd = have;
    while (FInEnd < Need && FUnread > 0) {
        const std::size_t ask = std::size_t(std::min<std::uint64_t>(InputSize - FInEnd, FUnread));
        const std::size_t got = std::min(FRead(FBuf->In + FInEnd, ask), ask);
        if (got == 0) {
            FUnread = 0; // the stream ended early
            break;
        }
        FInEnd += got;
        FUnread -= got;
        FDelivered += got;
    }
    return FInEnd;
}

void TSlzxStreamDecoder::Emit(std::size_t Count) {
    const std::size_t n = std::size_t(std::min<std::uint64_t>(Count, FLimit - FEmitted));
    if (n > 0)
        FWrite(FBuf->Window + FFlushFrom, n);
    FEmitted += n;
}

// At a token boundary, with FFlags as they stand after it.
void TSlzxStreamDecoder::Flush() {
    Emit(FOutPos - FFlushFrom);
    // FOutPos >= FlushAt > RingSize: the last RingSize bytes are all output.
    std::memmove(FBuf->Window, FBuf->Window + FOutPos - RingSize, RingSize);
    FOutPos = FFlushFrom = RingSize;
    TellRestart(FFlags);
}

void TSlzxStreamDecoder::TellRestart(unsigned Flags) const {
    if (!FOnRestart || !*FOnRestart || FTotal < RingSize)
        return;
    TSlzxRestart point;
    point.Packed = FDelivered - (FInEnd - FInPos);
    point.Produced = FTotal;
    const int marker = std::bit_width(Flags) - 1;
    point.FlagBits = std::uint8_t(Flags & ((1u << marker) - 1));
    point.Token = std::uint8_t(8 - marker);
    std::copy(FBuf->Window + FOutPos - RingSize, FBuf->Window + FOutPos, point.History.begin());
    (*FOnRestart)(point);
}

// Whole groups while T >= 2048, a group can pass neither the output limit
// nor the flush mark, decoding is not to stop yet, and the input holds a
// whole group.
void TSlzxStreamDecoder::DecodeFastGroups() {
    while (FTotal >= RingSize && FTotal + GroupOutput <= FLimit && FTotal < FStopAt &&
           Available(GroupInput) >= GroupInput) {
        const std::uint8_t* in = FBuf->In + FInPos;
        const std::uint8_t* const inLast = FBuf->In + FInEnd - GroupInput;
        std::uint8_t* const outStart = FBuf->Window + FOutPos;
        std::uint8_t* out = outStart;
        // Output may start a group up to here: below the flush mark and the
        // stop, and no group may end beyond the limit.
        const std::uint64_t byLimit = FLimit - GroupOutput - FTotal;
        std::uint8_t* const outEnd =
            outStart + std::size_t(std::min(
                           {std::uint64_t(FlushAt - FOutPos), byLimit + 1, FStopAt - FTotal}));
        while (in <= inLast && out < outEnd)
            DecodeGroupFast(in, out);
        FInPos = std::size_t(in - FBuf->In);
        FOutPos += std::size_t(out - outStart);
        FTotal += std::size_t(out - outStart);
        if (FOutPos >= FlushAt)
            Flush();
    }
}

std::uint64_t TSlzxStreamDecoder::Run() {
    for (;;) {
        if (FTotal >= FStopAt) {
            Emit(FOutPos - FFlushFrom);
            TellRestart(FFlags);
            return FEmitted;
        }
        if (FFlags == 1) {
            DecodeFastGroups();
            if (FTotal >= FStopAt)
                continue;
            if (Available(1) == 0)
                break;
            FFlags = FBuf->In[FInPos++] | 0x100u;
        }
        const bool isMatch = FFlags & 1;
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
        FFlags >>= 1;
        if (FOutPos >= FlushAt)
            Flush();
    }
    Emit(FOutPos - FFlushFrom);
    return FEmitted;
}

} // namespace

std::uint32_t SlzxMeasure(const TSlzxReadFn& Read, std::uint32_t PackedSize,
                          std::uint32_t UnpackedSize) {
    const auto in = std::make_unique_for_overwrite<std::uint8_t[]>(InputSize);
    std::size_t pos = 0, end = 0;
    std::uint64_t unread = PackedSize;
    // Makes Need bytes available unless the stream ends first.
    const auto available = [&](std::size_t Need) {
        if (end - pos >= Need || unread == 0)
            return end - pos >= Need;
        std::memmove(in.get(), in.get() + pos, end - pos);
        end -= pos;
        pos = 0;
        while (end < Need && unread > 0) {
            const std::size_t ask = std::size_t(std::min<std::uint64_t>(InputSize - end, unread));
            const std::size_t got = std::min(Read(in.get() + end, ask), ask);
            if (got == 0)
                unread = 0;
            end += got;
            unread -= got;
        }
        return end - pos >= Need;
    };
    // The same stops as decoding: after the limit is passed, before a flag
    // byte the stream does not hold, and at a token it cuts short.
    const std::uint64_t limit = UnpackedSize;
    std::uint64_t count = 0;
    while (count <= limit && available(1)) {
        unsigned flags = in[pos++];
        for (int token = 0; token < 8 && count <= limit; ++token, flags >>= 1) {
            const std::size_t need = flags & 1 ? 3 : 1;
            if (!available(need))
                return std::uint32_t(std::min(count, limit));
            count += need == 3 ? (in[pos + 1] >> 3) + 1u : 1u;
            pos += need;
        }
    }
    return std::uint32_t(std::min(count, limit));
}

std::uint32_t SlzxDecompressStream(const TSlzxReadFn& Read, std::uint32_t PackedSize,
                                   const TSlzxWriteFn& Write, std::uint32_t UnpackedSize) {
    TSlzxStreamDecoder decoder(Read, PackedSize, Write, UnpackedSize, UINT64_MAX, nullptr);
    return std::uint32_t(decoder.Run());
}

std::uint64_t SlzxDecompressFrom(const TSlzxRestart* From, const TSlzxReadFn& Read,
                                 std::uint32_t PackedSize, const TSlzxWriteFn& Write,
                                 std::uint32_t UnpackedSize, std::uint64_t StopAt,
                                 const TSlzxRestartFn& OnRestart) {
    TSlzxStreamDecoder decoder(Read, PackedSize, Write, UnpackedSize, StopAt, &OnRestart);
    if (From)
        decoder.StartAt(*From);
    return decoder.Run();
}
