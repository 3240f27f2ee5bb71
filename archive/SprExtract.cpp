// Writing entries to disk.
#include "Cp1252.h"
#include "DestinationFolder.h"
#include "EntryPath.h"
#include "SprReader.h"

#include <algorithm>
#include <memory>
#include <numeric>

namespace {

constexpr std::size_t CopyPiece = 256 * 1024;

} // namespace

std::string SkipReasonText(TSprSkipReason Reason) {
    switch (Reason) {
    case TSprSkipReason::NoFileInFolder:
        return "der Pfad führt auf keine Datei im Zielordner";
    case TSprSkipReason::NotAFolder:
        return "ein Ordner auf dem Weg ist ein Link oder gar kein Ordner";
    case TSprSkipReason::PathTooLong:
        return "der Pfad ist zu lang";
    case TSprSkipReason::RecordMissing:
        return "der Eintrag fehlt im Archiv";
    case TSprSkipReason::OpenArchive:
        return "die Datei ist das geöffnete Archiv und wird nicht überschrieben";
    case TSprSkipReason::Kept:
        return "die Datei ist schon vorhanden und bleibt erhalten";
    }
    return {};
}

std::uint32_t TSprReader::ReadableSize(int Index) {
    const TSprFileRecord& file = FFiles[std::size_t(Index)];
    if (file.IsStored())
        return FArchiveSize > file.DataOffset()
                   ? std::uint32_t(std::min<std::uint64_t>(file.UnpackedSize(),
                                                           FArchiveSize - file.DataOffset()))
                   : 0;
    const std::uint64_t streamStart = std::uint64_t(file.DataOffset()) + 4;
    if (GetMethod(Index) != SprSlzxMethod || streamStart + file.PackedSize() > FArchiveSize)
        return 0;
    std::uint64_t at = streamStart;
    return SlzxMeasure(
        [&](std::uint8_t* Buffer, std::size_t Count) {
            const std::size_t got = FStream->ReadAt(at, Buffer, Count);
            at += got;
            return got;
        },
        file.PackedSize(), file.UnpackedSize());
}

TSprEntryResult TSprReader::ReadEntry(int Index, const TSlzxWriteFn& Sink, std::uint32_t Limit) {
    const TSprFileRecord& file = FFiles[std::size_t(Index)];
    const std::uint32_t wanted = std::min(file.UnpackedSize(), Limit);
    TSprEntryResult result;
    if (file.IsStored()) {
        // Stored data is copied in pieces; running past the archive's end is
        // the read error, after the bytes that were there.
        const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(
            std::min<std::size_t>(wanted, CopyPiece));
        FStream->Seek(file.DataOffset());
        for (std::uint32_t left = wanted; left > 0;) {
            const std::size_t piece = std::min<std::size_t>(left, CopyPiece);
            const std::size_t got = FStream->Read(buffer.get(), piece);
            Sink(buffer.get(), got);
            if (got != piece)
                throw EReadError();
            left -= std::uint32_t(piece);
        }
        result.Produced = wanted;
        return result;
    }

    result.Method = GetMethod(Index);
    if (result.Method != SprSlzxMethod) {
        result.UnknownMethod = true;
        result.Damage = UnknownMethodDamage(result.Method);
        return result;
    }
    const std::uint64_t streamStart = std::uint64_t(file.DataOffset()) + 4;
    if (streamStart + file.PackedSize() > FArchiveSize)
        throw EArchiveError(FFileName, "die gepackten Daten von " +
                                           Cp1252ToUtf8(DisplayPath(Index)) +
                                           " reichen über das Dateiende hinaus");
    FStream->Seek(streamStart);
    // The stream lies inside the file, so a short read means that the file
    // shrank meanwhile: an error, not the end of the stream. Decoding up to
    // the limit gives the same first bytes as decoding the whole entry.
    result.Produced = SlzxDecompressStream(
        [this](std::uint8_t* Buffer, std::size_t Count) {
            FStream->ReadBuffer(Buffer, Count);
            return Count;
        },
        file.PackedSize(), Sink, wanted);
    if (result.Produced < wanted)
        result.Damage = StreamTooShortDamage(result.Produced, file.UnpackedSize());
    return result;
}

TSprReader::TWritten TSprReader::WriteEntry(int Index, TFileStream& Dest,
                                            const TSprEntryCheck& PathDamage) {
    const TSprEntryResult result =
        ReadEntry(Index, [&Dest](const std::uint8_t* Data, std::size_t Count) {
            Dest.WriteBuffer(Data, Count);
        });
    if (result.UnknownMethod && OnNotice)
        OnNotice(Index, result.Damage.Reason);
    Dest.Close();

    const TSprEntryCheck& damage = result.Damage.Damaged() ? result.Damage : PathDamage;
    if (damage.Damaged() && OnDamage)
        OnDamage(Index, damage);
    return {result.Produced, damage.Damaged()};
}

void TSprReader::ExtractFile(int Index, const std::string& DestFileName) {
    // The destination exists, possibly empty, whatever the entry turns out to be.
    TFileStream dest = CreateDestinationFile(DestFileName, FArchiveIdentity);
    // The name is the user's: only the content is judged.
    WriteEntry(Index, dest, {});
}

TSprExtractSummary TSprReader::ExtractAll(const std::string& DestDir) {
    std::vector<int> all(static_cast<std::size_t>(FileCount()));
    std::iota(all.begin(), all.end(), 0);
    return ExtractEntries(all, DestDir);
}

TSprExtractSummary TSprReader::ExtractEntries(const std::vector<int>& Indices,
                                              const std::string& DestDir,
                                              const TSprExtractOptions& Options) {
    TDestinationFolder folder(DestDir, FArchiveIdentity);
    folder.SetKeepExisting(Options.KeepExisting);
    TSprExtractSummary summary;
    summary.Total = int(Indices.size());
    for (const int i : Indices) {
        // A path too long, or one of a record that names nothing real, is
        // never composed whole: the run gets its shortened form.
        const TSprEntryCheck pathCheck = CheckPath(i);
        const TSprDamage pathDamage = pathCheck.Damage;
        const std::string entryPath =
            pathDamage == TSprDamage::PathTooLong || pathDamage == TSprDamage::RecordMissing
                ? DisplayPath(i)
                : GetFilePath(i);
        if (OnProgress && OnProgress(this, i, entryPath)) {
            summary.Cancelled = true;
            break;
        }
        const auto skip = [&](TSprSkipReason Reason) {
            ++summary.Skipped;
            if (OnSkip)
                OnSkip(i, Reason);
        };
        if (pathDamage == TSprDamage::RecordMissing) {
            skip(TSprSkipReason::RecordMissing);
            continue;
        }
        if (pathDamage == TSprDamage::PathTooLong) {
            skip(TSprSkipReason::PathTooLong);
            continue;
        }
        std::string_view path = entryPath;
        if (path.starts_with(Options.StripPrefix))
            path.remove_prefix(Options.StripPrefix.size());
        const std::optional<std::filesystem::path> relative = EntryPathToDisk(std::string(path));
        if (!relative) {
            skip(TSprSkipReason::NoFileInFolder);
            continue;
        }
        try {
            TFileStream dest;
            switch (folder.MakeFile(*relative, dest)) {
            case TCreateRefusal::None: {
                const TWritten written = WriteEntry(i, dest, pathCheck);
                ++summary.Written;
                summary.Bytes += written.Bytes;
                summary.Damaged += written.Damaged;
                break;
            }
            case TCreateRefusal::NotAFolder:
                skip(TSprSkipReason::NotAFolder);
                break;
            case TCreateRefusal::Protected:
                skip(TSprSkipReason::OpenArchive);
                break;
            case TCreateRefusal::Kept:
                skip(TSprSkipReason::Kept);
                break;
            }
        } catch (const std::runtime_error& error) {
            // The file layer's and the archive's errors end the run unless
            // someone listens for them.
            if (!OnError)
                throw;
            ++summary.Failed;
            OnError(i, error);
        }
    }
    return summary;
}
