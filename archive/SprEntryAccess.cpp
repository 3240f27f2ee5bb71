#include "SprEntryAccess.h"

#include "SprFormat.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint64_t RestartSpacing = 64 * 1024;
constexpr std::uint64_t HistorySize = std::tuple_size_v<decltype(TSlzxRestart::History)>;
// What one kept point costs: the point, its shared control block, its node in
// the entry's map and in the use list.
constexpr std::size_t PointBytes = sizeof(TSlzxRestart) + 160;

} // namespace

ESprEntryDamaged::ESprEntryDamaged(const TSprEntryCheck& Check)
    : std::runtime_error(Check.Reason), FCheck(Check) {}

// Points come from a pool of blocks of their size (with the shared count
// beside each), in chunks of a few hundred: larger chunks would hold memory
// that no point uses, smaller ones ask PointMemory too often.
TSprEntryAccess::TSprEntryAccess(const TSprReader& Reader, std::size_t CacheBytes,
                                 std::pmr::memory_resource* PointMemory)
    : FReader(Reader), FCacheBytes(CacheBytes),
      FPointMemory(std::pmr::pool_options{256, sizeof(TSlzxRestart) + 64}, PointMemory),
      FAhead([this](int Index, std::uint64_t From, const TSlzxWriteFn& Write) {
          const TJudgement judged = Judge(Index);
          if (judged.Known)
              Decode(Index, judged, From, FReader.FileRecord(Index).UnpackedSize(), Write);
      }) {}

std::size_t TSprEntryAccess::CachedBytes() const {
    std::lock_guard lock(FLock);
    return FBytes;
}

std::size_t TSprEntryAccess::Read(int Index, std::uint64_t Offset, void* Buffer,
                                  std::size_t Count) {
    const TSprFileRecord& file = FReader.FileRecord(Index);
    if (Count == 0 || Offset >= file.UnpackedSize())
        return 0;
    auto* out = static_cast<std::uint8_t*>(Buffer);
    return file.IsStored() ? ReadStored(Index, Offset, out, Count)
                           : ReadPacked(Index, Offset, out, Count);
}

std::size_t TSprEntryAccess::ReadStored(int Index, std::uint64_t Offset, std::uint8_t* Buffer,
                                        std::size_t Count) {
    const TSprFileRecord& file = FReader.FileRecord(Index);
    const std::uint64_t archive = FReader.ArchiveSize();
    const std::uint64_t held =
        archive > file.DataOffset()
            ? std::min<std::uint64_t>(file.UnpackedSize(), archive - file.DataOffset())
            : 0;
    // The file may also have shrunk since it was opened: then too the read
    // gives what is there.
    const std::size_t got =
        Offset < held
            ? FReader.ReadArchiveAt(file.DataOffset() + Offset, Buffer,
                                    std::size_t(std::min<std::uint64_t>(Count, held - Offset)))
            : 0;
    if (got == 0)
        throw ESprEntryDamaged(StoredPastEndDamage());
    return got;
}

TSprEntryAccess::TJudgement TSprEntryAccess::Judge(int Index) const {
    const TSprFileRecord& file = FReader.FileRecord(Index);
    TJudgement judged;
    judged.PackedSize = file.PackedSize();
    // Bytes past the archive's end read as zeros.
    char signature[5] = {};
    FReader.ReadArchiveAt(file.MethodOffset(), signature, 4);
    const TSprMethod method = PackedMethod(signature);
    if (method.Kind != TSprMethodKind::Slzx) {
        judged.Known = false;
        judged.Damage = UnknownMethodDamage(method);
        return judged;
    }
    // Only the part of the stream that the archive holds is decoded.
    const std::uint64_t streamStart = std::uint64_t(file.DataOffset()) + 4;
    const std::uint64_t archive = FReader.ArchiveSize();
    if (streamStart + file.PackedSize() > archive) {
        judged.PackedSize = std::uint32_t(archive > streamStart ? archive - streamStart : 0);
        judged.Damage = PackedPastEndDamage();
    }
    return judged;
}

std::size_t TSprEntryAccess::ReadPacked(int Index, std::uint64_t Offset, std::uint8_t* Buffer,
                                        std::size_t Count) {
    const std::uint64_t size = FReader.FileRecord(Index).UnpackedSize();
    const std::size_t wanted = std::size_t(std::min<std::uint64_t>(Count, size - Offset));
    const std::size_t ahead = FAhead.Read(Index, Offset, Buffer, wanted);
    if (ahead == wanted)
        return ahead;
    try {
        return ahead + DecodePacked(Index, Offset + ahead, Buffer + ahead, wanted - ahead);
    } catch (const ESprEntryDamaged&) {
        if (ahead == 0)
            throw;
        return ahead;
    }
}

// Damage is judged anew by every read rather than kept: what is kept stays
// bounded by the restart points, and a read where a stream ended early
// decodes at most from the last point before it.
std::size_t TSprEntryAccess::DecodePacked(int Index, std::uint64_t Offset, std::uint8_t* Buffer,
                                          std::size_t Count) {
    const TSprFileRecord& file = FReader.FileRecord(Index);
    const TJudgement judged = Judge(Index);
    if (!judged.Known)
        throw ESprEntryDamaged(judged.Damage);
    const std::uint64_t end = Offset + Count;
    std::uint64_t reached = 0;
    {
        // Reads of one entry decode one after the other: a reader reading
        // ahead asks for the next piece while the one before is decoded, and
        // would otherwise decode that one again from the point before it.
        const std::lock_guard decoding(FDecoding[std::size_t(Index) % std::size(FDecoding)]);
        std::uint64_t at = Offset;
        reached =
            Decode(Index, judged, Offset, end, [&](const std::uint8_t* Data, std::size_t Size) {
                if (at < end)
                    std::memcpy(Buffer + (at - Offset), Data,
                                std::size_t(std::min<std::uint64_t>(Size, end - at)));
                at += Size;
            });
    }
    if (reached >= end) {
        FAhead.Note(Index, Offset, Count);
        return Count;
    }
    // The stream ended early: the entry gives no more than this.
    if (reached <= Offset)
        throw ESprEntryDamaged(judged.Damage.Damaged()
                                   ? judged.Damage
                                   : StreamTooShortDamage(reached, file.UnpackedSize()));
    return std::size_t(reached - Offset);
}

std::uint64_t TSprEntryAccess::Decode(int Index, const TJudgement& Judged, std::uint64_t From,
                                      std::uint64_t StopAt, const TSlzxWriteFn& Write) {
    const TSprFileRecord& file = FReader.FileRecord(Index);
    const TPoint point = Nearest(Index, From);
    // What the point's history holds already.
    if (point && point->Produced > From) {
        const std::uint64_t to = std::min(point->Produced, StopAt);
        Write(point->History.data() + (From - (point->Produced - HistorySize)),
              std::size_t(to - From));
        if (to == StopAt)
            return to;
    }
    std::uint64_t packedAt = point ? point->Packed : 0;
    const std::uint64_t streamStart = std::uint64_t(file.DataOffset()) + 4;
    const auto read = [&](std::uint8_t* Into, std::size_t Want) {
        const std::size_t got = FReader.ReadArchiveAt(streamStart + packedAt, Into, Want);
        packedAt += got;
        return got;
    };
    // The output before From was given from the point's history, or is
    // not wanted.
    std::uint64_t at = point ? point->Produced : 0;
    const auto write = [&](const std::uint8_t* Data, std::size_t Size) {
        if (at + Size > From) {
            const std::size_t skip = std::size_t(From > at ? From - at : 0);
            Write(Data + skip, Size - skip);
        }
        at += Size;
    };
    const TSlzxRestartFn keep = [&](const TSlzxRestart& Point) {
        if (Point.Produced < file.UnpackedSize())
            Keep(Index, Point, Point.Produced >= StopAt);
    };
    return SlzxDecompressFrom(point.get(), read, Judged.PackedSize, write, file.UnpackedSize(),
                              StopAt, keep);
}

TSprEntryAccess::TPoint TSprEntryAccess::Nearest(int Index, std::uint64_t Offset) {
    std::lock_guard lock(FLock);
    const auto found = FEntries.find(Index);
    if (found == FEntries.end())
        return nullptr;
    auto& points = found->second.Points;
    auto it = points.upper_bound(Offset + HistorySize);
    if (it == points.begin())
        return nullptr;
    --it;
    FUse.splice(FUse.begin(), FUse, it->second.Use);
    return it->second.Point;
}

std::size_t TSprEntryAccess::PointsInSlot(const TEntry& State, std::uint64_t Slot) const {
    std::size_t count = 0;
    for (auto it = State.Points.lower_bound(Slot * RestartSpacing);
         it != State.Points.end() && it->first < (Slot + 1) * RestartSpacing; ++it)
        ++count;
    return count;
}

void TSprEntryAccess::Keep(int Index, const TSlzxRestart& Point, bool Stop) {
    const std::uint64_t slot = Point.Produced / RestartSpacing;
    std::lock_guard lock(FLock);
    TEntry& state = FEntries[Index];
    // One point per 64 KiB, and one where the last read stopped, so that
    // reading on from there decodes nothing twice.
    if (state.Points.contains(Point.Produced) || (!Stop && PointsInSlot(state, slot) > 0))
        return;
    FUse.emplace_front(Index, Point.Produced);
    state.Points.emplace(
        Point.Produced,
        TCached{std::allocate_shared<const TSlzxRestart>(
                    std::pmr::polymorphic_allocator<TSlzxRestart>(&FPointMemory), Point),
                FUse.begin()});
    FBytes += PointBytes;
    if (Stop) {
        // The last stop stays as a point of its own slot when it is the only
        // one there. The new point keeps the entry from being dropped whole.
        const std::uint64_t tail = std::exchange(state.Tail, Point.Produced);
        if (tail != 0 &&
            (tail / RestartSpacing == slot || PointsInSlot(state, tail / RestartSpacing) > 1))
            Drop({Index, tail});
    }
    // Dropping may take the entry with it: state is not used after this.
    while (FBytes > FCacheBytes && !FUse.empty())
        Drop(FUse.back());
}

void TSprEntryAccess::Drop(TKey Key) {
    const auto found = FEntries.find(Key.first);
    if (found == FEntries.end())
        return;
    TEntry& state = found->second;
    const auto it = state.Points.find(Key.second);
    if (it == state.Points.end())
        return;
    FUse.erase(it->second.Use);
    state.Points.erase(it);
    FBytes -= PointBytes;
    if (state.Tail == Key.second)
        state.Tail = 0;
    if (state.Points.empty())
        FEntries.erase(found);
}
