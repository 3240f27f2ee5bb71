#include "SprLandings.h"

#include <vector>

namespace {

// Folders kept built: enough for the folders an archive's entries move
// between in a row, each at most a path's length.
constexpr std::size_t KeptFolders = 16;

} // namespace

TSprReader::TLandings::TLandings(const TSprReader& Reader, TArchivePath StripPrefix)
    : FReader(Reader), FStripPrefix(std::move(StripPrefix)) {}

std::uint32_t TSprReader::TLandings::BuiltDir(int Index) const {
    const std::uint32_t dir = FReader.EntryDir(Index);
    return dir != SprNoParent && FReader.DirPathLength(dir) >= FStripPrefix.Bytes().size()
               ? dir
               : SprNoParent;
}

const TSprReader::TLandings::TKept& TSprReader::TLandings::Built(std::uint32_t Dir) {
    if (const auto found = FIndex.find(Dir); found != FIndex.end()) {
        FKept.splice(FKept.begin(), FKept, found->second);
        return *found->second;
    }
    // Up to the nearest folder kept, or to the first whose path reaches past
    // the prefix.
    const std::uint64_t prefix = FStripPrefix.Bytes().size();
    std::vector<std::uint32_t> chain{Dir}; // bottom up
    const TKept* above = nullptr;
    for (std::uint32_t d = FReader.DirParent(Dir);
         d != SprNoParent && FReader.DirPathLength(d) >= prefix; d = FReader.DirParent(d)) {
        if (const auto found = FIndex.find(d); found != FIndex.end()) {
            above = &*found->second;
            break;
        }
        chain.push_back(d);
    }
    // Built top down; the few folders just above Dir are kept as well, so
    // that entries going up the tree again (a chain listed from its deepest
    // folder up) find theirs.
    TKept kept{Dir, {}, {}};
    const auto built = [&](std::uint32_t Folder, std::size_t Below) {
        if (Below > 0 && Below < KeptFolders)
            Keep({Folder, kept.Archive, kept.Path});
    };
    if (above) {
        kept.Archive = above->Archive;
        kept.Path = above->Path;
    } else {
        const std::uint32_t top = chain.back();
        chain.pop_back();
        kept.Archive = FReader.GetDirPath(top).Bytes();
        std::string_view rest = kept.Archive;
        if (rest.starts_with(FStripPrefix.Bytes()))
            rest.remove_prefix(prefix);
        kept.Path.Add(rest);
        built(top, chain.size());
    }
    for (std::size_t k = chain.size(); k-- > 0;) {
        const std::string_view name = FReader.PoolString(FReader.FDirs[chain[k]].NameIndex());
        kept.Archive += name;
        kept.Archive += '\\';
        kept.Path.Add(name);
        built(chain[k], k);
    }
    Keep(std::move(kept));
    return FKept.front();
}

void TSprReader::TLandings::Keep(TKept Kept) {
    const std::uint32_t dir = Kept.Dir;
    FKept.push_front(std::move(Kept));
    FIndex[dir] = FKept.begin();
    if (FKept.size() > KeptFolders) {
        FIndex.erase(FKept.back().Dir);
        FKept.pop_back();
    }
}

TSprLanding TSprReader::TLandings::Of(int Index) {
    switch (FReader.CheckPath(Index).Damage) {
    case TSprDamage::RecordMissing:
        return {{}, TSprSkipReason::RecordMissing};
    case TSprDamage::PathTooLong:
        return {{}, TSprSkipReason::PathTooLong};
    default:
        break;
    }
    std::optional<TDiskName> relative;
    if (const std::uint32_t dir = BuiltDir(Index); dir != SprNoParent) {
        std::string name(FReader.EntryName(Index));
        name += FReader.EntrySuffix(Index);
        relative = Built(dir).Path.File(name);
    } else {
        // The prefix reaches into the entry's own name, or there is no folder.
        const TArchivePath path = FReader.GetFilePath(Index);
        std::string_view rest = path.Bytes();
        if (rest.starts_with(FStripPrefix.Bytes()))
            rest.remove_prefix(FStripPrefix.Bytes().size());
        relative = EntryPathToDisk(TArchivePath(rest));
    }
    if (!relative)
        return {{}, TSprSkipReason::NoFileInFolder};
    return {std::move(*relative), std::nullopt};
}

TSprLanding TSprReader::TLandings::OfFolder(std::uint32_t Dir) {
    if (FReader.DirPathTooLong(Dir))
        return {{}, TSprSkipReason::PathTooLong};
    const std::uint64_t length = FReader.DirPathLength(Dir);
    // A path as long as the prefix is the prefix's own folder, or another.
    if (length <= FStripPrefix.Bytes().size())
        return {{}, TSprSkipReason::NoFileInFolder};
    if (!FStripPrefix.Empty() && !FReader.GetDirPath(Dir).StartsWith(FStripPrefix))
        return {{}, TSprSkipReason::NoFileInFolder};
    std::optional<TDiskName> relative =
        Built(Dir).Path.Folder(FReader.PoolString(FReader.FDirs[Dir].NameIndex()));
    if (!relative)
        return {{}, TSprSkipReason::NoFileInFolder};
    return {std::move(*relative), std::nullopt};
}

TArchivePath TSprReader::TLandings::Shown(int Index) {
    const std::uint32_t dir = BuiltDir(Index);
    // What is too long is shown shortened, which is bounded anyway.
    if (dir == SprNoParent || FReader.RecordMissing(Index) || FReader.PathTooLong(Index))
        return FReader.DisplayPath(Index);
    std::string path = Built(dir).Archive;
    path += FReader.EntryName(Index);
    path += FReader.EntrySuffix(Index);
    return TArchivePath(std::move(path));
}
