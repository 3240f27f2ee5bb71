#include "FileStream.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <system_error>
#include <utility>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::string Format(const char* Pattern, const std::string& Value) {
    std::string text = Pattern;
    text.replace(text.find("%s"), 2, Value);
    return text;
}

constexpr std::size_t CopyPiece = 256 * 1024;
constexpr std::size_t WindowSize = 64 * 1024;
// Larger reads go straight to the caller's buffer.
constexpr std::size_t DirectRead = WindowSize / 2;

// The few calls that differ between the systems. Files are opened shared for
// reading and writing on both.
#ifdef _WIN32
int OpenFile(const std::string& FileName, bool Write) {
    int handle = -1;
    _wsopen_s(&handle, PathFromUtf8(FileName).c_str(),
              Write ? _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY : _O_RDONLY | _O_BINARY,
              _SH_DENYNO, _S_IREAD | _S_IWRITE);
    return handle;
}
long long PositionedRead(int Handle, void* Buffer, std::size_t Count, std::uint64_t Position) {
    if (_lseeki64(Handle, static_cast<__int64>(Position), SEEK_SET) < 0)
        return -1;
    return _read(Handle, Buffer, static_cast<unsigned>(std::min<std::size_t>(Count, INT_MAX)));
}
long long WriteSome(int Handle, const void* Buffer, std::size_t Count) {
    return _write(Handle, Buffer, static_cast<unsigned>(std::min<std::size_t>(Count, INT_MAX)));
}
std::uint64_t FileSize(int Handle) {
    return static_cast<std::uint64_t>(_filelengthi64(Handle));
}
int CloseFile(int Handle) {
    return _close(Handle);
}
#else
int OpenFile(const std::string& FileName, bool Write) {
    return ::open(FileName.c_str(),
                  Write ? O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC : O_RDONLY | O_CLOEXEC, 0666);
}
long long PositionedRead(int Handle, void* Buffer, std::size_t Count, std::uint64_t Position) {
    ssize_t got;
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
int CloseFile(int Handle) {
    return ::close(Handle);
}
#endif

} // namespace

EFOpenError::EFOpenError(const std::string& FileName)
    : EStreamError(Format("Datei %s kann nicht geöffnet werden", FileName)) {}
EFCreateError::EFCreateError(const std::string& FileName)
    : EStreamError(Format("Datei %s kann nicht erstellt werden", FileName)) {}
EReadError::EReadError() : EStreamError("Stream-Lesefehler") {}
EWriteError::EWriteError() : EStreamError("Stream-Schreibfehler") {}

std::filesystem::path PathFromUtf8(const std::string& FileName) {
    return std::filesystem::path(std::u8string(FileName.begin(), FileName.end()));
}

TFileStream TFileStream::OpenRead(const std::string& FileName) {
    const int handle = OpenFile(FileName, false);
    if (handle < 0)
        throw EFOpenError(FileName);
    TFileStream stream(handle);
    stream.FWindow = std::make_unique_for_overwrite<char[]>(WindowSize);
    return stream;
}

TFileStream TFileStream::Create(const std::string& FileName) {
    const int handle = OpenFile(FileName, true);
    if (handle < 0)
        throw EFCreateError(FileName);
    return TFileStream(handle);
}

TFileStream::TFileStream(int Handle) : FHandle(Handle) {}

TFileStream::TFileStream(TFileStream&& Other) noexcept
    : FHandle(std::exchange(Other.FHandle, -1)), FPosition(Other.FPosition),
      FWindow(std::move(Other.FWindow)), FWindowStart(Other.FWindowStart),
      FWindowSize(std::exchange(Other.FWindowSize, 0)) {}

TFileStream& TFileStream::operator=(TFileStream&& Other) noexcept {
    if (this != &Other) {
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

void TFileStream::Seek(std::uint64_t Position) {
    FPosition = Position;
}

std::size_t TFileStream::ReadAt(std::uint64_t Position, void* Buffer, std::size_t Count) {
    std::size_t done = 0;
    while (done < Count) {
        const long long got = PositionedRead(FHandle, static_cast<char*>(Buffer) + done,
                                             Count - done, Position + done);
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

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
        if (!FWindow || Count - done >= DirectRead) {
            const std::size_t got = ReadAt(FPosition, out + done, Count - done);
            done += got;
            FPosition += got;
            break;
        }
        FWindowStart = FPosition;
        FWindowSize = ReadAt(FPosition, FWindow.get(), WindowSize);
        if (FWindowSize == 0)
            break;
    }
    return done;
}

void TFileStream::ReadBuffer(void* Buffer, std::size_t Count) {
    if (Read(Buffer, Count) != Count)
        throw EReadError();
}

void TFileStream::WriteBuffer(const void* Buffer, std::size_t Count) {
    const auto* data = static_cast<const char*>(Buffer);
    while (Count > 0) {
        const long long written = WriteSome(FHandle, data, Count);
        if (written <= 0)
            throw EWriteError();
        data += written;
        Count -= static_cast<std::size_t>(written);
    }
}

void TFileStream::CopyFrom(TFileStream& Source, std::uint64_t Count) {
    const auto buffer =
        std::make_unique_for_overwrite<char[]>(std::min<std::uint64_t>(Count, CopyPiece));
    while (Count > 0) {
        const std::size_t piece = Count < CopyPiece ? std::size_t(Count) : CopyPiece;
        Source.ReadBuffer(buffer.get(), piece);
        WriteBuffer(buffer.get(), piece);
        Count -= piece;
    }
}

void TFileStream::Close() {
    if (FHandle < 0)
        return;
    if (CloseFile(std::exchange(FHandle, -1)) != 0)
        throw EWriteError();
}

bool ForceDirectories(const std::filesystem::path& Dir) {
    std::error_code error;
    std::filesystem::create_directories(Dir, error);
    return std::filesystem::is_directory(Dir, error);
}
