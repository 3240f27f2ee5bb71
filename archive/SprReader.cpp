#include "SprReader.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Directory paths longer in total than this, or than 16 times the archive,
// are walked per query instead of being kept: only a hostile archive gets
// there, and a small one must not make the reader build a huge text.
constexpr std::uint64_t DirPathBudget = 16u << 20;

// From this size on the file table is unscrambled on a thread of its own.
constexpr std::size_t ParallelTableSize = 4u << 20;

} // namespace

EArchiveError::EArchiveError(const std::string& FileName, const std::string& Reason)
    : std::runtime_error("Archiv " + FileName + " ist beschädigt: " + Reason) {}

TSprReader::~TSprReader() {
    CloseArchive();
}

void TSprReader::OpenArchive(const std::string& FileName) {
    CloseArchive();
    FFileName = FileName;
    FStream = std::make_unique<TFileStream>(TFileStream::OpenRead(FileName));
    try {
        FArchiveSize = FStream->Size();
        FSignature = {};
        const std::size_t got = FStream->Read(FSignature.data(), FSignature.size());
        if (got == FSignature.size() && FSignature == SprSignatureD)
            ReadHeader(SprLayoutD);
        else if (got == FSignature.size() && FSignature == SprSignatureR)
            ReadHeader(SprLayoutR);
        CheckTables();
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

std::jthread TSprReader::LoadTables() {
    FPool.assign(FPoolSize, 0);
    FDirs.assign(FDirCount, TSprDirRecord{});
    FFiles.assign(FFileCount, TSprFileRecord{});

    // Bytes past count x record size belong to no record, and the
    // unscrambling runs forward only, so they need neither reading nor
    // unscrambling; a table the file cuts short stays zero-filled.
    const auto load = [this](std::uint32_t Offset, void* Buffer, std::size_t Size) -> TSprTable {
        if (Size != 0) {
            FStream->Seek(Offset);
            FStream->Read(Buffer, Size);
        }
        return {static_cast<std::uint8_t*>(Buffer), Size};
    };
    // The file table is usually the largest; it is read first so that its
    // serial unscrambling chain can start at once.
    TSprTable tables[] = {
        load(FFileTableOffset, FFiles.data(),
             std::min<std::size_t>(FFileTableSize, FFiles.size() * sizeof(TSprFileRecord))),
        load(FPoolOffset, FPool.data(), FPoolSize),
        load(FDirTableOffset, FDirs.data(),
             std::min<std::size_t>(FDirTableSize, FDirs.size() * sizeof(TSprDirRecord))),
    };
    const auto key = std::uint8_t(FKeyByte);
    if (FKeyConst == 0)
        return {};
    // Each table is one serial chain. A large file table gets a thread of its
    // own, so that indexing the names and directories overlaps with it;
    // small tables are interleaved in one loop.
    if (tables[0].Size < ParallelTableSize) {
        UnscrambleTables(tables, 3, key, FKeyConst);
        return {};
    }
    std::jthread worker([files = tables[0], key, keyConst = FKeyConst]() mutable {
        UnscrambleTables(&files, 1, key, keyConst);
    });
    UnscrambleTables(tables + 1, 2, key, FKeyConst);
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

std::string TSprReader::GetPoolString(std::uint32_t Index) const {
    return std::string(PoolString(Index));
}

// Resolves every directory's parent once. A parent index past the table ends
// the walk like the no-parent value; a parent chain that comes back to a
// directory is cut where the walk would meet a directory a second time, so
// every walk ends. Then, unless the paths would be absurdly long, all
// directory paths are built once, parents first.
void TSprReader::IndexDirectories() {
    enum : std::uint8_t { New, OnStack, Done };
    std::vector<std::uint8_t> state(FDirCount, New);
    std::vector<std::uint64_t> pathLength(FDirCount, 0);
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
        // Otherwise the walk ran off the table, reached the no-parent value
        // or met its own stack: the last directory on the stack is a top one.
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            const std::uint32_t dir = *it;
            if (it != stack.rbegin())
                FDirParents[dir] = *(it - 1);
            const std::uint32_t parent = FDirParents[dir];
            pathLength[dir] = (parent == SprNoParent ? 0 : pathLength[parent]) +
                              PoolString(FDirs[dir].NameIndex()).size() + 1;
            total += pathLength[dir];
            state[dir] = Done;
            order.push_back(dir);
        }
        stack.clear();
    }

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

std::string TSprReader::GetDirPath(std::uint32_t Index) const {
    if (Index >= FDirParents.size())
        return {};
    if (!FDirPaths.empty())
        return FDirPathText.substr(FDirPaths[Index].Start, FDirPaths[Index].Length);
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
    return path;
}

// A file whose DirIndex lies past the table gets no directory part.
std::string TSprReader::GetFilePath(int Index) const {
    const TSprFileRecord& file = FFiles[std::size_t(Index)];
    std::string path;
    const std::uint32_t dir = file.DirIndex();
    if (dir < FDirPaths.size())
        path.assign(FDirPathText, FDirPaths[dir].Start, FDirPaths[dir].Length);
    else
        path = GetDirPath(dir);
    path += PoolString(file.NameIndex());
    path += PoolString(file.SuffixIndex());
    return path;
}

std::uint32_t TSprReader::GetFileSize(int Index) const {
    return FFiles[std::size_t(Index)].UnpackedSize();
}

void TSprReader::CloseArchive() {
    if (!FStream)
        return;
    FPool = {};
    FDirs = {};
    FFiles = {};
    FStringStarts = {};
    FDirParents = {};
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
