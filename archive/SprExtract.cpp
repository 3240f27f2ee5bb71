// Writing entries to disk.
#include "Cp1252.h"
#include "EntryPath.h"
#include "SprReader.h"

#include <memory>
#include <unordered_set>

namespace {

constexpr std::size_t CopyPiece = 256 * 1024;
constexpr char SlzxMethod[] = "SLZX";

std::string Utf8(const std::filesystem::path& Path) {
    const std::u8string text = Path.u8string();
    return {text.begin(), text.end()};
}

} // namespace

TSprEntryResult TSprReader::ReadEntry(int Index, const TSlzxWriteFn& Sink) {
    const TSprFileRecord& file = FFiles[std::size_t(Index)];
    TSprEntryResult result;
    if (file.IsStored()) {
        // Stored data is copied in pieces; running past the archive's end is
        // the read error, after the bytes that were there.
        const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(
            std::min<std::size_t>(file.UnpackedSize(), CopyPiece));
        FStream->Seek(file.DataOffset());
        for (std::uint32_t left = file.UnpackedSize(); left > 0;) {
            const std::size_t piece = std::min<std::size_t>(left, CopyPiece);
            const std::size_t got = FStream->Read(buffer.get(), piece);
            Sink(buffer.get(), got);
            if (got != piece)
                throw EReadError();
            left -= std::uint32_t(piece);
        }
        result.Produced = file.UnpackedSize();
        return result;
    }

    // The signature ends at its first zero byte; bytes past the archive's end
    // read as zeros.
    char signature[5] = {};
    FStream->Seek(file.MethodOffset());
    FStream->Read(signature, 4);
    result.Method = signature;
    if (result.Method != SlzxMethod) {
        result.UnknownMethod = true;
        return result;
    }
    const std::uint64_t streamStart = std::uint64_t(file.DataOffset()) + 4;
    if (streamStart + file.PackedSize() > FArchiveSize)
        throw EArchiveError(FFileName, "die gepackten Daten von " +
                                           Cp1252ToUtf8(GetFilePath(Index)) +
                                           " reichen über das Dateiende hinaus");
    FStream->Seek(streamStart);
    result.Produced = SlzxDecompressStream(
        [this](std::uint8_t* Buffer, std::size_t Count) { return FStream->Read(Buffer, Count); },
        file.PackedSize(), Sink, file.UnpackedSize());
    return result;
}

void TSprReader::ExtractFile(int Index, const std::string& DestFileName) {
    // The destination exists, possibly empty, whatever the entry turns out to be.
    TFileStream dest = TFileStream::Create(DestFileName);
    const TSprEntryResult result =
        ReadEntry(Index, [&dest](const std::uint8_t* Data, std::size_t Count) {
            dest.WriteBuffer(Data, Count);
        });
    if (result.UnknownMethod && OnNotice)
        OnNotice("Kompressionsverfahren unbekannt: " + Cp1252ToUtf8(result.Method));
    dest.Close();
}

void TSprReader::ExtractAll(const std::string& DestDir) {
    const std::filesystem::path root = PathFromUtf8(DestDir);
    // Folders made during this run; each is created once.
    std::unordered_set<std::string> madeFolders;
    const int count = FileCount();
    for (int i = 0; i < count; ++i) {
        const std::string entryPath = GetFilePath(i);
        if (OnProgress && OnProgress(this, entryPath))
            return;
        const std::optional<std::filesystem::path> relative = EntryPathToDisk(entryPath);
        if (!relative) {
            if (OnSkip)
                OnSkip(entryPath);
            continue;
        }
        const std::filesystem::path target = root / *relative;
        if (madeFolders.insert(Utf8(target.parent_path())).second)
            ForceDirectories(target.parent_path());
        try {
            ExtractFile(i, Utf8(target));
        } catch (const std::runtime_error& error) {
            // The file layer's and the archive's errors end the run unless
            // someone listens for them.
            if (!OnError)
                throw;
            OnError(entryPath, error);
        }
    }
}
