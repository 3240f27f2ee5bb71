// TSprReader's life and its plain queries. Opening and the tables are in
// SprReaderTables.cpp, the folders and paths in SprReaderFolders.cpp, the
// entries' judgement in SprEntry.cpp and extraction in SprExtract.cpp.
#include "SprReader.h"

TSprReader::~TSprReader() {
    CloseArchive();
}

// An open stream is what marks the reader as open, so closing twice, or destroying a reader that
// was never opened, returns at once and touches nothing.
void TSprReader::CloseArchive() {
    if (!FStream)
        return;
    FPool.Release();
    FDirs.Release();
    FFiles.Release();
    FEntryCount = 0;
    FStringBlocks = {};
    FNamesHeld = 0;
    FFolders = {};
    FLongStrings = {};
    FArchiveDamage = {};
    FArchiveIdentity = {};
    FDirPathText = {};
    FDirPathStarts = {};
    FStream.reset();
    FKeyConst = FNameCount = FPoolOffset = FPoolSize = FFileCount = FFileTableOffset =
        FFileTableSize = FDirCount = FDirTableOffset = FDirTableSize = FKeyByte = 0;
}

TArchivePath TSprReader::GetPoolString(std::uint32_t Index) const {
    return TArchivePath(PoolString(Index));
}

std::uint32_t TSprReader::GetFileSize(int Index) const {
    return Record(Index).UnpackedSize();
}

// For a stored entry the record's packed size is not consulted.
std::uint32_t TSprReader::GetPackedSize(int Index) const {
    const TSprFileRecord& file = Record(Index);
    return file.IsStored() ? file.UnpackedSize() : file.PackedSize();
}

TSprHeaderValues TSprReader::HeaderValues() const {
    // Filled by position: the order must match the struct's fields, and as eleven of them share
    // one type, the compiler would not notice two swapped.
    return {FSignature, FKeyConst,       FNameCount,       FPoolOffset,
            FPoolSize,  FFileCount,      FFileTableOffset, FFileTableSize,
            FDirCount,  FDirTableOffset, FDirTableSize,    FKeyByte};
}
