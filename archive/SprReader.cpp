#include "SprReader.h"

#include "Cp1252.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>

namespace {

std::string Number(std::uint64_t Value) {
    return std::to_string(Value);
}

// The longest run of Text between separators; Run carries the length of the
// run that ends just in front of Text, and of the one Text ends with.
std::uint64_t LongestPart(std::string_view Text, std::uint64_t& Run) {
    std::uint64_t longest = Run;
    for (const char c : Text) {
        Run = c == '\\' || c == '/' ? 0 : Run + 1;
        longest = std::max(longest, Run);
    }
    return longest;
}

// Directory paths longer in total than this, or than 16 times the archive,
// are walked per query instead of being kept: only a hostile archive gets
// there, and a small one must not make the reader build a huge text.
constexpr std::uint64_t DirPathBudget = 16u << 20;

// From this size on the file table is unscrambled on a thread of its own.
constexpr std::size_t ParallelTableSize = 4u << 20;
// It is read in pieces of this size, each unscrambled as soon as it is in.
constexpr std::size_t ReadPiece = 1u << 20;

} // namespace

EArchiveError::EArchiveError(const TDiskName& FileName, const std::string& Reason)
    : std::runtime_error("Archiv " + FileName.Utf8() + " ist beschädigt: " + Reason) {}

TSprReader::~TSprReader() {
    CloseArchive();
}

void TSprReader::OpenArchive(const TDiskName& FileName) {
    CloseArchive();
    FArchiveDamage.clear();
    FFileName = FileName;
    FStream = std::make_unique<TFileStream>(TFileStream::OpenRead(FileName.Utf8()));
    try {
        FArchiveSize = FStream->Size();
        FArchiveIdentity = FStream->Identity();
        FSignature = {};
        const std::size_t got = FStream->Read(FSignature.data(), FSignature.size());
        if (got == FSignature.size() && FSignature == SprSignatureD)
            ReadHeader(SprLayoutD);
        else if (got == FSignature.size() && FSignature == SprSignatureR)
            ReadHeader(SprLayoutR);
        CheckTables();
        if (FKeyConst != 0)
            JudgeTables(FSignature == SprSignatureD ? SprLayoutD : SprLayoutR);
        // The file table may still be unscrambled on its own thread while
        // the names and directories are indexed; it is joined at the scope's end.
        const std::jthread files = LoadTables();
        IndexStrings();
        IndexDirectories();
    } catch (...) {
        CloseArchive();
        throw;
    }
}

void TSprReader::ReadHeader(const TSprHeaderLayout& Layout) {
    // A header that the file cuts short reads as zeros.
    std::uint8_t header[SprHeaderSizeD] = {};
    std::memcpy(header, FSignature.data(), FSignature.size());
    FStream->Read(header + 4, Layout.Size - 4);
    FKeyConst = Layout.KeyConst;
    FKeyByte = ReadLE32(header + Layout.KeyByte);
    FNameCount = ReadLE32(header + Layout.NameCount);
    FPoolOffset = ReadLE32(header + Layout.PoolOffset);
    FPoolSize = ReadLE32(header + Layout.PoolSize);
    FFileCount = ReadLE32(header + Layout.FileCount);
    FFileTableOffset = ReadLE32(header + Layout.FileTableOffset);
    FFileTableSize = ReadLE32(header + Layout.FileTableSize);
    FDirCount = ReadLE32(header + Layout.DirCount);
    FDirTableOffset = ReadLE32(header + Layout.DirTableOffset);
    FDirTableSize = ReadLE32(header + Layout.DirTableSize);
}

// Memory stays bounded by the archive's size: no table may claim more bytes
// than the whole file holds.
void TSprReader::CheckTables() const {
    const auto tooLarge = [this](std::uint64_t Bytes) { return Bytes > FArchiveSize; };
    if (tooLarge(FPoolSize) || tooLarge(std::uint64_t(FNameCount) * 2))
        throw EArchiveError(FFileName, "die Namenstabelle ist größer als das Archiv");
    if (tooLarge(FDirTableSize) || tooLarge(std::uint64_t(FDirCount) * sizeof(TSprDirRecord)))
        throw EArchiveError(FFileName, "die Verzeichnistabelle ist größer als das Archiv");
    if (tooLarge(FFileTableSize) || tooLarge(std::uint64_t(FFileCount) * sizeof(TSprFileRecord)) ||
        FFileCount > INT_MAX)
        throw EArchiveError(FFileName, "die Dateitabelle ist größer als das Archiv");
    if (FKeyConst != 0 && (FKeyByte & 0xFF) == 0)
        throw EArchiveError(FFileName, "der Schlüssel ist 0");
}

// A table that the file cuts short, or that holds fewer records than its
// count, still opens, its missing part zero-filled, so that what can be read
// stays reachable; what is missing is told.
void TSprReader::JudgeTables(const TSprHeaderLayout& Layout) {
    if (FArchiveSize < Layout.Size)
        FArchiveDamage.push_back("der Kopf ist unvollständig (" + Number(FArchiveSize) + " von " +
                                 Number(Layout.Size) + " Bytes)");
    const auto pastEnd = [this](const char* Table, std::uint64_t Offset, std::uint64_t Needed) {
        if (Needed == 0 || Offset + Needed <= FArchiveSize)
            return;
        const std::uint64_t missing = std::min(Needed, Offset + Needed - FArchiveSize);
        FArchiveDamage.push_back(std::string(Table) + " reicht über das Dateiende hinaus (" +
                                 Number(missing) + " von " + Number(Needed) + " Bytes fehlen)");
    };
    const std::uint64_t dirBytes = std::uint64_t(FDirCount) * sizeof(TSprDirRecord);
    const std::uint64_t fileBytes = std::uint64_t(FFileCount) * sizeof(TSprFileRecord);
    pastEnd("die Namenstabelle", FPoolOffset, FPoolSize);
    pastEnd("die Verzeichnistabelle", FDirTableOffset, DirRecordBytes());
    pastEnd("die Dateitabelle", FFileTableOffset, FileRecordBytes());
    if (std::uint64_t(FNameCount) * 2 > FPoolSize)
        FArchiveDamage.push_back("die Namenstabelle fasst nur " + Number(FPoolSize / 2) + " der " +
                                 Number(FNameCount) + " Namenslängen");
    if (dirBytes > FDirTableSize)
        FArchiveDamage.push_back("die Verzeichnistabelle fasst nur " +
                                 Number(FDirTableSize / sizeof(TSprDirRecord)) + " der " +
                                 Number(FDirCount) + " Verzeichnisse");
    if (fileBytes > FFileTableSize)
        FArchiveDamage.push_back("die Dateitabelle fasst nur " +
                                 Number(FFileTableSize / sizeof(TSprFileRecord)) + " der " +
                                 Number(FFileCount) + " Dateien");
}

bool TSprReader::PoolCut() const {
    return std::uint64_t(FPoolOffset) + FPoolSize > FArchiveSize;
}

bool TSprReader::DirTableCut() const {
    return DirRecordBytes() > 0 && FDirTableOffset + DirRecordBytes() > FArchiveSize;
}

// Bytes past count x record size belong to no record, and the unscrambling
// runs forward only, so they need neither reading nor unscrambling.
std::size_t TSprReader::DirRecordBytes() const {
    return std::min<std::size_t>(FDirTableSize, std::size_t(FDirCount) * sizeof(TSprDirRecord));
}

std::size_t TSprReader::FileRecordBytes() const {
    return std::min<std::size_t>(FFileTableSize, std::size_t(FFileCount) * sizeof(TSprFileRecord));
}

std::jthread TSprReader::LoadTables() {
    FPool.Allocate(FPoolSize);
    FDirs.Allocate(FDirCount);
    FFiles.Allocate(FFileCount);
    auto* const pool = FPool.data();
    auto* const dirs = reinterpret_cast<std::uint8_t*>(FDirs.data());
    auto* const files = reinterpret_cast<std::uint8_t*>(FFiles.data());

    // Records past a table's stated size, and whatever the file does not
    // supply, are zeros.
    const std::size_t dirBytes = DirRecordBytes();
    const std::size_t fileBytes = FileRecordBytes();
    const std::uint64_t supplied =
        FArchiveSize > FFileTableOffset ? FArchiveSize - FFileTableOffset : 0;
    FWholeRecords =
        std::size_t(std::min<std::uint64_t>(fileBytes, supplied)) / sizeof(TSprFileRecord);
    const auto zero = [](std::uint8_t* Bytes, std::size_t Count) {
        if (Count > 0) // an empty table has no memory at all
            std::memset(Bytes, 0, Count);
    };
    zero(dirs + dirBytes, FDirs.size() * sizeof(TSprDirRecord) - dirBytes);
    zero(files + fileBytes, FFiles.size() * sizeof(TSprFileRecord) - fileBytes);
    const auto read = [&](std::uint64_t Offset, std::uint8_t* Buffer, std::size_t Size) {
        if (Size == 0)
            return;
        FStream->Seek(Offset);
        const std::size_t got = FStream->Read(Buffer, Size);
        zero(Buffer + got, Size - got);
    };
    const auto key = std::uint8_t(FKeyByte);
    const std::uint32_t start = UnscrambleStartState(key);
    const auto readOthers = [&] {
        read(FPoolOffset, pool, FPoolSize);
        read(FDirTableOffset, dirs, dirBytes);
    };

    // Each table is one serial chain. Small tables are interleaved in one loop.
    if (FKeyConst == 0 || fileBytes < ParallelTableSize) {
        read(FFileTableOffset, files, fileBytes);
        readOthers();
        if (FKeyConst != 0) {
            TSprTable tables[] = {
                {files, fileBytes, start}, {pool, FPoolSize, start}, {dirs, dirBytes, start}};
            UnscrambleTables(tables, 3, key, FKeyConst);
        }
        return {};
    }

    // A large file table is the longest chain: a thread of its own unscrambles
    // it piece by piece as this one reads the pieces, and the name pool along
    // with it, the two chains interleaved, which costs the thread little more
    // than the file table alone. This one unscrambles the folders meanwhile
    // and waits for the names, which the indexing needs.
    readOthers();
    struct TProgress {
        std::atomic<std::size_t> FilesRead{0};
        std::atomic<bool> PoolDone{false};
    };
    constexpr std::size_t Stopped = ~std::size_t(0);
    auto progress = std::make_shared<TProgress>();
    std::jthread worker([=, poolBytes = std::size_t(FPoolSize), keyConst = FKeyConst] {
        TSprTable pieces[] = {{files, 0, start}, {pool, 0, start}};
        std::size_t filesDone = 0, poolDone = 0;
        while (filesDone < fileBytes) {
            progress->FilesRead.wait(filesDone, std::memory_order_acquire);
            const std::size_t available = progress->FilesRead.load(std::memory_order_acquire);
            if (available == Stopped)
                return;
            pieces[0].Data = files + filesDone;
            pieces[0].Size = available - filesDone;
            pieces[1].Data = pool + poolDone;
            pieces[1].Size = std::min(available - filesDone, poolBytes - poolDone);
            UnscrambleTables(pieces, 2, key, keyConst);
            filesDone = available;
            poolDone += pieces[1].Size;
        }
        // A pool longer than the file table runs on alone.
        pieces[1].Data = pool + poolDone;
        pieces[1].Size = poolBytes - poolDone;
        UnscrambleTables(pieces + 1, 1, key, keyConst);
        progress->PoolDone.store(true, std::memory_order_release);
        progress->PoolDone.notify_one();
    });
    try {
        for (std::size_t at = 0; at < fileBytes; at += ReadPiece) {
            const std::size_t size = std::min(ReadPiece, fileBytes - at);
            read(std::uint64_t(FFileTableOffset) + at, files + at, size);
            progress->FilesRead.store(at + size, std::memory_order_release);
            progress->FilesRead.notify_one();
        }
    } catch (...) {
        progress->FilesRead.store(Stopped, std::memory_order_release);
        progress->FilesRead.notify_one();
        throw;
    }
    TSprTable folders{dirs, dirBytes, start};
    UnscrambleTables(&folders, 1, key, FKeyConst);
    progress->PoolDone.wait(false, std::memory_order_acquire);
    return worker;
}

// String i starts at 2N plus the lengths before it. Lengths that lie outside
// the pool count as 0, and strings are cut at the pool's end.
void TSprReader::IndexStrings() {
    FStringStarts.resize(FNameCount);
    std::uint64_t position = std::uint64_t(FNameCount) * 2;
    for (std::uint32_t i = 0; i < FNameCount; ++i) {
        FStringStarts[i] = std::uint32_t(std::min<std::uint64_t>(position, FPoolSize));
        if (std::uint64_t(i) * 2 + 1 < FPoolSize)
            position += ReadLE16(FPool.data() + std::size_t(i) * 2);
    }
    if (position > FPoolSize && std::uint64_t(FNameCount) * 2 <= FPoolSize && !PoolCut())
        FArchiveDamage.push_back("die Namen reichen über das Ende der Namenstabelle hinaus");
}

std::string_view TSprReader::PoolString(std::uint32_t Index) const {
    if (Index >= FStringStarts.size())
        return {};
    const std::size_t length =
        std::size_t(Index) * 2 + 1 < FPool.size() ? ReadLE16(FPool.data() + Index * 2ull) : 0;
    const std::size_t start = FStringStarts[Index];
    const std::size_t end = std::min(start + length, FPool.size());
    return {reinterpret_cast<const char*>(FPool.data()) + start, end - start};
}

TArchivePath TSprReader::GetPoolString(std::uint32_t Index) const {
    return TArchivePath(PoolString(Index));
}

// Resolves every directory's parent once. A parent index past the table ends
// the walk like the no-parent value; a parent chain that comes back to a
// directory is cut where the walk would meet a directory a second time, so
// every walk ends. Then, unless the paths would be absurdly long, all
// directory paths are built once, parents first.
void TSprReader::IndexDirectories() {
    enum : std::uint8_t { New, OnStack, Done };
    std::vector<std::uint8_t> state(FDirCount, New);
    std::vector<std::uint64_t>& pathLength = FDirPathLengths;
    pathLength.assign(FDirCount, 0);
    FDirLongestParts.assign(FDirCount, 0);
    std::uint32_t missingParents = 0, loops = 0, missingNames = 0;
    // Folders may share one long name: each name is scanned once.
    constexpr std::uint32_t Unknown = ~std::uint32_t(0);
    std::vector<std::uint32_t> longestOfName(FNameCount, Unknown);
    const auto longestPart = [&](std::uint32_t NameIndex) -> std::uint64_t {
        if (NameIndex >= FNameCount)
            return 0;
        if (longestOfName[NameIndex] == Unknown) {
            std::uint64_t run = 0;
            longestOfName[NameIndex] = std::uint32_t(LongestPart(PoolString(NameIndex), run));
        }
        return longestOfName[NameIndex];
    };
    std::vector<std::uint32_t> order; // parents before children
    order.reserve(FDirCount);
    FDirParents.assign(FDirCount, SprNoParent);
    std::vector<std::uint32_t> stack;
    std::uint64_t total = 0;

    for (std::uint32_t start = 0; start < FDirCount; ++start) {
        if (state[start] != New)
            continue;
        std::uint32_t d = start;
        while (d < FDirCount && state[d] == New) {
            state[d] = OnStack;
            stack.push_back(d);
            d = FDirs[d].ParentIndex();
        }
        if (d < FDirCount && state[d] == Done)
            FDirParents[stack.back()] = d;
        else if (d < FDirCount)
            ++loops;
        else if (d != SprNoParent)
            ++missingParents;
        // Otherwise the walk ran off the table, reached the no-parent value
        // or met its own stack: the last directory on the stack is a top one.
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            const std::uint32_t dir = *it;
            if (it != stack.rbegin())
                FDirParents[dir] = *(it - 1);
            const std::uint32_t parent = FDirParents[dir];
            const std::string_view name = PoolString(FDirs[dir].NameIndex());
            if (FDirs[dir].NameIndex() >= FNameCount)
                ++missingNames;
            pathLength[dir] = (parent == SprNoParent ? 0 : pathLength[parent]) + name.size() + 1;
            FDirLongestParts[dir] = std::uint32_t(
                std::max<std::uint64_t>(parent == SprNoParent ? 0 : FDirLongestParts[parent],
                                        longestPart(FDirs[dir].NameIndex())));
            total += pathLength[dir];
            state[dir] = Done;
            order.push_back(dir);
        }
        stack.clear();
    }

    // A table that the file cuts short is told once; what follows from its
    // zeros is not.
    if (PoolCut() || DirTableCut())
        missingParents = loops = missingNames = 0;
    if (missingParents > 0)
        FArchiveDamage.push_back(Number(missingParents) +
                                 " Verzeichnisse verweisen auf ein fehlendes Oberverzeichnis");
    if (loops > 0)
        FArchiveDamage.push_back(Number(loops) + " Verzeichnisketten führen im Kreis");
    if (missingNames > 0)
        FArchiveDamage.push_back(Number(missingNames) +
                                 " Verzeichnisnamen fehlen in der Namenstabelle");

    FDirPathText.clear();
    FDirPaths.clear();
    if (total > std::max(DirPathBudget, FArchiveSize * 16))
        return;
    FDirPathText.reserve(total);
    FDirPaths.assign(FDirCount, {});
    for (const std::uint32_t dir : order) {
        const std::uint32_t parent = FDirParents[dir];
        const auto start = std::uint32_t(FDirPathText.size());
        if (parent != SprNoParent)
            FDirPathText.append(FDirPathText, FDirPaths[parent].Start, FDirPaths[parent].Length);
        FDirPathText += PoolString(FDirs[dir].NameIndex());
        FDirPathText += '\\';
        FDirPaths[dir] = {start, std::uint32_t(FDirPathText.size() - start)};
    }
}

TArchivePath TSprReader::GetDirPath(std::uint32_t Index) const {
    if (Index >= FDirParents.size())
        return {};
    if (!FDirPaths.empty())
        return TArchivePath(FDirPathText.substr(FDirPaths[Index].Start, FDirPaths[Index].Length));
    // Too long to keep: collect the chain first and append the names top
    // down, since prepending would copy the path once per level.
    std::vector<std::uint32_t> chain;
    std::size_t length = 0;
    for (std::uint32_t d = Index; d != SprNoParent; d = FDirParents[d]) {
        chain.push_back(d);
        length += PoolString(FDirs[d].NameIndex()).size() + 1;
    }
    std::string path;
    path.reserve(length);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        path += PoolString(FDirs[*it].NameIndex());
        path += '\\';
    }
    return TArchivePath(std::move(path));
}

// A file whose DirIndex lies past the table gets no directory part.
TArchivePath TSprReader::GetFilePath(int Index) const {
    const TSprFileRecord& file = FFiles[std::size_t(Index)];
    std::string path;
    const std::uint32_t dir = file.DirIndex();
    if (dir < FDirPaths.size())
        path.assign(FDirPathText, FDirPaths[dir].Start, FDirPaths[dir].Length);
    else
        path = GetDirPath(dir).Bytes();
    path += PoolString(file.NameIndex());
    path += PoolString(file.SuffixIndex());
    return TArchivePath(std::move(path));
}

std::uint32_t TSprReader::GetFileSize(int Index) const {
    return FFiles[std::size_t(Index)].UnpackedSize();
}

std::uint32_t TSprReader::EntryDir(int Index) const {
    const std::uint32_t dir = FFiles[std::size_t(Index)].DirIndex();
    return dir < FDirCount ? dir : SprNoParent;
}

TArchivePath TSprReader::DirName(std::uint32_t Dir) const {
    return TArchivePath(PoolString(FDirs[Dir].NameIndex()));
}

std::string_view TSprReader::EntryName(int Index) const {
    return PoolString(FFiles[std::size_t(Index)].NameIndex());
}

std::string_view TSprReader::EntrySuffix(int Index) const {
    return PoolString(FFiles[std::size_t(Index)].SuffixIndex());
}

std::uint32_t TSprReader::GetPackedSize(int Index) const {
    const TSprFileRecord& file = FFiles[std::size_t(Index)];
    return file.IsStored() ? file.UnpackedSize() : file.PackedSize();
}

// Both worked out from the folder's kept figures, without composing the path.
std::uint64_t TSprReader::FilePathLength(int Index) const {
    const std::uint32_t dir = EntryDir(Index);
    return (dir == SprNoParent ? 0 : FDirPathLengths[dir]) + EntryName(Index).size() +
           EntrySuffix(Index).size();
}

std::uint64_t TSprReader::LongestFilePart(int Index) const {
    const std::uint32_t dir = EntryDir(Index);
    std::uint64_t run = 0;
    const std::uint64_t name = LongestPart(EntryName(Index), run);
    const std::uint64_t suffix = LongestPart(EntrySuffix(Index), run);
    return std::max({dir == SprNoParent ? 0 : std::uint64_t(FDirLongestParts[dir]), name, suffix});
}

bool TSprReader::PathTooLong(int Index) const {
    return FilePathLength(Index) > SprMaxPathLength || LongestFilePart(Index) > SprMaxPartLength;
}

TArchivePath TSprReader::DisplayPath(int Index) const {
    // A missing record names nothing real.
    if (std::size_t(Index) >= FWholeRecords)
        return {};
    if (!PathTooLong(Index))
        return GetFilePath(Index);
    // Each component cut to a few dozen bytes, and of a deep chain the top
    // and the bottom folders only: a bounded text whatever the archive holds.
    constexpr std::size_t ShownPart = 40, ShownTop = 2, ShownBottom = 3;
    constexpr char Ellipsis = '\x85';
    const auto shown = [](std::string& Out, std::string_view Part) {
        if (Part.size() <= ShownPart) {
            Out += Part;
        } else {
            Out += Part.substr(0, ShownPart - 1);
            Out += Ellipsis;
        }
    };
    std::vector<std::uint32_t> chain; // bottom up
    for (std::uint32_t d = EntryDir(Index); d != SprNoParent; d = FDirParents[d])
        chain.push_back(d);
    std::string path;
    const std::size_t depth = chain.size();
    for (std::size_t level = 0; level < depth; ++level) {
        if (depth > ShownTop + ShownBottom + 1 && level == ShownTop) {
            path += Ellipsis;
            path += '\\';
            level = depth - ShownBottom - 1;
            continue;
        }
        shown(path, PoolString(FDirs[chain[depth - 1 - level]].NameIndex()));
        path += '\\';
    }
    std::string name(EntryName(Index));
    name += EntrySuffix(Index);
    shown(path, name);
    return TArchivePath(std::move(path));
}

TSprEntryCheck TSprReader::CheckPath(int Index) const {
    const TSprFileRecord& file = FFiles[std::size_t(Index)];
    if (std::size_t(Index) >= FWholeRecords)
        return {TSprDamage::RecordMissing, "der Eintrag fehlt, die Dateitabelle endet vor ihm"};
    if (PathTooLong(Index)) {
        const std::uint64_t length = FilePathLength(Index);
        if (length > SprMaxPathLength)
            return {TSprDamage::PathTooLong, "der Pfad ist zu lang (" + Number(length) +
                                                 " Bytes, höchstens " + Number(SprMaxPathLength) +
                                                 ")"};
        return {TSprDamage::PathTooLong, "ein Pfadteil ist zu lang (" +
                                             Number(LongestFilePart(Index)) + " Bytes, höchstens " +
                                             Number(SprMaxPartLength) + ")"};
    }
    if (file.DirIndex() >= FDirCount)
        return {TSprDamage::DirIndex, "Verzeichnis " + Number(file.DirIndex()) + " gibt es nicht"};
    if (file.NameIndex() >= FNameCount || file.SuffixIndex() >= FNameCount)
        return {TSprDamage::NameIndex,
                "Name oder Endung verweist auf einen fehlenden Eintrag der Namenstabelle"};
    return {};
}

TSprMethod TSprReader::GetMethod(int Index) {
    const TSprFileRecord& file = FFiles[std::size_t(Index)];
    if (file.IsStored())
        return {};
    // Bytes past the archive's end read as zeros.
    char signature[5] = {};
    FStream->Seek(file.MethodOffset());
    FStream->Read(signature, 4);
    return PackedMethod(signature);
}

TSprEntryCheck TSprReader::CheckEntry(int Index) {
    TSprEntryCheck path = CheckPath(Index);
    if (path.Damage == TSprDamage::RecordMissing || path.Damage == TSprDamage::PathTooLong)
        return path;
    TSprEntryCheck data = JudgeData(Index, GetMethod(Index));
    return data.Damaged() ? data : path;
}

TSprEntryCheck TSprReader::JudgeData(int Index, const TSprMethod& Method) const {
    const TSprFileRecord& file = FFiles[std::size_t(Index)];
    switch (Method.Kind) {
    case TSprMethodKind::Stored:
        if (std::uint64_t(file.DataOffset()) + file.UnpackedSize() > FArchiveSize)
            return StoredPastEndDamage();
        break;
    case TSprMethodKind::Unknown:
        return UnknownMethodDamage(Method);
    case TSprMethodKind::Slzx:
        if (std::uint64_t(file.DataOffset()) + 4 + file.PackedSize() > FArchiveSize)
            return PackedPastEndDamage();
        break;
    }
    return {};
}

TSprEntryCheck TSprReader::TestEntry(int Index) {
    TSprEntryCheck check = CheckEntry(Index);
    if (check.Damage == TSprDamage::RecordMissing || check.Damage == TSprDamage::PathTooLong ||
        check.Damage == TSprDamage::DataPastEnd || check.Damage == TSprDamage::UnknownMethod)
        return check;
    const TSprEntryResult result = ReadEntry(Index, [](const std::uint8_t*, std::size_t) {});
    return result.Damage.Damaged() ? result.Damage : check;
}

void TSprReader::CloseArchive() {
    if (!FStream)
        return;
    FPool.Release();
    FDirs.Release();
    FFiles.Release();
    FStringStarts = {};
    FDirParents = {};
    FDirPathLengths = {};
    FDirLongestParts = {};
    FWholeRecords = 0;
    FArchiveDamage = {};
    FArchiveIdentity = {};
    FDirPathText = {};
    FDirPaths = {};
    FStream.reset();
    FKeyConst = FNameCount = FPoolOffset = FPoolSize = FFileCount = FFileTableOffset =
        FFileTableSize = FDirCount = FDirTableOffset = FDirTableSize = FKeyByte = 0;
}

TSprHeaderValues TSprReader::HeaderValues() const {
    return {FSignature, FKeyConst,       FNameCount,       FPoolOffset,
            FPoolSize,  FFileCount,      FFileTableOffset, FFileTableSize,
            FDirCount,  FDirTableOffset, FDirTableSize,    FKeyByte};
}
