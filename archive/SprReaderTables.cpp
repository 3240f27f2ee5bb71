// Opening an archive: its header, and its tables read and unscrambled as far
// as the file holds them.
#include "SprReader.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>

namespace {

std::string Number(std::uint64_t Value) {
    return std::to_string(Value);
}

// From this size on the file table is unscrambled on a thread of its own.
constexpr std::size_t ParallelTableSize = 4u << 20;
// It is read in pieces of this size, each unscrambled as soon as it is in.
constexpr std::size_t ReadPiece = 1u << 20;
// Strings whose start is kept; the others are found from the one before.
constexpr std::uint32_t StringBlock = 32;

} // namespace

EArchiveError::EArchiveError(const TDiskName& FileName, const std::string& Reason)
    : std::runtime_error("Archiv " + FileName.Utf8() + " ist beschädigt: " + Reason) {}

ENotAnArchive::ENotAnArchive(const TDiskName& FileName)
    : std::runtime_error("Datei " + FileName.Utf8() + " ist kein Zarnovik-Archiv") {}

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
        const TSprHeaderLayout* layout = nullptr;
        if (got == FSignature.size() && FSignature == SprSignatureD)
            layout = &SprLayoutD;
        else if (got == FSignature.size() && FSignature == SprSignatureR)
            layout = &SprLayoutR;
        else
            throw ENotAnArchive(FileName);
        ReadHeader(*layout);
        if ((FKeyByte & 0xFF) == 0)
            throw EArchiveError(FFileName, "der Schlüssel ist 0");
        HoldTables(*layout);
        {
            // The file table may still be unscrambled on its own thread
            // while the names and directories are indexed.
            const std::jthread files = LoadTables();
            IndexStrings();
            IndexDirectories();
        }
        IndexLongNames();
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

// Memory follows what the file holds, not what the header claims: a table
// is held as far as the file supplies it and its count reaches, and the
// tables together hold no more bytes than the file has, since a whole
// archive's tables never share a byte. What is missing is told.
void TSprReader::HoldTables(const TSprHeaderLayout& Layout) {
    if (FArchiveSize < Layout.Size)
        FArchiveDamage.push_back("der Kopf ist unvollständig (" + Number(FArchiveSize) + " von " +
                                 Number(Layout.Size) + " Bytes)");
    const auto supplied = [this](std::uint64_t Offset, std::uint64_t Needed) {
        return std::min(Needed, FArchiveSize > Offset ? FArchiveSize - Offset : 0);
    };
    const auto pastEnd = [this](const char* Table, std::uint64_t Needed, std::uint64_t Held) {
        if (Held < Needed)
            FArchiveDamage.push_back(std::string(Table) + " reicht über das Dateiende hinaus (" +
                                     Number(Needed - Held) + " von " + Number(Needed) +
                                     " Bytes fehlen)");
    };
    const std::uint64_t dirBytes =
        std::min<std::uint64_t>(FDirTableSize, std::uint64_t(FDirCount) * sizeof(TSprDirRecord));
    const std::uint64_t fileBytes =
        std::min<std::uint64_t>(FFileTableSize, std::uint64_t(FFileCount) * sizeof(TSprFileRecord));
    std::uint64_t pool = supplied(FPoolOffset, FPoolSize);
    const std::uint64_t dirsSupplied = supplied(FDirTableOffset, dirBytes);
    const std::uint64_t filesSupplied = supplied(FFileTableOffset, fileBytes);
    pastEnd("die Namenstabelle", FPoolSize, pool);
    pastEnd("die Verzeichnistabelle", dirBytes, dirsSupplied);
    pastEnd("die Dateitabelle", fileBytes, filesSupplied);
    std::uint64_t dirs = dirsSupplied / sizeof(TSprDirRecord);
    std::uint64_t files = filesSupplied / sizeof(TSprFileRecord);

    // Tables that overlap: the entries come first, then their folders.
    std::uint64_t budget = FArchiveSize;
    const auto share = [&](std::uint64_t& Count, std::uint64_t Size, const char* Table,
                           const char* Units) {
        const std::uint64_t fits = budget / Size;
        if (Count > fits) {
            FArchiveDamage.push_back(
                std::string(Table) + " überschneidet sich mit den anderen Tabellen (" +
                Number(Count - fits) + " von " + Number(Count) + " " + Units + " nicht gelesen)");
            Count = fits;
        }
        budget -= Count * Size;
    };
    share(files, sizeof(TSprFileRecord), "die Dateitabelle", "Einträgen");
    share(dirs, sizeof(TSprDirRecord), "die Verzeichnistabelle", "Einträgen");
    share(pool, 1, "die Namenstabelle", "Bytes");

    if (std::uint64_t(FNameCount) * 2 > FPoolSize)
        FArchiveDamage.push_back("die Namenstabelle fasst nur " + Number(FPoolSize / 2) + " der " +
                                 Number(FNameCount) + " Namenslängen");
    if (std::uint64_t(FDirCount) * sizeof(TSprDirRecord) > FDirTableSize)
        FArchiveDamage.push_back("die Verzeichnistabelle fasst nur " +
                                 Number(FDirTableSize / sizeof(TSprDirRecord)) + " der " +
                                 Number(FDirCount) + " Verzeichnisse");
    if (std::uint64_t(FFileCount) * sizeof(TSprFileRecord) > FFileTableSize)
        FArchiveDamage.push_back("die Dateitabelle fasst nur " +
                                 Number(FFileTableSize / sizeof(TSprFileRecord)) + " der " +
                                 Number(FFileCount) + " Dateien");

    // The records the file lacks are entries all the same, missing ones, but
    // no more of them than the whole file could hold.
    const std::uint64_t entries = std::min<std::uint64_t>(
        {FFileCount, std::max<std::uint64_t>(files, FArchiveSize / sizeof(TSprFileRecord)),
         INT_MAX});
    FEntryCount = int(entries);
    FPool.Allocate(std::size_t(pool));
    FDirs.Allocate(std::size_t(dirs));
    FFiles.Allocate(std::size_t(files));
}

std::jthread TSprReader::LoadTables() {
    auto* const pool = FPool.data();
    auto* const dirs = reinterpret_cast<std::uint8_t*>(FDirs.data());
    auto* const files = reinterpret_cast<std::uint8_t*>(FFiles.data());
    const std::size_t poolBytes = FPool.size();
    const std::size_t dirBytes = FDirs.size() * sizeof(TSprDirRecord);
    const std::size_t fileBytes = FFiles.size() * sizeof(TSprFileRecord);
    // Only what the file holds was kept, so a short read means that it
    // shrank meanwhile.
    const auto read = [this](std::uint64_t Offset, std::uint8_t* Buffer, std::size_t Size) {
        if (Size == 0)
            return;
        FStream->Seek(Offset);
        FStream->ReadBuffer(Buffer, Size);
    };
    const auto key = std::uint8_t(FKeyByte);
    const std::uint32_t start = UnscrambleStartState(key);
    const auto readOthers = [&] {
        read(FPoolOffset, pool, poolBytes);
        read(FDirTableOffset, dirs, dirBytes);
    };

    // Each table is one serial chain. Small tables are interleaved in one loop.
    if (fileBytes < ParallelTableSize) {
        read(FFileTableOffset, files, fileBytes);
        readOthers();
        TSprTable tables[] = {
            {files, fileBytes, start}, {pool, poolBytes, start}, {dirs, dirBytes, start}};
        UnscrambleTables(tables, 3, key, FKeyConst);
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
    std::jthread worker([=, keyConst = FKeyConst] {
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

// String i starts at 2N plus the lengths before it; the start of every 32nd
// is kept. Lengths that lie outside the pool count as 0, and strings are cut
// at the pool's end.
void TSprReader::IndexStrings() {
    const std::size_t held = FPool.size();
    FNamesHeld = std::uint32_t(std::min<std::uint64_t>(FNameCount, held / 2));
    FStringBlocks.resize((std::size_t(FNamesHeld) + StringBlock - 1) / StringBlock);
    std::uint64_t position = std::uint64_t(FNameCount) * 2;
    for (std::uint32_t i = 0; i < FNamesHeld; ++i) {
        if (i % StringBlock == 0)
            FStringBlocks[i / StringBlock] = std::uint32_t(std::min<std::uint64_t>(position, held));
        position += ReadLE16(FPool.data() + std::size_t(i) * 2);
    }
    if (position > FPoolSize && std::uint64_t(FNameCount) * 2 <= held && held == FPoolSize)
        FArchiveDamage.push_back("die Namen reichen über das Ende der Namenstabelle hinaus");
}

std::string_view TSprReader::PoolString(std::uint32_t Index) const {
    if (Index >= FNamesHeld)
        return {};
    const std::uint8_t* lengths = FPool.data();
    std::uint64_t start = FStringBlocks[Index / StringBlock];
    for (std::uint32_t i = Index - Index % StringBlock; i < Index; ++i)
        start += ReadLE16(lengths + std::size_t(i) * 2);
    const std::size_t size = FPool.size();
    start = std::min<std::uint64_t>(start, size);
    const std::size_t end =
        std::min<std::size_t>(std::size_t(start) + ReadLE16(lengths + Index * 2ull), size);
    return {reinterpret_cast<const char*>(lengths) + start, end - std::size_t(start)};
}
