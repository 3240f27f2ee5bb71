/*
 * Reads archives and writes extracted files through one movable stream class that owns a system
 * handle. A thin layer of free functions, written once for Windows and once for POSIX, hides the
 * system calls; the stream adds the loops that turn partial transfers into whole ones and failures
 * into exceptions with German messages. Sequential reads keep their own position and pass through
 * a read-ahead window, while positioned reads bypass both. Only streams opened for reading get a
 * window. Writers should end with an explicit close, since the destructor and move assignment drop
 * a late write error.
 */
#include "FileStream.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <utility>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Pattern has to contain "%s", otherwise replace throws out_of_range. Only the first one is filled
// in, and a "%s" inside Value stays as it is.
std::string Format(const char* Pattern, const std::string& Value) {
    std::string text = Pattern;
    text.replace(text.find("%s"), 2, ShortenedName(Value));
    return text;
}

constexpr std::size_t WindowSize = 2 * TFileStream::DirectRead;
// Longer names are cut in messages.
constexpr std::size_t MessageNameLimit = 160;

// Why a file that exists cannot be read as an archive, or nothing.
enum class TNoFile { None, Folder, Special };

// The few calls that differ between the systems. Files are opened shared for
// reading and writing on both.
#ifdef _WIN32
int OpenForReading(const std::string& FileName, TNoFile& Refused) {
    Refused = TNoFile::None;
    int handle = -1;
    _wsopen_s(&handle, PathFromUtf8(FileName).c_str(), _O_RDONLY | _O_BINARY, _SH_DENYNO, _S_IREAD);
    if (handle < 0) {
        // Opening a folder fails like a missing file does, so the attributes are asked afterwards
        // to tell the two apart.
        const DWORD attributes = GetFileAttributesW(PathFromUtf8(FileName).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            Refused = TNoFile::Folder;
        return -1;
    }
    if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(handle))) != FILE_TYPE_DISK) {
        _close(handle);
        Refused = TNoFile::Special;
        return -1;
    }
    return handle;
}
// The offset travels with the call, not in the handle's file pointer, so that
// threads reading one handle at once do not move each other's reads.
long long PositionedRead(int Handle, void* Buffer, std::size_t Count, std::uint64_t Position) {
    OVERLAPPED at{};
    // The 64-bit offset is handed over in halves: 0x100000005 becomes Offset 5 and OffsetHigh 1.
    at.Offset = static_cast<DWORD>(Position);
    at.OffsetHigh = static_cast<DWORD>(Position >> 32);
    DWORD got = 0;
    const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(Handle));
    // One call may deliver less than Count, which ReadAt makes up for by looping. With an
    // OVERLAPPED offset, reading at the end fails with ERROR_HANDLE_EOF; that becomes 0, so that
    // it is not taken for an I/O error.
    if (!ReadFile(file, Buffer, static_cast<DWORD>(std::min<std::size_t>(Count, INT_MAX)), &got,
                  &at))
        return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
    return got;
}
// _write returns an int, so a larger count could not be reported back; WriteBuffer loops over the
// rest.
long long WriteSome(int Handle, const void* Buffer, std::size_t Count) {
    return _write(Handle, Buffer, static_cast<unsigned>(std::min<std::size_t>(Count, INT_MAX)));
}
std::uint64_t FileSize(int Handle) {
    return static_cast<std::uint64_t>(_filelengthi64(Handle));
}
// Has to build the same values as IdentityAt in DestinationFolderWindows.cpp, or the archive would
// not be recognised when an entry is about to replace it.
TFileIdentity FileIdentity(int Handle) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(reinterpret_cast<HANDLE>(_get_osfhandle(Handle)), &info))
        return {};
    return {info.dwVolumeSerialNumber,
            std::uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow, true};
}
int CloseFile(int Handle) {
    return _close(Handle);
}
#else
// Opened without blocking, so that a FIFO given as the archive is refused
// instead of waiting for a writer.
int OpenForReading(const std::string& FileName, TNoFile& Refused) {
    Refused = TNoFile::None;
    const int handle = ::open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return -1;
    struct stat status {};
    // A folder can be opened read-only here, so the type is checked on the open handle. If fstat
    // fails, the zeroed status makes the file count as Special.
    if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
        Refused = S_ISDIR(status.st_mode) ? TNoFile::Folder : TNoFile::Special;
        ::close(handle);
        return -1;
    }
    return handle;
}
long long PositionedRead(int Handle, void* Buffer, std::size_t Count, std::uint64_t Position) {
    ssize_t got;
    // A signal that arrives before any data is no error; the call is simply repeated.
    do
        got = ::pread(Handle, Buffer, Count, static_cast<off_t>(Position));
    while (got < 0 && errno == EINTR);
    return got;
}
long long WriteSome(int Handle, const void* Buffer, std::size_t Count) {
    ssize_t written;
    do
        written = ::write(Handle, Buffer, Count);
    while (written < 0 && errno == EINTR);
    return written;
}
std::uint64_t FileSize(int Handle) {
    struct stat status {};
    return ::fstat(Handle, &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}
TFileIdentity FileIdentity(int Handle) {
    struct stat status {};
    if (::fstat(Handle, &status) != 0)
        return {};
    return {std::uint64_t(status.st_dev), std::uint64_t(status.st_ino), true};
}
int CloseFile(int Handle) {
    return ::close(Handle);
}
#endif

// The length of the longest start of Text that ends on a whole UTF-8
// character and is at most Limit bytes long.
std::size_t Utf8Cut(const std::string& Text, std::size_t Limit) {
    std::size_t cut = std::min(Limit, Text.size());
    // Bytes of the form 10xxxxxx continue a character. With "aä" (61 C3 A4) and Limit 2 the cut
    // would fall before A4, so it steps back to 1.
    while (cut > 0 && cut < Text.size() && (static_cast<unsigned char>(Text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

} // namespace

EFOpenError::EFOpenError(const std::string& FileName)
    : EStreamError(Format("Datei %s kann nicht geöffnet werden", FileName)) {}
EFOpenError::EFOpenError(const std::string& FileName, const std::string& Reason)
    : EStreamError(Format("Datei %s kann nicht geöffnet werden", FileName) + ": " + Reason) {}
EFCreateError::EFCreateError(const std::string& FileName)
    : EStreamError(Format("Datei %s kann nicht erstellt werden", FileName)) {}
EFCreateError::EFCreateError(const std::string& FileName, const char* Pattern)
    : EStreamError(Format(Pattern, FileName)) {}
EFProtectedError::EFProtectedError(const std::string& FileName)
    : EFCreateError(FileName, "Datei %s ist das geöffnete Archiv und wird nicht überschrieben") {}
EReadError::EReadError() : EStreamError("Stream-Lesefehler") {}
EWriteError::EWriteError() : EStreamError("Stream-Schreibfehler") {}

std::string ShortenedName(const std::string& FileName) {
    if (FileName.size() <= MessageNameLimit)
        return FileName;
    // Both ends stay: the folder the user chose and the file's own name.
    const std::size_t head = Utf8Cut(FileName, MessageNameLimit / 2);
    // The tail moves forward where the head moves back, so neither part exceeds 80 bytes. A plain
    // name of 200 bytes keeps bytes 0 to 79 and 120 to 199.
    std::size_t tail = FileName.size() - MessageNameLimit / 2;
    while (tail < FileName.size() && (static_cast<unsigned char>(FileName[tail]) & 0xC0) == 0x80)
        ++tail;
    return FileName.substr(0, head) + "…" + FileName.substr(tail);
}

TFileStream TFileStream::OpenRead(const std::string& FileName) {
    TNoFile refused;
    const int handle = OpenForReading(FileName, refused);
    if (refused == TNoFile::Folder)
        throw EFOpenError(FileName, "sie ist ein Ordner");
    if (refused == TNoFile::Special)
        throw EFOpenError(FileName, "sie ist keine gewöhnliche Datei");
    if (handle < 0)
        throw EFOpenError(FileName);
    // The stream owns the handle before the window is allocated, so a failed allocation still
    // closes it.
    TFileStream stream(handle);
    stream.FWindow = std::make_unique_for_overwrite<char[]>(WindowSize);
    return stream;
}

TFileStream::TFileStream(int Handle) : FHandle(Handle) {}

// The source keeps no handle and an empty window: the file is closed once, and a later read cannot
// touch the buffer that moved away.
TFileStream::TFileStream(TFileStream&& Other) noexcept
    : FHandle(std::exchange(Other.FHandle, -1)), FPosition(Other.FPosition),
      FWindow(std::move(Other.FWindow)), FWindowStart(Other.FWindowStart),
      FWindowSize(std::exchange(Other.FWindowSize, 0)) {}

TFileStream& TFileStream::operator=(TFileStream&& Other) noexcept {
    if (this != &Other) {
        // The file held so far is closed first, and an error in doing so goes unreported.
        if (FHandle >= 0)
            CloseFile(FHandle);
        FHandle = std::exchange(Other.FHandle, -1);
        FPosition = Other.FPosition;
        FWindow = std::move(Other.FWindow);
        FWindowStart = Other.FWindowStart;
        FWindowSize = std::exchange(Other.FWindowSize, 0);
    }
    return *this;
}

TFileStream::~TFileStream() {
    if (FHandle >= 0)
        CloseFile(FHandle);
}

std::uint64_t TFileStream::Size() {
    return FileSize(FHandle);
}

TFileIdentity TFileStream::Identity() const {
    return FileIdentity(FHandle);
}

// No system call and no check. The window stays, so going back to a place inside it costs no new
// read; past the end, Read returns 0.
void TFileStream::Seek(std::uint64_t Position) {
    FPosition = Position;
}

std::size_t TFileStream::ReadAt(std::uint64_t Position, void* Buffer, std::size_t Count) const {
    std::size_t done = 0;
    while (done < Count) {
        const long long got = PositionedRead(FHandle, static_cast<char*>(Buffer) + done,
                                             Count - done, Position + done);
        if (got < 0)
            throw EReadError();
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

// Each round copies from the window, reads directly or refills the window. With a window of 65536
// bytes from 1000 and the position at 66000, a read of 1000 copies 536 bytes, refills at 66536 and
// copies the other 464.
std::size_t TFileStream::Read(void* Buffer, std::size_t Count) {
    auto* out = static_cast<char*>(Buffer);
    std::size_t done = 0;
    while (done < Count) {
        if (FPosition >= FWindowStart && FPosition < FWindowStart + FWindowSize) {
            const std::size_t offset = std::size_t(FPosition - FWindowStart);
            const std::size_t piece = std::min(Count - done, FWindowSize - offset);
            std::memcpy(out + done, FWindow.get() + offset, piece);
            done += piece;
            FPosition += piece;
            continue;
        }
        // ReadAt stops short only at the end of the file, so no further round is needed. Adopted
        // streams have no window and come this way too.
        if (!FWindow || Count - done >= DirectRead) {
            const std::size_t got = ReadAt(FPosition, out + done, Count - done);
            done += got;
            FPosition += got;
            break;
        }
        FWindowStart = FPosition;
        // Emptied before the read: if that throws, the window must not claim bytes that belong to
        // its old place or were only partly overwritten.
        FWindowSize = 0;
        FWindowSize = ReadAt(FPosition, FWindow.get(), WindowSize);
        if (FWindowSize == 0)
            break;
    }
    return done;
}

// When it throws, the position has already moved past the bytes that were there.
void TFileStream::ReadBuffer(void* Buffer, std::size_t Count) {
    if (Read(Buffer, Count) != Count)
        throw EReadError();
}

void TFileStream::WriteBuffer(const void* Buffer, std::size_t Count) {
    const auto* data = static_cast<const char*>(Buffer);
    while (Count > 0) {
        const long long written = WriteSome(FHandle, data, Count);
        // Zero counts as failure too, as the loop would otherwise never end.
        if (written <= 0)
            throw EWriteError();
        data += written;
        Count -= static_cast<std::size_t>(written);
    }
}

void TFileStream::Close() {
    if (FHandle < 0)
        return;
    // The handle is given up before the result is known, so that neither a second Close nor the
    // destructor closes it again after an exception.
    if (CloseFile(std::exchange(FHandle, -1)) != 0)
        throw EWriteError();
}

void IgnoreFileSizeSignal() {
#ifdef SIGXFSZ
    // The write that crosses the limit then fails with an error code, which WriteBuffer raises as
    // EWriteError.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}
