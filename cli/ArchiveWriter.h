// Writes tar (pax, UTF-8 names), compressed tar and zip archives through
// libarchive as a stream: each file's header, then its bytes, then the next;
// nothing is held whole and no temporary file is made.
#pragma once

#include "FileStream.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

enum class TArchiveFormat { Tar, TarGz, TarXz, TarZst, Zip };

// The format that a file name's suffix names (".tar", ".tar.gz", ".tgz",
// ".tar.xz", ".tar.zst", ".zip"); none for any other name.
std::optional<TArchiveFormat> FormatOfName(const std::string& FileName);
// The format named by a word of --format ("tar", "tar.gz", ...); none for others.
std::optional<TArchiveFormat> FormatOfWord(const std::string& Word);

// Opens its target when made; every failure is an exception with a German
// message for the user: the target cannot be created (EFCreateError, and the
// archive being read is refused with EFProtectedError), a write fails
// (EWriteError, EOutputError for stdout), libarchive refuses (std::runtime_error).
class TArchiveWriter {
  public:
    // Target "-" is stdout. Protected is the archive being read.
    TArchiveWriter(const std::string& Target, TArchiveFormat Format,
                   const TFileIdentity& Protected);
    ~TArchiveWriter();
    TArchiveWriter(const TArchiveWriter&) = delete;
    TArchiveWriter& operator=(const TArchiveWriter&) = delete;

    // Name: UTF-8, '/' between folders, relative.
    void AddFolder(const std::string& Name, std::time_t ModTime);
    // A file of Size bytes, which follow through Write before the next header.
    void BeginFile(const std::string& Name, std::uint64_t Size, std::time_t ModTime);
    void Write(const void* Data, std::size_t Count);
    // Writes the end of the archive and closes the target.
    void Finish();

  private:
    struct TState;
    std::unique_ptr<TState> FState;
};
