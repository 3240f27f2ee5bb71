// The archive reader: opens a Zarnovik archive, loads and unscrambles its
// tables, answers catalogue queries by entry index, judges what is damaged and
// extracts entries.
#pragma once

#include "FileStream.h"
#include "Slzx.h"
#include "SprEntry.h"
#include "SprFormat.h"
#include "SprRun.h"
#include "TableBuffer.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// What reading one entry's content found.
struct TSprEntryResult {
    TSprMethod Method;
    // Content bytes passed to the sink; below UnpackedSize when a packed
    // stream ended early.
    std::uint32_t Produced = 0;
    // What the reading showed to be damaged: an unknown method (nothing was
    // passed to the sink), or a packed stream that ended before the bytes
    // asked for.
    TSprEntryCheck Damage;
    bool UnknownMethod() const { return Method.Kind == TSprMethodKind::Unknown; }
};

// An archive whose tables cannot be what they claim to be.
class EArchiveError : public std::runtime_error {
  public:
    EArchiveError(const TDiskName& FileName, const std::string& Reason);
};

// The header values of the open archive, for display.
struct TSprHeaderValues {
    TSprSignature Signature;
    std::uint32_t KeyConst, NameCount, PoolOffset, PoolSize, FileCount, FileTableOffset,
        FileTableSize, DirCount, DirTableOffset, DirTableSize, KeyByte;
};

// The longest entry path and path component that can be extracted.
inline constexpr std::uint64_t SprMaxPathLength = 32767;
inline constexpr std::uint64_t SprMaxPartLength = 255;

class TSprReader {
  public:
    TSprReader() = default;
    ~TSprReader();
    TSprReader(const TSprReader&) = delete;
    TSprReader& operator=(const TSprReader&) = delete;

    void OpenArchive(const TDiskName& FileName);
    void CloseArchive();
    bool IsOpen() const { return FStream != nullptr; }

    int FileCount() const { return static_cast<int>(FFileCount); }
    TArchivePath GetFilePath(int Index) const;
    std::uint32_t GetFileSize(int Index) const;
    TArchivePath GetPoolString(std::uint32_t Index) const;
    TArchivePath GetDirPath(std::uint32_t Index) const;

    // What was found wrong with the archive as a whole when it was opened, in
    // German (UTF-8): tables that reach past the end of the file, counts
    // larger than their tables, broken folder links. Empty when it is whole.
    const std::vector<std::string>& ArchiveDamage() const { return FArchiveDamage; }
    // The entry as the program shows it (this reads its method signature).
    TSprEntry Entry(int Index);
    // Judges an entry without unpacking it (it reads the method signature).
    TSprEntryCheck CheckEntry(int Index);
    // Judges an entry by unpacking it in memory as well.
    TSprEntryCheck TestEntry(int Index);
    bool PathTooLong(int Index) const;
    // The entry path, or for a path too long a shortened one: long components
    // cut and the middle left out, each cut marked with "…" (byte 0x85).
    // Empty for a missing record.
    TArchivePath DisplayPath(int Index) const;
    TSprMethod GetMethod(int Index);
    // The bytes the entry takes in the archive: the packed stream, or the
    // content of a stored entry.
    std::uint32_t GetPackedSize(int Index) const;
    // Where the entry lands below a destination folder, with StripPrefix
    // taken off the front of its path, or why it is skipped.
    TSprLanding Landing(int Index, const TArchivePath& StripPrefix = {}) const;

    // The folder records, with parent loops cut, for building a tree without
    // composing every entry path.
    std::uint32_t DirCount() const { return FDirCount; }
    // SprNoParent for a top folder.
    std::uint32_t DirParent(std::uint32_t Dir) const { return FDirParents[Dir]; }
    TArchivePath DirName(std::uint32_t Dir) const;
    // SprNoParent for an entry whose folder index lies past the table.
    std::uint32_t EntryDir(int Index) const;
    std::string_view EntryName(int Index) const;
    std::string_view EntrySuffix(int Index) const;

    // Writes one entry to a file whose name the user chose and tells what
    // reading it found wrong. The open archive itself is refused
    // (EFProtectedError).
    TSprEntryCheck ExtractFile(int Index, const TDiskName& DestFileName);
    // Writes every entry below DestDir, telling OnProgress before each.
    TSprExtractSummary ExtractAll(const TDiskName& DestDir);
    TSprExtractSummary ExtractAll(const TDiskName& DestDir, const TSprExtractOptions& Options);
    // Writes the given entries, in the given order, below DestDir.
    TSprExtractSummary ExtractEntries(const std::vector<int>& Indices, const TDiskName& DestDir,
                                      const TSprExtractOptions& Options = {});
    // Passes the entry's content bytes to Sink in pieces, for any size in
    // bounded memory; only the first Limit bytes when the entry is larger
    // (a packed stream is then unpacked only that far). Raises EReadError
    // when stored data runs past the archive's end or the file cannot be
    // read, and EArchiveError when packed data lie past its end.
    TSprEntryResult ReadEntry(int Index, const TSlzxWriteFn& Sink,
                              std::uint32_t Limit = UINT32_MAX);
    // How many bytes ReadEntry passes to its sink for the entry, found
    // without unpacking it (a packed stream's tokens are counted, not
    // decoded): its size, or less for stored data past the archive's end
    // or a packed stream that ends early; 0 for an unknown method or packed
    // data past the archive's end.
    std::uint32_t ReadableSize(int Index);

    TSprProgressEvent OnProgress;

    // Reads up to Count bytes of the archive file at Position (fewer only at
    // its end) without moving the reader's stream: several threads may read
    // at once while the archive stays open.
    std::size_t ReadArchiveAt(std::uint64_t Position, void* Buffer, std::size_t Count) const {
        return FStream->ReadAt(Position, Buffer, Count);
    }

    const TDiskName& FileName() const { return FFileName; }
    TSprHeaderValues HeaderValues() const;
    const TSprFileRecord& FileRecord(int Index) const { return FFiles[std::size_t(Index)]; }
    std::uint64_t ArchiveSize() const { return FArchiveSize; }
    // The open archive file, so that nothing written replaces it.
    const TFileIdentity& ArchiveIdentity() const { return FArchiveIdentity; }

  private:
    struct TWritten {
        std::uint64_t Bytes = 0;
        TSprEntryCheck Damage;
    };

    void ReadHeader(const TSprHeaderLayout& Layout);
    void CheckTables() const;
    void JudgeTables(const TSprHeaderLayout& Layout);
    bool PoolCut() const;
    bool DirTableCut() const;
    std::size_t DirRecordBytes() const;
    std::size_t FileRecordBytes() const;
    std::jthread LoadTables();
    void IndexStrings();
    void IndexDirectories();
    std::string_view PoolString(std::uint32_t Index) const;
    std::uint64_t FilePathLength(int Index) const;
    std::uint64_t LongestFilePart(int Index) const;
    TSprEntryCheck CheckPath(int Index) const;
    // What the record's data fields say is wrong, for an entry of Method.
    TSprEntryCheck JudgeData(int Index, const TSprMethod& Method) const;
    // Writes the entry's content to Dest and tells OnDamage what reading found
    // or, when that was nothing, PathDamage.
    TWritten WriteEntry(int Index, TFileStream& Dest, const TSprEntryCheck& PathDamage,
                        const TSprRunEvents& Events);

    TDiskName FFileName;
    std::unique_ptr<TFileStream> FStream;
    std::uint32_t FKeyConst = 0;
    std::uint32_t FNameCount = 0;
    std::uint32_t FPoolOffset = 0;
    std::uint32_t FPoolSize = 0;
    std::uint32_t FFileCount = 0;
    std::uint32_t FFileTableOffset = 0;
    std::uint32_t FFileTableSize = 0;
    std::uint32_t FDirCount = 0;
    std::uint32_t FDirTableOffset = 0;
    std::uint32_t FDirTableSize = 0;
    std::uint32_t FKeyByte = 0;
    TTableBuffer<std::uint8_t> FPool;
    TTableBuffer<TSprFileRecord> FFiles;
    TTableBuffer<TSprDirRecord> FDirs;
    TSprSignature FSignature{};

    // Worked out once per open so that listing stays linear.
    std::uint64_t FArchiveSize = 0;
    TFileIdentity FArchiveIdentity;
    std::vector<std::string> FArchiveDamage;
    std::vector<std::uint32_t> FStringStarts; // pool position of each string
    std::vector<std::uint32_t> FDirParents;   // parent with loops cut, or SprNoParent
    std::vector<std::uint64_t> FDirPathLengths;
    std::vector<std::uint32_t> FDirLongestParts; // longest component of each folder path
    std::size_t FWholeRecords = 0;               // records the archive really holds
    struct TSpan {
        std::uint32_t Start, Length;
    };
    std::string FDirPathText;     // every directory path back to back
    std::vector<TSpan> FDirPaths; // where each directory's path lies in FDirPathText
};
