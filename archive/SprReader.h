// The archive reader: opens a Zarnovik archive, loads and unscrambles its
// tables, answers catalogue queries by entry index and extracts entries.
#pragma once

#include "FileStream.h"
#include "Slzx.h"
#include "SprFormat.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class TSprReader;

// Called before each entry of ExtractAll with the entry path; true stops the run.
using TSprProgressEvent = std::function<bool(TSprReader* Sender, const std::string& FileName)>;
// Shows a notice to the user and returns when it has been read (an unknown
// packing method); the extraction goes on afterwards.
using TSprNoticeEvent = std::function<void(const std::string& Message)>;
// Told of an entry of ExtractAll that is not written because its path would
// lead outside the destination folder or names no file.
using TSprSkipEvent = std::function<void(const std::string& FileName)>;
// Told of an error while an entry of ExtractAll is written. Without it the
// error ends the run and reaches the caller; with it the run goes on.
using TSprErrorEvent =
    std::function<void(const std::string& FileName, const std::exception& Error)>;

// What reading one entry's content found.
struct TSprEntryResult {
    // The entry names a method other than SLZX; nothing was passed to the sink.
    bool UnknownMethod = false;
    // The method's signature, cut at its first zero byte (packed entries).
    std::string Method;
    // Content bytes the entry's data delivered; below UnpackedSize when a
    // packed stream ended early (the rest was passed on as zero bytes).
    std::uint32_t Produced = 0;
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

    void ExtractFile(int Index, const std::string& DestFileName);
    void ExtractAll(const std::string& DestDir);
    // Passes the entry's UnpackedSize content bytes to Sink in pieces, for
    // any size in bounded memory. Raises EReadError when stored data runs
    // past the archive's end and EArchiveError when packed data does.
    TSprEntryResult ReadEntry(int Index, const TSlzxWriteFn& Sink);

    TSprProgressEvent OnProgress;
    TSprNoticeEvent OnNotice;
    TSprSkipEvent OnSkip;
    TSprErrorEvent OnError;

    const std::string& FileName() const { return FFileName; }
    TSprHeaderValues HeaderValues() const;
    const TSprFileRecord& FileRecord(int Index) const { return FFiles[std::size_t(Index)]; }
    std::uint64_t ArchiveSize() const { return FArchiveSize; }

  private:
    void ReadHeader(const TSprHeaderLayout& Layout);
    void CheckTables() const;
    std::jthread LoadTables();
    void IndexStrings();
    void IndexDirectories();
    std::string_view PoolString(std::uint32_t Index) const;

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
    std::vector<std::uint8_t> FPool;
    std::vector<TSprFileRecord> FFiles;
    std::vector<TSprDirRecord> FDirs;
    TSprSignature FSignature{};

    // Worked out once per open so that listing stays linear.
    std::uint64_t FArchiveSize = 0;
    std::vector<std::uint32_t> FStringStarts; // pool position of each string
    std::vector<std::uint32_t> FDirParents;   // parent with loops cut, or SprNoParent
    struct TSpan {
        std::uint32_t Start, Length;
    };
    std::string FDirPathText;     // every directory path back to back
    std::vector<TSpan> FDirPaths; // where each directory's path lies in FDirPathText
};
