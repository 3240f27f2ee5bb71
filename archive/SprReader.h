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
#include <unordered_map>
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

// A file that is no Zarnovik archive at all: its first bytes are neither
// signature.
class ENotAnArchive : public std::runtime_error {
  public:
    explicit ENotAnArchive(const TDiskName& FileName);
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

    // The entries of the table, missing records included.
    int FileCount() const { return FEntryCount; }
    TArchivePath GetFilePath(int Index) const;
    // 0 for a missing record, as GetPackedSize.
    std::uint32_t GetFileSize(int Index) const;
    TArchivePath GetPoolString(std::uint32_t Index) const;
    TArchivePath GetDirPath(std::uint32_t Index) const;

    // What was found wrong with the archive as a whole when it was opened, in
    // German (UTF-8): tables that reach past the end of the file, counts
    // larger than their tables, broken folder links. Empty when it is whole.
    const std::vector<std::string>& ArchiveDamage() const { return FArchiveDamage; }
    // The entry as the program shows it (this reads its method signature).
    TSprEntry Entry(int Index);
    // The same with its method already read, as GetMethods reads them for
    // many entries.
    TSprEntry Entry(int Index, const TSprMethod& Method) const;
    // What a listing shows of an entry beside its record's figures:
    // Entry(Index, Method)'s judgement, written into Check, and DisplayPath
    // as Form shows it, appended to Path. The record and its names are
    // looked up once, and Check and Path keep their room from one entry to
    // the next, so that listing many entries allocates nothing.
    void ListEntry(int Index, const TSprMethod& Method, TPathForm Form, TSprEntryCheck& Check,
                   std::string& Path) const;
    // Judges an entry without unpacking it (it reads the method signature).
    TSprEntryCheck CheckEntry(int Index);
    // Judges an entry by unpacking it in memory as well.
    TSprEntryCheck TestEntry(int Index);
    bool PathTooLong(int Index) const;
    // The record lies past the part of the file table the archive holds: it
    // names nothing real (TSprDamage::RecordMissing), without reading it.
    bool RecordMissing(int Index) const { return std::size_t(Index) >= FFiles.size(); }
    // The entry path, or for a path too long a shortened one: long components
    // cut and the middle left out, each cut marked with "…" (byte 0x85).
    // Empty for a missing record.
    TArchivePath DisplayPath(int Index) const;
    // DisplayPath(Index) as Form shows it, appended to Out without a path of
    // its own in between.
    void AppendDisplayPath(int Index, TPathForm Form, std::string& Out) const;
    // The name part of DisplayPath, worked out without composing the path,
    // and its folder part without the '\' that ends it.
    TArchivePath DisplayName(int Index) const;
    // DisplayName(Index) appended to Out, its record and names looked up
    // once: for sorting many entries by name.
    void AppendDisplayName(int Index, std::string& Out) const;
    TArchivePath DisplayFolder(int Index) const;
    TSprMethod GetMethod(int Index);
    // The methods of the entries Indices, in their order. The signatures are
    // read in the order in which they lie in the archive, those close to
    // each other in one read: for sorting many entries by their method.
    std::vector<TSprMethod> GetMethods(const std::vector<int>& Indices) const;
    // The bytes the entry takes in the archive: the packed stream, or the
    // content of a stored entry.
    std::uint32_t GetPackedSize(int Index) const;
    // Where entries land below a destination folder (SprLandings.h).
    class TLandings;
    // The folder records that hold no entry and no folder.
    std::vector<std::uint32_t> EmptyFolders() const;

    // The folder records, with parent loops cut, for building a tree without
    // composing every entry path.
    std::uint32_t DirCount() const { return std::uint32_t(FDirs.size()); }
    // SprNoParent for a top folder.
    std::uint32_t DirParent(std::uint32_t Dir) const { return FDirs[Dir].ParentIndex(); }
    TArchivePath DirName(std::uint32_t Dir) const;
    // SprNoParent for an entry whose folder index lies past the table.
    std::uint32_t EntryDir(int Index) const;
    std::string_view EntryName(int Index) const;
    std::string_view EntrySuffix(int Index) const;
    // The entry's own name, the part of its path after the last '\', as its
    // name and suffix hold it: Head from the name, Tail from the suffix,
    // neither copied, so that many names can be looked at cheaply.
    struct TNamePieces {
        std::string_view Head, Tail;
    };
    TNamePieces OwnName(int Index) const;
    // The same of a name and suffix as an entry's record names them.
    static TNamePieces OwnName(TNamePieces Name);
    // The folders that the entry's name and suffix add below its folder
    // record where they hold a '\'; almost always none.
    std::vector<TArchivePath> InnerFolders(int Index) const;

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
    // Judges the given entries as TestEntry does, unpacking them in memory.
    TSprTestSummary TestEntries(const std::vector<int>& Indices, const TSprTestOptions& Options);
    // Passes the entry's content bytes to Sink in pieces, for any size in
    // bounded memory; only the first Limit bytes when the entry is larger
    // (a packed stream is then unpacked only that far). Raises EReadError
    // when stored data runs past the archive's end or the file cannot be
    // read, and EArchiveError when packed data lie past its end.
    TSprEntryResult ReadEntry(int Index, const TSlzxWriteFn& Sink,
                              std::uint32_t Limit = UINT32_MAX);
    // Passes the given entries' content to the events in the given order;
    // large packed entries are decoded ahead by worker threads meanwhile,
    // each holding at most SprReadAheadPerWorker. An exception from an event
    // ends the run and reaches the caller.
    void ReadEntries(const std::vector<int>& Indices, const TSprReadOptions& Options);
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
    const TSprFileRecord& FileRecord(int Index) const { return Record(Index); }
    std::uint64_t ArchiveSize() const { return FArchiveSize; }
    // The open archive file, so that nothing written replaces it.
    const TFileIdentity& ArchiveIdentity() const { return FArchiveIdentity; }

    // The runs of a name between separators that matter for a path: the
    // longest, the one it starts with and the one it ends with.
    struct TRuns {
        std::uint32_t Longest = 0, Leading = 0, Trailing = 0;
    };

  private:
    TRuns StringRuns(std::uint32_t Index, std::string_view Text) const;

    // Opening (SprReaderTables.cpp): the header, the tables as far as the
    // file holds them, and what is wrong with them.
    void ReadHeader(const TSprHeaderLayout& Layout);
    void HoldTables(const TSprHeaderLayout& Layout);
    std::jthread LoadTables();
    void IndexStrings();
    std::string_view PoolString(std::uint32_t Index) const;
    // Folders (SprReaderFolders.cpp): parents, path figures, shown paths.
    void IndexDirectories();
    void IndexLongNames();
    // The length of the folder's path, and whether it or one of its parts is
    // too long to be used.
    std::uint32_t DirPathLength(std::uint32_t Dir) const;
    bool DirPathTooLong(std::uint32_t Dir) const;
    // An entry's folder (SprNoParent where its index lies past the table),
    // name and suffix, looked up once for the checks and the composition
    // that need them.
    struct TEntryPieces {
        std::uint32_t Dir;
        std::string_view Name, Suffix;
    };
    TEntryPieces EntryPieces(int Index) const;
    std::uint64_t FilePathLength(const TEntryPieces& Pieces) const;
    bool FilePartTooLong(int Index, const TEntryPieces& Pieces) const;
    bool PathTooLong(int Index, const TEntryPieces& Pieces) const;
    // The folder's path: a view of the kept paths, or composed into Scratch.
    std::string_view FolderPath(std::uint32_t Dir, std::string& Scratch) const;
    TSprEntryCheck CheckPath(int Index) const;
    // CheckPath in two steps, each writing what it finds into Into and true
    // when that is damage: whether the record names a path that can be used
    // at all, then whether its indices lie in the tables.
    bool CheckPathLength(int Index, const TEntryPieces& Pieces, TSprEntryCheck& Into) const;
    bool CheckPathIndices(int Index, TSprEntryCheck& Into) const;
    // The judgement of Entry(Index, Method), written into Into.
    void JudgeEntry(int Index, const TEntryPieces& Pieces, const TSprMethod& Method,
                    TSprEntryCheck& Into) const;
    // AppendDisplayPath, TooLong telling whether the path is shortened.
    void AppendDisplayPath(int Index, const TEntryPieces& Pieces, bool TooLong, TPathForm Form,
                           std::string& Out) const;
    // What the record's data fields say is wrong, for an entry of Method:
    // written into Into and true when damaged, Into left as it was otherwise.
    bool JudgeData(int Index, const TSprMethod& Method, TSprEntryCheck& Into) const;
    // EArchiveError for a record the archive does not hold.
    void RefuseMissing(int Index) const;
    // The entry's record; zeros for a missing one.
    const TSprFileRecord& Record(int Index) const {
        static constexpr TSprFileRecord Missing{};
        return RecordMissing(Index) ? Missing : FFiles[std::size_t(Index)];
    }
    // Reads Count bytes at Position, fewer at the end of the file.
    using TPositionedRead =
        std::function<std::size_t(std::uint64_t Position, std::uint8_t* Buffer, std::size_t Count)>;
    // Passes the content of an entry of Method to Sink, read through Read;
    // safe on several threads at once with a positioned read of their own.
    TSprEntryResult ReadContent(int Index, const TSprMethod& Method, const TPositionedRead& Read,
                                const TSlzxWriteFn& Sink, std::uint32_t Limit) const;
    // Runs (SprRun.cpp).
    struct TRunJob;
    class TRunPool;
    struct TRunControl;
    TSprEntryResult DecodeJob(TRunJob& Job, TRunControl& Control, bool Caller,
                              TFileStream* Dest) const;
    // A packed entry large enough that a worker's decoding it pays for the
    // hand-off.
    bool WorthHandingOff(const TRunJob& Job) const;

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
    // The tables as far as the file holds them: records the file does not
    // supply are missing, never allocated. Folder records keep their parent
    // link as resolved, loops cut and links past the table made top ones.
    TTableBuffer<std::uint8_t> FPool;
    TTableBuffer<TSprFileRecord> FFiles;
    TTableBuffer<TSprDirRecord> FDirs;
    TSprSignature FSignature{};

    // Worked out once per open, a few bytes per folder and per 32 names, so
    // that memory stays a small multiple of the archive and listing linear.
    std::uint64_t FArchiveSize = 0;
    TFileIdentity FArchiveIdentity;
    std::vector<std::string> FArchiveDamage;
    // Entries, the missing records included; no more than the file could hold.
    int FEntryCount = 0;
    // Where every 32nd string starts in the pool; strings whose length the
    // pool does not hold are empty.
    std::vector<std::uint32_t> FStringBlocks;
    std::uint32_t FNamesHeld = 0;
    struct TFolderFigures {
        // Bytes of the folder's path, saturated below PartTooLong; PartTooLong
        // is set when a component of the path is longer than a name may be.
        std::uint32_t PathLength;
        // The folder just below the top one on the way up, or the folder
        // itself at the top two levels: what a shortened path shows first.
        std::uint32_t Anchor;
    };
    std::vector<TFolderFigures> FFolders;
    // The runs between separators of the long names (over 255 bytes) that
    // entries use, each scanned once.
    std::unordered_map<std::uint32_t, TRuns> FLongStrings;
    // Every folder's path back to back and where each starts, kept while
    // small, so that listing composes no path twice.
    std::string FDirPathText;
    std::vector<std::uint32_t> FDirPathStarts;
};
