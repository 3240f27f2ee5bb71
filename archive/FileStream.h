// A small file stream over the operating system, with the error messages the
// rest of the program shows to the user.
#pragma once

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
};
class EFCreateError : public EStreamError {
  public:
    explicit EFCreateError(const std::string& FileName);
};
class EReadError : public EStreamError {
  public:
    EReadError();
};
class EWriteError : public EStreamError {
  public:
    EWriteError();
};

// File names are UTF-8 strings throughout the program.
std::filesystem::path PathFromUtf8(const std::string& FileName);

class TFileStream {
  public:
    // Opens an existing file for reading; others may still read and write it.
    static TFileStream OpenRead(const std::string& FileName);
    // Creates a file for writing, or empties an existing one.
    static TFileStream Create(const std::string& FileName);

    TFileStream(TFileStream&& Other) noexcept;
    TFileStream& operator=(TFileStream&& Other) noexcept;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;
    ~TFileStream();

    std::uint64_t Size();
    void Seek(std::uint64_t Position);
    // Reads up to Count bytes; fewer only at the end of the file.
    std::size_t Read(void* Buffer, std::size_t Count);
    // Reads exactly Count bytes or raises EReadError.
    void ReadBuffer(void* Buffer, std::size_t Count);
    // Writes exactly Count bytes or raises EWriteError.
    void WriteBuffer(const void* Buffer, std::size_t Count);
    // Copies Count bytes from Source's position, in pieces.
    void CopyFrom(TFileStream& Source, std::uint64_t Count);
    // Flushes and closes; a write that fails only now (a full disk) raises
    // EWriteError. The destructor closes quietly.
    void Close();

  private:
    explicit TFileStream(int Handle);
    // Reads at Position without moving anything but our own position.
    std::size_t ReadAt(std::uint64_t Position, void* Buffer, std::size_t Count);

    int FHandle = -1;
    std::uint64_t FPosition = 0;
    // Read-ahead window: the small entries that follow each other in an
    // archive are served from it without a system call each.
    std::unique_ptr<char[]> FWindow;
    std::uint64_t FWindowStart = 0;
    std::size_t FWindowSize = 0;
};

// Creates a folder with all missing parents; true when it exists afterwards.
bool ForceDirectories(const std::filesystem::path& Dir);
