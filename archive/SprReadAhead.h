// Reading ahead in a packed entry for a reader that goes through it from its
// start to its end (a viewer, cp or grep on a mounted archive): a thread of
// its own decodes the next megabytes while the reader's side copies the
// last ones, so that the two run on two cores instead of one after the other.
#pragma once

#include "Slzx.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class TSprReadAhead {
  public:
    // Decodes entry Index from offset From on to its end, giving Write the
    // output piece by piece; it stops early where Write throws.
    using TDecodeFn = std::function<void(int Index, std::uint64_t From, const TSlzxWriteFn& Write)>;

    explicit TSprReadAhead(TDecodeFn Decode);
    // Stops the threads that still decode.
    ~TSprReadAhead();
    TSprReadAhead(const TSprReadAhead&) = delete;
    TSprReadAhead& operator=(const TSprReadAhead&) = delete;

    // Copies the bytes from Offset on that reading ahead holds or is about to
    // decode, up to Count, and returns how many: 0 when no reading ahead of
    // the entry is near Offset, fewer than Count where it stopped (at the
    // entry's end, or where the entry cannot be decoded further).
    std::size_t Read(int Index, std::uint64_t Offset, std::uint8_t* Buffer, std::size_t Count);

    // Tells of a read of Count bytes at Offset that Read did not give: a read
    // that goes on where the one before it ended starts reading ahead from
    // its end.
    void Note(int Index, std::uint64_t Offset, std::size_t Count);

  private:
    struct TStream;
    void Run(TStream& Stream);
    // Stops Stream's thread and waits for it; not under FLock.
    void Stop(const std::shared_ptr<TStream>& Stream);

    const TDecodeFn FDecode;
    std::mutex FLock;
    // Readers wait for a stream to decode more or end; decoding waits for
    // its readers to move on.
    std::condition_variable FDecoded;
    std::condition_variable FRoomMade;
    // Two readers going through two entries at once each keep theirs.
    std::shared_ptr<TStream> FStreams[2];
    std::uint64_t FClock = 0;
    // Where the last reads that it did not give ended, one slot per entry,
    // so that readers taking turns are each seen going on.
    struct TLastRead {
        int Index = -1;
        std::uint64_t End = 0;
        std::uint64_t Used = 0;
    };
    TLastRead FLastReads[4];
};
