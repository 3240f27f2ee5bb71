// The folders of an archive: their parent links, the figures that judge a
// path without composing it, and the paths composed or shortened for people.
#include "Cp1252.h"
#include "SprReader.h"

#include <algorithm>
#include <unordered_map>

namespace {

std::string Number(std::uint64_t Value) {
    return std::to_string(Value);
}

constexpr std::uint32_t PartTooLong = 0x80000000;
constexpr std::uint32_t LengthMask = PartTooLong - 1;

// Folder paths kept composed up to this size, and an eighth of the archive.
constexpr std::uint64_t DirPathBudget = 16u << 20;

// A shortened path shows each component cut to a few dozen bytes, and of a
// deep chain the top and the bottom folders only; "…" marks each cut.
constexpr std::size_t ShownPart = 40, ShownTop = 2, ShownBottom = 3;
constexpr char Ellipsis = '\x85';

void AppendShown(std::string& Out, std::string_view Part) {
    if (Part.size() <= ShownPart) {
        Out += Part;
    } else {
        Out += Part.substr(0, ShownPart - 1);
        Out += Ellipsis;
    }
}

TSprReader::TRuns RunsOf(std::string_view Text) {
    TSprReader::TRuns runs;
    std::uint32_t run = 0;
    bool separated = false;
    for (const char c : Text) {
        if (c == '\\' || c == '/') {
            if (!separated)
                runs.Leading = run;
            separated = true;
            run = 0;
        } else {
            runs.Longest = std::max(runs.Longest, ++run);
        }
    }
    if (!separated)
        runs.Leading = run;
    runs.Trailing = run;
    return runs;
}

} // namespace

TSprReader::TRuns TSprReader::StringRuns(std::uint32_t Index, std::string_view Text) const {
    if (Text.size() <= SprMaxPartLength)
        return RunsOf(Text);
    const auto found = FLongStrings.find(Index);
    return found != FLongStrings.end() ? found->second : RunsOf(Text);
}

// The names and suffixes of entries that are longer than a path component
// may be are scanned once, however many entries share them.
void TSprReader::IndexLongNames() {
    for (std::size_t i = 0; i < FFiles.size(); ++i)
        for (const std::uint32_t index : {FFiles[i].NameIndex(), FFiles[i].SuffixIndex()})
            if (index < FNamesHeld &&
                ReadLE16(FPool.data() + std::size_t(index) * 2) > SprMaxPartLength &&
                !FLongStrings.contains(index))
                FLongStrings.emplace(index, RunsOf(PoolString(index)));
}

// Resolves every directory's parent once, written into its record. A parent
// index past the table ends the walk like the no-parent value; a parent chain
// that comes back to a directory is cut where the walk would meet a directory
// a second time, so every walk ends. Each folder's figures follow from its
// parent's, parents first. Then, unless the paths would take too much memory,
// all directory paths are composed once, parents first.
void TSprReader::IndexDirectories() {
    const std::uint32_t count = DirCount();
    enum : std::uint8_t { New, OnStack, Done, Composed };
    std::vector<std::uint8_t> state(count, New);
    FFolders.assign(count, {});
    std::uint32_t missingParents = 0, loops = 0, missingNames = 0;
    // Folders may share one long name: each is scanned once.
    std::unordered_map<std::uint32_t, bool> longNames;
    const auto partTooLong = [&](std::uint32_t NameIndex) {
        const std::string_view name = PoolString(NameIndex);
        if (name.size() <= SprMaxPartLength)
            return false;
        const auto [found, added] = longNames.try_emplace(NameIndex, false);
        if (added)
            found->second = StringRuns(NameIndex, name).Longest > SprMaxPartLength;
        return found->second;
    };
    std::vector<std::uint32_t> stack;
    std::uint64_t total = 0;

    for (std::uint32_t start = 0; start < count; ++start) {
        if (state[start] != New)
            continue;
        std::uint32_t d = start;
        while (d < count && state[d] == New) {
            state[d] = OnStack;
            stack.push_back(d);
            d = FDirs[d].ParentIndex();
        }
        std::uint32_t parent = SprNoParent;
        if (d < count && state[d] == Done)
            parent = d;
        else if (d < count)
            ++loops;
        else if (d != SprNoParent)
            ++missingParents;
        // Otherwise the walk ran off the table, reached the no-parent value
        // or met its own stack: the last directory on the stack is a top one.
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            const std::uint32_t dir = *it;
            FDirs[dir].SetParentIndex(parent);
            const std::uint32_t nameIndex = FDirs[dir].NameIndex();
            if (nameIndex >= FNameCount)
                ++missingNames;
            TFolderFigures& figures = FFolders[dir];
            const TFolderFigures* above = parent == SprNoParent ? nullptr : &FFolders[parent];
            const std::uint64_t length =
                (above ? above->PathLength & LengthMask : 0) + PoolString(nameIndex).size() + 1;
            figures.PathLength = std::uint32_t(std::min<std::uint64_t>(length, LengthMask));
            if ((above && (above->PathLength & PartTooLong)) || partTooLong(nameIndex))
                figures.PathLength |= PartTooLong;
            figures.Anchor =
                !above || FDirs[parent].ParentIndex() == SprNoParent ? dir : above->Anchor;
            total += figures.PathLength & LengthMask;
            state[dir] = Done;
            parent = dir;
        }
        stack.clear();
    }

    // A table that the file cuts short is told once; what follows from its
    // missing part is not.
    if (FPool.size() < FPoolSize || FDirs.size() < FDirCount)
        missingParents = loops = missingNames = 0;
    if (missingParents > 0)
        FArchiveDamage.push_back(Number(missingParents) +
                                 " Verzeichnisse verweisen auf ein fehlendes Oberverzeichnis");
    if (loops > 0)
        FArchiveDamage.push_back(Number(loops) + " Verzeichnisketten führen im Kreis");
    if (missingNames > 0)
        FArchiveDamage.push_back(Number(missingNames) +
                                 " Verzeichnisnamen fehlen in der Namenstabelle");

    // The composed paths are kept only while they are small beside the archive.
    FDirPathText.clear();
    FDirPathStarts.clear();
    const std::uint64_t kept = total + std::uint64_t(count) * sizeof(std::uint32_t);
    if (kept > DirPathBudget + FArchiveSize / 8 || total > UINT32_MAX)
        return;
    FDirPathText.reserve(total);
    FDirPathStarts.assign(count, 0);
    for (std::uint32_t start = 0; start < count; ++start) {
        for (std::uint32_t d = start; d != SprNoParent && state[d] != Composed;
             d = FDirs[d].ParentIndex())
            stack.push_back(d);
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            const std::uint32_t dir = *it;
            const std::uint32_t parent = FDirs[dir].ParentIndex();
            FDirPathStarts[dir] = std::uint32_t(FDirPathText.size());
            if (parent != SprNoParent)
                FDirPathText.append(FDirPathText, FDirPathStarts[parent],
                                    FFolders[parent].PathLength & LengthMask);
            FDirPathText += PoolString(FDirs[dir].NameIndex());
            FDirPathText += '\\';
            state[dir] = Composed;
        }
        stack.clear();
    }
}

TArchivePath TSprReader::GetDirPath(std::uint32_t Index) const {
    if (Index >= DirCount())
        return {};
    if (!FDirPathStarts.empty())
        return TArchivePath(
            FDirPathText.substr(FDirPathStarts[Index], FFolders[Index].PathLength & LengthMask));
    // Not kept: the chain is collected first and the names appended top
    // down, since prepending would copy the path once per level.
    std::vector<std::uint32_t> chain;
    for (std::uint32_t d = Index; d != SprNoParent; d = FDirs[d].ParentIndex())
        chain.push_back(d);
    std::string path;
    path.reserve(FFolders[Index].PathLength & LengthMask);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        path += PoolString(FDirs[*it].NameIndex());
        path += '\\';
    }
    return TArchivePath(std::move(path));
}

std::string_view TSprReader::FolderPath(std::uint32_t Dir, std::string& Scratch) const {
    if (Dir >= DirCount())
        return {};
    if (!FDirPathStarts.empty())
        return std::string_view(FDirPathText)
            .substr(FDirPathStarts[Dir], FFolders[Dir].PathLength & LengthMask);
    Scratch = GetDirPath(Dir).Bytes();
    return Scratch;
}

// A file whose DirIndex lies past the table gets no directory part.
TArchivePath TSprReader::GetFilePath(int Index) const {
    const TEntryPieces pieces = EntryPieces(Index);
    std::string scratch;
    const std::string_view folder = FolderPath(pieces.Dir, scratch);
    std::string path;
    path.reserve(folder.size() + pieces.Name.size() + pieces.Suffix.size());
    path += folder;
    path += pieces.Name;
    path += pieces.Suffix;
    return TArchivePath(std::move(path));
}

TArchivePath TSprReader::DirName(std::uint32_t Dir) const {
    return TArchivePath(PoolString(FDirs[Dir].NameIndex()));
}

std::uint32_t TSprReader::EntryDir(int Index) const {
    const std::uint32_t dir = Record(Index).DirIndex();
    return dir < DirCount() ? dir : SprNoParent;
}

std::string_view TSprReader::EntryName(int Index) const {
    return PoolString(Record(Index).NameIndex());
}

std::string_view TSprReader::EntrySuffix(int Index) const {
    return PoolString(Record(Index).SuffixIndex());
}

TSprReader::TNamePieces TSprReader::OwnName(int Index) const {
    return OwnName(TNamePieces{EntryName(Index), EntrySuffix(Index)});
}

TSprReader::TNamePieces TSprReader::OwnName(TNamePieces Name) {
    if (const auto cut = Name.Tail.rfind('\\'); cut != std::string_view::npos)
        return {{}, Name.Tail.substr(cut + 1)};
    if (const auto cut = Name.Head.rfind('\\'); cut != std::string_view::npos)
        Name.Head.remove_prefix(cut + 1);
    return Name;
}

std::vector<TArchivePath> TSprReader::InnerFolders(int Index) const {
    std::vector<TArchivePath> folders;
    const std::string_view name = EntryName(Index), suffix = EntrySuffix(Index);
    if (name.find('\\') == std::string_view::npos && suffix.find('\\') == std::string_view::npos)
        return folders;
    std::string own(name);
    own += suffix;
    const TArchivePath ownPath(std::move(own));
    std::vector<std::string_view> parts = ownPath.Components();
    parts.pop_back(); // the entry's own name
    for (const std::string_view part : parts)
        folders.emplace_back(part);
    return folders;
}

TSprReader::TEntryPieces TSprReader::EntryPieces(int Index) const {
    const TSprFileRecord& file = Record(Index);
    const std::uint32_t dir = file.DirIndex();
    return {dir < DirCount() ? dir : SprNoParent, PoolString(file.NameIndex()),
            PoolString(file.SuffixIndex())};
}

// Both worked out from the folder's kept figures, without composing the path.
std::uint64_t TSprReader::FilePathLength(const TEntryPieces& Pieces) const {
    return (Pieces.Dir == SprNoParent ? 0 : FFolders[Pieces.Dir].PathLength & LengthMask) +
           Pieces.Name.size() + Pieces.Suffix.size();
}

std::uint32_t TSprReader::DirPathLength(std::uint32_t Dir) const {
    return FFolders[Dir].PathLength & LengthMask;
}

bool TSprReader::DirPathTooLong(std::uint32_t Dir) const {
    return FFolders[Dir].PathLength > SprMaxPathLength;
}

bool TSprReader::FilePartTooLong(int Index, const TEntryPieces& Pieces) const {
    if (Pieces.Dir != SprNoParent && (FFolders[Pieces.Dir].PathLength & PartTooLong))
        return true;
    // Name and suffix run on into each other.
    if (Pieces.Name.size() + Pieces.Suffix.size() <= SprMaxPartLength)
        return false;
    const TRuns head = StringRuns(Record(Index).NameIndex(), Pieces.Name);
    const TRuns tail = StringRuns(Record(Index).SuffixIndex(), Pieces.Suffix);
    return std::max({head.Longest, tail.Longest, head.Trailing + tail.Leading}) > SprMaxPartLength;
}

bool TSprReader::PathTooLong(int Index, const TEntryPieces& Pieces) const {
    return FilePathLength(Pieces) > SprMaxPathLength || FilePartTooLong(Index, Pieces);
}

bool TSprReader::PathTooLong(int Index) const {
    return PathTooLong(Index, EntryPieces(Index));
}

TArchivePath TSprReader::DisplayPath(int Index) const {
    // A missing record names nothing real.
    if (RecordMissing(Index))
        return {};
    if (!PathTooLong(Index))
        return GetFilePath(Index);
    // A bounded text whatever the archive holds, worked out from the folder
    // and the few above it.
    std::vector<std::uint32_t> folders; // bottom up
    for (std::uint32_t d = EntryDir(Index);
         d != SprNoParent && folders.size() <= ShownTop + ShownBottom + 1;
         d = FDirs[d].ParentIndex())
        folders.push_back(d);
    if (folders.size() > ShownTop + ShownBottom + 1) {
        // Deeper than shown: the top two, then the bottom three.
        const std::uint32_t anchor = FFolders[folders.front()].Anchor;
        folders.resize(ShownBottom);
        folders.push_back(SprNoParent); // the cut
        folders.push_back(anchor);
        folders.push_back(FDirs[anchor].ParentIndex());
    }
    std::string path;
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        if (*it == SprNoParent)
            path += Ellipsis;
        else
            AppendShown(path, PoolString(FDirs[*it].NameIndex()));
        path += '\\';
    }
    std::string name(EntryName(Index));
    name += EntrySuffix(Index);
    AppendShown(path, name);
    return TArchivePath(std::move(path));
}

void TSprReader::AppendDisplayPath(int Index, TPathForm Form, std::string& Out) const {
    const TEntryPieces pieces = EntryPieces(Index);
    AppendDisplayPath(Index, pieces, PathTooLong(Index, pieces), Form, Out);
}

void TSprReader::AppendDisplayPath(int Index, const TEntryPieces& Pieces, bool TooLong,
                                   TPathForm Form, std::string& Out) const {
    const auto append = [&](std::string_view Bytes) {
        if (Bytes.empty())
            return;
        if (Form == TPathForm::Text)
            AppendPathText(Out, Bytes);
        else
            AppendCp1252AsUtf8(Out, Bytes);
    };
    if (RecordMissing(Index))
        return;
    if (TooLong) {
        append(DisplayPath(Index).Bytes());
        return;
    }
    // Windows-1252 has one byte a character: the pieces decode as the whole.
    std::string scratch;
    append(FolderPath(Pieces.Dir, scratch));
    append(Pieces.Name);
    append(Pieces.Suffix);
}

TArchivePath TSprReader::DisplayName(int Index) const {
    std::string name;
    AppendDisplayName(Index, name);
    return TArchivePath(std::move(name));
}

void TSprReader::AppendDisplayName(int Index, std::string& Out) const {
    if (RecordMissing(Index))
        return;
    const TEntryPieces pieces = EntryPieces(Index);
    if (!PathTooLong(Index, pieces)) {
        const TNamePieces own = OwnName({pieces.Name, pieces.Suffix});
        Out += own.Head;
        Out += own.Tail;
        return;
    }
    // The shortened name is the end of the shortened path.
    std::string name(pieces.Name);
    name += pieces.Suffix;
    std::string shown;
    AppendShown(shown, name);
    Out += TArchivePath(std::move(shown)).NamePart().Bytes();
}

TArchivePath TSprReader::DisplayFolder(int Index) const {
    std::string folder = DisplayPath(Index).FolderPart().Bytes();
    if (!folder.empty())
        folder.pop_back();
    return TArchivePath(std::move(folder));
}

TSprEntryCheck TSprReader::CheckPath(int Index) const {
    TSprEntryCheck check;
    if (!CheckPathLength(Index, EntryPieces(Index), check))
        CheckPathIndices(Index, check);
    return check;
}

bool TSprReader::CheckPathLength(int Index, const TEntryPieces& Pieces,
                                 TSprEntryCheck& Into) const {
    if (RecordMissing(Index)) {
        Into.Set(TSprDamage::RecordMissing, {"der Eintrag fehlt, die Dateitabelle endet vor ihm"});
        return true;
    }
    const std::uint64_t length = FilePathLength(Pieces);
    if (length > SprMaxPathLength) {
        Into.Set(TSprDamage::PathTooLong,
                 {"der Pfad ist zu lang (", length >= LengthMask ? "mehr als " : "",
                  Number(length >= LengthMask ? LengthMask : length), " Bytes, höchstens ",
                  Number(SprMaxPathLength), ")"});
        return true;
    }
    if (FilePartTooLong(Index, Pieces)) {
        Into.Set(TSprDamage::PathTooLong,
                 {"ein Pfadteil ist länger als ", Number(SprMaxPartLength), " Bytes"});
        return true;
    }
    return false;
}

bool TSprReader::CheckPathIndices(int Index, TSprEntryCheck& Into) const {
    const TSprFileRecord& file = Record(Index);
    if (file.DirIndex() >= FDirCount)
        Into.Set(TSprDamage::DirIndex, {"Verzeichnis ", Number(file.DirIndex()), " gibt es nicht"});
    else if (file.DirIndex() >= DirCount())
        Into.Set(TSprDamage::DirIndex, {"Verzeichnis ", Number(file.DirIndex()),
                                        " fehlt, die Verzeichnistabelle endet vor ihm"});
    else if (file.NameIndex() >= FNameCount || file.SuffixIndex() >= FNameCount)
        Into.Set(TSprDamage::NameIndex,
                 {"Name oder Endung verweist auf einen fehlenden Eintrag der Namenstabelle"});
    else if (file.NameIndex() >= FNamesHeld || file.SuffixIndex() >= FNamesHeld)
        Into.Set(TSprDamage::NameIndex,
                 {"Name oder Endung fehlt, die Namenstabelle endet vor ihm"});
    else
        Into.Set(TSprDamage::None, {});
    return Into.Damaged();
}
