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

struct TStopped {};

} // namespace

// The window is a ring: the byte at offset X lies at X mod WindowSize, and the
// ring holds the WindowSize bytes before End (no fewer than from From on).
struct TSprReadAhead::TStream {
    int Index = 0;
    std::uint64_t From = 0;
    std::uint64_t End = 0;
    // Decoding may run up to Floor + WindowSize; readers are past Floor.
    std::uint64_t Floor = 0;
    bool Done = false;
    bool Stopping = false;
    std::uint64_t Used = 0;
    std::vector<std::uint8_t> Window = std::vector<std::uint8_t>(WindowSize);
    std::thread Thread;

    std::uint64_t HeldFrom() const {
        return std::max(From, End > WindowSize ? End - WindowSize : 0);
    }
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
        if (candidate && candidate->Index == Index && Offset >= candidate->HeldFrom() &&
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
            FMoved.notify_all();
        }
        FMoved.wait(lock, [&] { return stream->End > at || stream->Done; });
        // Another reader far ahead may have let the ring move past this one.
        if (stream->End <= at || at < stream->HeldFrom())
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
    FMoved.notify_all();
    if (Stream->Thread.joinable())
        Stream->Thread.join();
}

void TSprReadAhead::Run(TStream& Stream) {
    try {
        FDecode(Stream.Index, Stream.From, [&](const std::uint8_t* Data, std::size_t Size) {
            std::unique_lock lock(FLock);
            FMoved.wait(lock, [&] {
                return Stream.Stopping || Stream.End + Size <= Stream.Floor + WindowSize;
            });
            if (Stream.Stopping)
                throw TStopped{};
            Stream.Ring(Stream.End, Size, [&](std::uint8_t* Ring, std::size_t Done, std::size_t N) {
                std::memcpy(Ring, Data + Done, N);
            });
            Stream.End += Size;
            FMoved.notify_all();
        });
    } catch (...) {
        // Stopped, or the entry cannot be decoded further: reads from End on
        // go the usual way, which tells why.
    }
    const std::lock_guard lock(FLock);
    Stream.Done = true;
    FMoved.notify_all();
}
