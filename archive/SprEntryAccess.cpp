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

TSprEntryAccess::TSprEntryAccess(const TSprReader& Reader, std::size_t CacheBytes)
    : FReader(Reader), FCacheBytes(CacheBytes) {}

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

// Damage is judged anew by every read rather than kept: what is kept stays
// bounded by the restart points, and a read where a stream ended early
// decodes at most from the last point before it.
std::size_t TSprEntryAccess::ReadPacked(int Index, std::uint64_t Offset, std::uint8_t* Buffer,
                                        std::size_t Count) {
    const TSprFileRecord& file = FReader.FileRecord(Index);
    const TJudgement judged = Judge(Index);
    if (!judged.Known)
        throw ESprEntryDamaged(judged.Damage);
    const std::uint64_t end = std::min<std::uint64_t>(Offset + Count, file.UnpackedSize());
    // Reads of one entry decode one after the other: a reader reading ahead
    // asks for the next piece while the one before is decoded, and would
    // otherwise decode that one again from the point before it.
    const std::lock_guard decoding(FDecoding[std::size_t(Index) % std::size(FDecoding)]);
    const TPoint from = Nearest(Index, Offset);

    // What the point's history holds already.
    std::uint64_t done = Offset;
    if (from && from->Produced > Offset) {
        const std::uint64_t to = std::min(from->Produced, end);
        std::memcpy(Buffer, from->History.data() + (Offset - (from->Produced - HistorySize)),
                    std::size_t(to - Offset));
        done = to;
    }
    if (done == end)
        return std::size_t(end - Offset);

    std::uint64_t packedAt = from ? from->Packed : 0;
    const std::uint64_t streamStart = std::uint64_t(file.DataOffset()) + 4;
    const auto read = [&](std::uint8_t* Into, std::size_t Want) {
        const std::size_t got = FReader.ReadArchiveAt(streamStart + packedAt, Into, Want);
        packedAt += got;
        return got;
    };
    std::uint64_t at = from ? from->Produced : 0; // where the next piece lies in the entry
    const auto write = [&](const std::uint8_t* Data, std::size_t Size) {
        const std::uint64_t first = std::max(at, done), last = std::min(at + Size, end);
        if (first < last)
            std::memcpy(Buffer + (first - Offset), Data + (first - at), std::size_t(last - first));
        at += Size;
    };
    const TSlzxRestartFn keep = [&](const TSlzxRestart& Point) {
        if (Point.Produced < file.UnpackedSize())
            Keep(Index, Point, Point.Produced >= end);
    };
    const std::uint64_t reached = SlzxDecompressFrom(from.get(), read, judged.PackedSize, write,
                                                     file.UnpackedSize(), end, keep);
    if (reached >= end)
        return std::size_t(end - Offset);
    // The stream ended early: the entry gives no more than this.
    if (reached <= Offset)
        throw ESprEntryDamaged(judged.Damage.Damaged()
                                   ? judged.Damage
                                   : StreamTooShortDamage(reached, file.UnpackedSize()));
    return std::size_t(reached - Offset);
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
    state.Points.emplace(Point.Produced,
                         TCached{std::make_shared<const TSlzxRestart>(Point), FUse.begin()});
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
