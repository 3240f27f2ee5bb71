// A small file stream over the operating system, with the error messages the
// rest of the program shows to the user.
#pragma once

#include "ArchiveText.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

// Errors of the file layer. Their messages are meant for the user.
class EStreamError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
class EFOpenError : public EStreamError {
  public:
    explicit EFOpenError(const std::string& FileName);
    // The same message with the reason after a colon, for a file that is
    // there but is no file to read ("sie ist ein Ordner").
    EFOpenError(const std::string& FileName, const std::string& Reason);
};
class EFCreateError : public EStreamError {
  public:
    explicit EFCreateError(const std::string& FileName);

  protected:
    EFCreateError(const std::string& FileName, const char* Pattern);
};
// The file to be created is the archive that is being read.
class EFProtectedError : public EFCreateError {
  public:
    explicit EFProtectedError(const std::string& FileName);
};
class EReadError : public EStreamError {
  public:
    EReadError();
};
class EWriteError : public EStreamError {
  public:
    EWriteError();
};

// A file name as messages show it: names longer than a line are cut in the
// middle, so that a hostile archive cannot make a message of megabytes.
std::string ShortenedName(const std::string& FileName);

// Which file a handle is open on, so that the archive being read is never
// replaced by what is extracted from it.
struct TFileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    bool Known = false;
    bool operator==(const TFileIdentity&) const = default;
};

class TFileStream {
  public:
    // Opens an existing file for reading; others may still read and write it.
    // A folder, a FIFO or a device is refused with EFOpenError.
    static TFileStream OpenRead(const std::string& FileName);
    // Takes over a handle that is open for writing (see DestinationFolder.h).
    static TFileStream Adopt(int Handle) { return TFileStream(Handle); }

    // Reads at least this large go straight to the caller's buffer; smaller
    // ones are served from a window of twice the size read ahead.
    static constexpr std::size_t DirectRead = 32 * 1024;

    TFileStream() = default;
    TFileStream(TFileStream&& Other) noexcept;
    TFileStream& operator=(TFileStream&& Other) noexcept;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;
    ~TFileStream();

    bool IsOpen() const { return FHandle >= 0; }
    std::uint64_t Size();
    TFileIdentity Identity() const;
    void Seek(std::uint64_t Position);
    // Reads up to Count bytes; fewer only at the end of the file. A failing
    // read of the system (an I/O error) is EReadError, not the end.
    std::size_t Read(void* Buffer, std::size_t Count);
    // Reads exactly Count bytes or raises EReadError.
    void ReadBuffer(void* Buffer, std::size_t Count);
    // Writes exactly Count bytes or raises EWriteError.
    void WriteBuffer(const void* Buffer, std::size_t Count);
    // Flushes and closes; a write that fails only now (a full disk) raises
    // EWriteError. The destructor closes quietly.
    void Close();

    // Reads up to Count bytes at Position, fewer only at the end of the file,
    // without touching the stream's position or read-ahead window: several
    // threads may call it at once on one stream. A failing read of the
    // system is EReadError.
    std::size_t ReadAt(std::uint64_t Position, void* Buffer, std::size_t Count) const;

  private:
    explicit TFileStream(int Handle);

    int FHandle = -1;
    std::uint64_t FPosition = 0;
    // Read-ahead window: the small entries that follow each other in an
    // archive are served from it without a system call each.
    std::unique_ptr<char[]> FWindow;
    std::uint64_t FWindowStart = 0;
    std::size_t FWindowSize = 0;
};

// A file that grows past the process's size limit would end the program with
// a signal; ignored, the limit is an ordinary write error. Programs call this
// once at their start.
void IgnoreFileSizeSignal();
