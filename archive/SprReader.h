// The archive reader: opens a Zarnovik archive, loads and unscrambles its
// tables, answers catalogue queries by entry index, judges what is damaged and
// extracts entries.
#pragma once

#include "FileStream.h"
#include "Slzx.h"
#include "SprFormat.h"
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

class TSprReader;

// What is wrong with one entry. The kinds are ordered by what they do to an
// extraction: not written, an error, an empty file, a file in the wrong place
// or under a shortened name, a shortened file.
enum class TSprDamage {
    None,
    // The record lies past the part of the file table that the archive
    // holds (cut short, or smaller than its count): it is zeros, or zeros
    // unscrambled, and names nothing real. Never extracted.
    RecordMissing,
    // Longer than 32,767 bytes (the longest path Windows takes), or a
    // component over 255 bytes: shown shortened, never extracted.
    PathTooLong,
    // The entry's data reach past the end of the archive file.
    DataPastEnd,
    // A packing method other than SLZX: the file stays empty.
    UnknownMethod,
    // The folder index lies past the folder table: the entry has no folder part.
    DirIndex,
    // The name or suffix index lies past the name table: that part is empty.
    NameIndex,
    // The packed stream ends before the entry's size; found only by unpacking.
    StreamTooShort,
};

// The judgement of one entry.
struct TSprEntryCheck {
    TSprDamage Damage = TSprDamage::None;
    // Why, in German (UTF-8), naming no path; empty when the entry is whole.
    std::string Reason;
    bool Damaged() const { return Damage != TSprDamage::None; }
};
// An entry packed with a method other than SLZX; Method is its signature.
TSprEntryCheck UnknownMethodDamage(const std::string& Method);
// A packed stream that gave only Produced of the entry's Size bytes.
TSprEntryCheck StreamTooShortDamage(std::uint64_t Produced, std::uint32_t Size);
// Stored or packed data that reach past the end of the archive file.
TSprEntryCheck StoredPastEndDamage();
TSprEntryCheck PackedPastEndDamage();

// Why an entry of an extraction run was not written.
enum class TSprSkipReason {
    // Its path would climb out of the folder, or names no file there.
    NoFileInFolder,
    // A folder on its way exists but is a link or no folder at all.
    NotAFolder,
    PathTooLong,
    // Its record is missing from the archive.
    RecordMissing,
    // Its file would replace the open archive.
    OpenArchive,
    // A file of its name exists and existing files are kept.
    Kept,
};
// The reason in German, as it follows a path in a message.
std::string SkipReasonText(TSprSkipReason Reason);

// Called before each entry of a run with the entry and its path; true stops the run.
using TSprProgressEvent =
    std::function<bool(TSprReader* Sender, int Index, const std::string& FileName)>;
// Shows a notice about an entry and returns when it has been read (an unknown
// packing method); the extraction goes on afterwards.
using TSprNoticeEvent = std::function<void(int Index, const std::string& Message)>;
// Told of an entry of a run that is not written, and why.
using TSprSkipEvent = std::function<void(int Index, TSprSkipReason Reason)>;
// Told of an entry that was written but is damaged.
using TSprDamageEvent = std::function<void(int Index, const TSprEntryCheck& Damage)>;
// Told of an error while an entry of a run is written. Without it the error
// ends the run and reaches the caller; with it the run goes on.
using TSprErrorEvent = std::function<void(int Index, const std::exception& Error)>;

// What reading one entry's content found.
struct TSprEntryResult {
    // The entry names a method other than SLZX; nothing was passed to the sink.
    bool UnknownMethod = false;
    // The method's signature, cut at its first zero byte (packed entries).
    std::string Method;
    // Content bytes passed to the sink; below UnpackedSize when a packed
    // stream ended early.
    std::uint32_t Produced = 0;
    // What the reading showed to be damaged: an unknown method, or a packed
    // stream that ended before the bytes asked for.
    TSprEntryCheck Damage;
};

// How a run of several entries went.
struct TSprExtractSummary {
    int Total = 0;   // entries the run was given
    int Written = 0; // files written, damaged ones included
    std::uint64_t Bytes = 0;
    int Skipped = 0; // not written, for a reason of TSprSkipReason
    int Damaged = 0; // written, but damaged
    int Failed = 0;  // ended in an error that OnError was told of
    bool Cancelled = false;
};

struct TSprExtractOptions {
    // An archive path prefix (Windows-1252, with backslashes) taken off the
    // front of every entry path that starts with it: the entries of a folder
    // land below the destination without the folders above them.
    std::string StripPrefix;
    // Keep a file that exists already instead of replacing it.
    bool KeepExisting = false;
};

// An archive whose tables cannot be what they claim to be.
class EArchiveError : public std::runtime_error {
  public:
    EArchiveError(const std::string& FileName, const std::string& Reason);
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

    void OpenArchive(const std::string& FileName);
    void CloseArchive();
    bool IsOpen() const { return FStream != nullptr; }

    int FileCount() const { return static_cast<int>(FFileCount); }
    std::string GetFilePath(int Index) const;
    std::uint32_t GetFileSize(int Index) const;
    std::string GetPoolString(std::uint32_t Index) const;
    std::string GetDirPath(std::uint32_t Index) const;

    // What was found wrong with the archive as a whole when it was opened, in
    // German (UTF-8): tables that reach past the end of the file, counts
    // larger than their tables, broken folder links. Empty when it is whole.
    const std::vector<std::string>& ArchiveDamage() const { return FArchiveDamage; }
    // Judges an entry without unpacking it (it reads the method signature).
    TSprEntryCheck CheckEntry(int Index);
    // Judges an entry by unpacking it in memory as well.
    TSprEntryCheck TestEntry(int Index);
    bool PathTooLong(int Index) const;
    // The entry path, or for a path too long a shortened one: long components
    // cut and the middle left out, each cut marked with "…" (byte 0x85).
    std::string DisplayPath(int Index) const;
    // Empty for a stored entry, else the method's signature cut at its first zero.
    std::string GetMethod(int Index);
    // The bytes the entry takes in the archive: the packed stream, or the
    // content of a stored entry.
    std::uint32_t GetPackedSize(int Index) const;

    // The folder records, with parent loops cut, for building a tree without
    // composing every entry path.
    std::uint32_t DirCount() const { return FDirCount; }
    // SprNoParent for an entry whose folder index lies past the table.
    std::uint32_t EntryDir(int Index) const;
    // SprNoParent for a top folder.
    std::uint32_t DirParent(std::uint32_t Dir) const { return FDirParents[Dir]; }
    std::string_view DirName(std::uint32_t Dir) const;
    std::string_view EntryName(int Index) const;
    std::string_view EntrySuffix(int Index) const;

    // Writes one entry to a file whose name the user chose. The open archive
    // itself is refused (EFProtectedError).
    void ExtractFile(int Index, const std::string& DestFileName);
    // Writes every entry below DestDir.
    TSprExtractSummary ExtractAll(const std::string& DestDir);
    // Writes the given entries, in the given order, below DestDir.
    TSprExtractSummary ExtractEntries(const std::vector<int>& Indices, const std::string& DestDir,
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
    TSprNoticeEvent OnNotice;
    TSprSkipEvent OnSkip;
    TSprDamageEvent OnDamage;
    TSprErrorEvent OnError;

    // Reads up to Count bytes of the archive file at Position (fewer only at
    // its end) without moving the reader's stream: several threads may read
    // at once while the archive stays open.
    std::size_t ReadArchiveAt(std::uint64_t Position, void* Buffer, std::size_t Count) const {
        return FStream->ReadAt(Position, Buffer, Count);
    }

    const std::string& FileName() const { return FFileName; }
    TSprHeaderValues HeaderValues() const;
    const TSprFileRecord& FileRecord(int Index) const { return FFiles[std::size_t(Index)]; }
    std::uint64_t ArchiveSize() const { return FArchiveSize; }
    // The open archive file, so that nothing written replaces it.
    const TFileIdentity& ArchiveIdentity() const { return FArchiveIdentity; }

  private:
    struct TWritten {
        std::uint64_t Bytes = 0;
        bool Damaged = false;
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
    // Writes the entry's content to Dest and tells OnDamage what reading found
    // or, when that was nothing, PathDamage.
    TWritten WriteEntry(int Index, TFileStream& Dest, const TSprEntryCheck& PathDamage);

    std::string FFileName;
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
