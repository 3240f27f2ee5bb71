// Reads of any piece of an entry's content at any offset, for programs that
// seek in a file (a mounted archive): packed entries restart from the nearest
// restart point instead of being unpacked from their start each time.
#pragma once

#include "Slzx.h"
#include "SprReadAhead.h"
#include "SprReader.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <utility>

// A read at an offset that a damaged entry cannot give: its packed stream
// ended early or lies partly past the archive's end, its method is unknown,
// or its stored data run past the archive's end. Check says which and why.
class ESprEntryDamaged : public std::runtime_error {
  public:
    explicit ESprEntryDamaged(const TSprEntryCheck& Check);
    const TSprEntryCheck& Check() const { return FCheck; }

  private:
    TSprEntryCheck FCheck;
};

// Enough for the restart points of 1.3 GiB of content of packed entries.
inline constexpr std::size_t SprAccessDefaultCache = 48u << 20;

// Reads entries of an open reader, from several threads at once: every read
// of the archive is positioned (no shared read-ahead), and the cache of
// restart points is locked only to look up and to store, never while
// decoding. The reader stays open and unchanged while this lives.
//
// A packed entry's restart points are taken every 64 KiB of output while it
// is decoded the first time, and where each read stopped; they are kept,
// least recently used dropped first, in at most CacheBytes. A reader that goes
// on where its last read ended is read ahead for (TSprReadAhead).
class TSprEntryAccess {
  public:
    // Restart points take their memory from PointMemory, in blocks that are
    // used again once their points are dropped.
    explicit TSprEntryAccess(
        const TSprReader& Reader, std::size_t CacheBytes = SprAccessDefaultCache,
        std::pmr::memory_resource* PointMemory = std::pmr::get_default_resource());
    TSprEntryAccess(const TSprEntryAccess&) = delete;
    TSprEntryAccess& operator=(const TSprEntryAccess&) = delete;

    // Copies up to Count bytes of the entry's content from Offset on into
    // Buffer and returns how many: fewer only at the end of the content or,
    // for a damaged entry, at the end of what can be read of it; 0 at or
    // past the end. A read that starts where a damaged entry gives nothing
    // more raises ESprEntryDamaged; a failing read of the archive EReadError.
    std::size_t Read(int Index, std::uint64_t Offset, void* Buffer, std::size_t Count);

    // The memory that restart points take now, in bytes.
    std::size_t CachedBytes() const;

  private:
    using TPoint = std::shared_ptr<const TSlzxRestart>;
    using TKey = std::pair<int, std::uint64_t>; // entry, restart point's output count
    struct TCached {
        TPoint Point;
        std::list<TKey>::iterator Use;
    };
    // The kept restart points of a packed entry; there is none without.
    struct TEntry {
        std::map<std::uint64_t, TCached> Points; // by output count
        std::uint64_t Tail = 0;                  // the point where the last read stopped, if any
    };
    // A packed entry's method and the part of its stream that the archive holds.
    struct TJudgement {
        bool Known = true;
        std::uint32_t PackedSize = 0;
        TSprEntryCheck Damage;
    };

    std::size_t ReadStored(int Index, std::uint64_t Offset, std::uint8_t* Buffer,
                           std::size_t Count);
    std::size_t ReadPacked(int Index, std::uint64_t Offset, std::uint8_t* Buffer,
                           std::size_t Count);
    // ReadPacked for what reading ahead did not give.
    std::size_t DecodePacked(int Index, std::uint64_t Offset, std::uint8_t* Buffer,
                             std::size_t Count);
    // Decodes from the restart point nearest before From and gives Write the
    // output from From on, up to the first token boundary at or after StopAt;
    // returns the output count reached.
    std::uint64_t Decode(int Index, const TJudgement& Judged, std::uint64_t From,
                         std::uint64_t StopAt, const TSlzxWriteFn& Write);
    TJudgement Judge(int Index) const;
    // The restart point to go on from for a read at Offset: the one with the
    // largest output count whose history still holds Offset, or none.
    TPoint Nearest(int Index, std::uint64_t Offset);
    // Keeps a restart point that decoding told of; Stop for the one where a
    // read stopped.
    void Keep(int Index, const TSlzxRestart& Point, bool Stop);
    // Under FLock. Key by value: it may be the use list's own element.
    void Drop(TKey Key);
    std::size_t PointsInSlot(const TEntry& State, std::uint64_t Slot) const;

    const TSprReader& FReader;
    const std::size_t FCacheBytes;
    // Before the points that it holds, so that it outlives them.
    std::pmr::synchronized_pool_resource FPointMemory;
    mutable std::mutex FLock;
    // Held while an entry is decoded, by entry index.
    std::mutex FDecoding[64];
    std::unordered_map<int, TEntry> FEntries;
    std::list<TKey> FUse; // most recently used first
    std::size_t FBytes = 0;
    // Last: its threads decode through this object until it stops them.
    TSprReadAhead FAhead;
};
