#include "SprReadAhead.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace {

// How far decoding runs ahead of the reader, and how much of what lies behind
// it stays: the kernel's read-ahead may ask for two pieces at once, on two
// threads, and the later one may come first.
constexpr std::uint64_t WindowSize = 4u << 20;
constexpr std::uint64_t Behind = 1u << 20;
// Waking a thread costs a system call and often a switch: a reader waits for
// all it asked for (or what decoding can get ahead of it), and decoding waits
// for room for this much more than its next piece.
constexpr std::uint64_t RoomWaitedFor = 1u << 20;
// How far past a reader decoding can always get.
constexpr std::uint64_t Reach = WindowSize - Behind - SlzxStreamMaxPiece;
constexpr std::uint64_t NoOne = ~std::uint64_t(0);

struct TStopped {};

} // namespace

// The window is a ring: the byte at offset X lies at X mod WindowSize. It
// holds the bytes from Floor to End; decoding writes only over bytes before
// Floor, which readers no longer read, so it copies without the lock, and
// readers copy under it, while Floor stays.
struct TSprReadAhead::TStream {
    int Index = 0;
    std::uint64_t From = 0;
    std::uint64_t End = 0;
    // Decoding may run up to Floor + WindowSize; readers read from Floor on.
    std::uint64_t Floor = 0;
    bool Done = false;
    bool Stopping = false;
    // The End that a waiting reader waits for, and the Floor that decoding
    // waits for; NoOne when none waits.
    std::uint64_t WakeReadersAt = NoOne;
    std::uint64_t WakeDecoderAt = NoOne;
    std::uint64_t Used = 0;
    std::vector<std::uint8_t> Window = std::vector<std::uint8_t>(WindowSize);
    std::thread Thread;

    // Copies Count bytes at Offset into or out of the ring.
    template <typename TCopy> void Ring(std::uint64_t Offset, std::size_t Count, TCopy Copy) {
        std::size_t done = 0;
        while (done < Count) {
            const std::size_t at = std::size_t((Offset + done) % WindowSize);
            const std::size_t n = std::min(Count - done, std::size_t(WindowSize) - at);
            Copy(Window.data() + at, done, n);
            done += n;
        }
    }
};

TSprReadAhead::TSprReadAhead(TDecodeFn Decode) : FDecode(std::move(Decode)) {}

TSprReadAhead::~TSprReadAhead() {
    for (auto& stream : FStreams) {
        std::shared_ptr<TStream> taken;
        {
            const std::lock_guard lock(FLock);
            taken = std::move(stream);
        }
        Stop(taken);
    }
}

std::size_t TSprReadAhead::Read(int Index, std::uint64_t Offset, std::uint8_t* Buffer,
                                std::size_t Count) {
    std::unique_lock lock(FLock);
    std::shared_ptr<TStream> stream;
    for (const auto& candidate : FStreams)
        if (candidate && candidate->Index == Index && Offset >= candidate->Floor &&
            (Offset < candidate->End ||
             (!candidate->Done && Offset < candidate->Floor + WindowSize)))
            stream = candidate;
    if (!stream)
        return 0;
    stream->Used = ++FClock;
    std::size_t done = 0;
    while (done < Count) {
        const std::uint64_t at = Offset + done;
        if (at > Behind && at - Behind > stream->Floor) {
            stream->Floor = at - Behind;
            if (stream->Floor >= stream->WakeDecoderAt) {
                stream->WakeDecoderAt = NoOne;
                FRoomMade.notify_all();
            }
        }
        const std::uint64_t target = std::min(Offset + Count, at + Reach);
        while (stream->End < target && !stream->Done) {
            stream->WakeReadersAt = std::min(stream->WakeReadersAt, target);
            FDecoded.wait(lock);
        }
        // Another reader far ahead may have let the ring move past this one.
        if (stream->End <= at || at < stream->Floor)
            break;
        const std::size_t n = std::size_t(std::min<std::uint64_t>(Count - done, stream->End - at));
        stream->Ring(at, n, [&](std::uint8_t* Ring, std::size_t Done, std::size_t N) {
            std::memcpy(Buffer + done + Done, Ring, N);
        });
        done += n;
    }
    return done;
}

void TSprReadAhead::Note(int Index, std::uint64_t Offset, std::size_t Count) {
    std::shared_ptr<TStream> replaced;
    {
        const std::lock_guard lock(FLock);
        TLastRead* last = &FLastReads[0];
        for (TLastRead& read : FLastReads) {
            if (read.Index == Index) {
                last = &read;
                break;
            }
            if (read.Used < last->Used)
                last = &read;
        }
        const bool onward = last->Index == Index && last->End == Offset;
        *last = {Index, Offset + Count, ++FClock};
        if (!onward || Count == 0)
            return;
        // The entry's own stream when it has one (it did not serve this read,
        // so it is elsewhere), else a free one, else the one used least
        // recently.
        auto* slot = &FStreams[0];
        for (auto& stream : FStreams) {
            if (stream && stream->Index == Index) {
                slot = &stream;
                break;
            }
            if (!stream || (*slot && stream->Used < (*slot)->Used))
                slot = &stream;
        }
        auto started = std::make_shared<TStream>();
        started->Index = Index;
        started->From = started->End = started->Floor = Offset + Count;
        started->Used = ++FClock;
        replaced = std::exchange(*slot, started);
        started->Thread = std::thread([this, started] { Run(*started); });
    }
    Stop(replaced);
}

void TSprReadAhead::Stop(const std::shared_ptr<TStream>& Stream) {
    if (!Stream)
        return;
    {
        const std::lock_guard lock(FLock);
        Stream->Stopping = true;
    }
    FRoomMade.notify_all();
    FDecoded.notify_all();
    if (Stream->Thread.joinable())
        Stream->Thread.join();
}

void TSprReadAhead::Run(TStream& Stream) {
    try {
        FDecode(Stream.Index, Stream.From, [&](const std::uint8_t* Data, std::size_t Size) {
            std::unique_lock lock(FLock);
            while (!Stream.Stopping && Stream.End + Size > Stream.Floor + WindowSize) {
                Stream.WakeDecoderAt = Stream.End + Size + RoomWaitedFor - WindowSize;
                FRoomMade.wait(lock);
            }
            if (Stream.Stopping)
                throw TStopped{};
            // Only this thread moves End.
            const std::uint64_t at = Stream.End;
            lock.unlock();
            Stream.Ring(at, Size, [&](std::uint8_t* Ring, std::size_t Done, std::size_t N) {
                std::memcpy(Ring, Data + Done, N);
            });
            lock.lock();
            Stream.End = at + Size;
            if (Stream.End >= Stream.WakeReadersAt) {
                Stream.WakeReadersAt = NoOne;
                FDecoded.notify_all();
            }
        });
    } catch (...) {
        // Stopped, or the entry cannot be decoded further: reads from End on
        // go the usual way, which tells why.
    }
    const std::lock_guard lock(FLock);
    Stream.Done = true;
    FDecoded.notify_all();
}
