#include "FileStream.h"

#include <memory>
#include <system_error>
#include <utility>

namespace {

std::string Format(const char* Pattern, const std::string& Value) {
    std::string text = Pattern;
    text.replace(text.find("%s"), 2, Value);
    return text;
}

std::FILE* OpenFile(const std::string& FileName, bool Write) {
    const std::filesystem::path path = PathFromUtf8(FileName);
#ifdef _WIN32
    // The C runtime opens files shared for reading and writing.
    return _wfopen(path.c_str(), Write ? L"wb" : L"rb");
#else
    return std::fopen(path.c_str(), Write ? "wb" : "rb");
#endif
}

int SeekTo(std::FILE* Handle, std::uint64_t Position, int Origin) {
#ifdef _WIN32
    return _fseeki64(Handle, static_cast<__int64>(Position), Origin);
#else
    return fseeko(Handle, static_cast<off_t>(Position), Origin);
#endif
}

std::uint64_t Tell(std::FILE* Handle) {
#ifdef _WIN32
    return static_cast<std::uint64_t>(_ftelli64(Handle));
#else
    return static_cast<std::uint64_t>(ftello(Handle));
#endif
}

constexpr std::size_t CopyPiece = 256 * 1024;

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
    std::FILE* handle = OpenFile(FileName, false);
    if (!handle)
        throw EFOpenError(FileName);
    return TFileStream(handle);
}

TFileStream TFileStream::Create(const std::string& FileName) {
    std::FILE* handle = OpenFile(FileName, true);
    if (!handle)
        throw EFCreateError(FileName);
    return TFileStream(handle);
}

TFileStream::TFileStream(TFileStream&& Other) noexcept
    : FHandle(std::exchange(Other.FHandle, nullptr)) {}

TFileStream& TFileStream::operator=(TFileStream&& Other) noexcept {
    if (this != &Other) {
        if (FHandle)
            std::fclose(FHandle);
        FHandle = std::exchange(Other.FHandle, nullptr);
    }
    return *this;
}

TFileStream::~TFileStream() {
    if (FHandle)
        std::fclose(FHandle);
}

std::uint64_t TFileStream::Size() {
    const std::uint64_t position = Tell(FHandle);
    SeekTo(FHandle, 0, SEEK_END);
    const std::uint64_t size = Tell(FHandle);
    SeekTo(FHandle, position, SEEK_SET);
    return size;
}

void TFileStream::Seek(std::uint64_t Position) {
    if (SeekTo(FHandle, Position, SEEK_SET) != 0)
        throw EReadError();
}

std::size_t TFileStream::Read(void* Buffer, std::size_t Count) {
    return std::fread(Buffer, 1, Count, FHandle);
}

void TFileStream::ReadBuffer(void* Buffer, std::size_t Count) {
    if (Read(Buffer, Count) != Count)
        throw EReadError();
}

void TFileStream::WriteBuffer(const void* Buffer, std::size_t Count) {
    if (Count != 0 && std::fwrite(Buffer, 1, Count, FHandle) != Count)
        throw EWriteError();
}

void TFileStream::CopyFrom(TFileStream& Source, std::uint64_t Count) {
    const auto buffer = std::make_unique_for_overwrite<char[]>(CopyPiece);
    while (Count > 0) {
        const std::size_t piece = Count < CopyPiece ? std::size_t(Count) : CopyPiece;
        Source.ReadBuffer(buffer.get(), piece);
        WriteBuffer(buffer.get(), piece);
        Count -= piece;
    }
}

void TFileStream::Close() {
    if (!FHandle)
        return;
    const int result = std::fclose(std::exchange(FHandle, nullptr));
    if (result != 0)
        throw EWriteError();
}

bool ForceDirectories(const std::filesystem::path& Dir) {
    std::error_code error;
    std::filesystem::create_directories(Dir, error);
    return std::filesystem::is_directory(Dir, error);
}
