// Reading entries, and writing one to a file the user named.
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
    case TSprSkipReason::NameTooLong:
        return "ein Name ist für das Dateisystem zu lang";
    case TSprSkipReason::NameInvalid:
        return "das Dateisystem nimmt einen Namen auf dem Weg nicht an";
    }
    return {};
}

std::uint32_t TSprReader::ReadableSize(int Index) {
    const TSprFileRecord& file = Record(Index);
    if (file.IsStored())
        return FArchiveSize > file.DataOffset()
                   ? std::uint32_t(std::min<std::uint64_t>(file.UnpackedSize(),
                                                           FArchiveSize - file.DataOffset()))
                   : 0;
    const std::uint64_t streamStart = std::uint64_t(file.DataOffset()) + 4;
    if (GetMethod(Index).Kind != TSprMethodKind::Slzx ||
        streamStart + file.PackedSize() > FArchiveSize)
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

void TSprReader::RefuseMissing(int Index) const {
    // A record the archive does not hold names no data.
    if (RecordMissing(Index))
        throw EArchiveError(FFileName, "Eintrag " + std::to_string(Index) +
                                           " fehlt, die Dateitabelle endet vor ihm");
}

TSprEntryResult TSprReader::ReadEntry(int Index, const TSlzxWriteFn& Sink, std::uint32_t Limit) {
    RefuseMissing(Index);
    // Every read positions the stream itself, so that a read made meanwhile
    // (from the sink, say) does not disturb this one.
    return ReadContent(
        Index, GetMethod(Index),
        [this](std::uint64_t Position, std::uint8_t* Buffer, std::size_t Count) {
            FStream->Seek(Position);
            return FStream->Read(Buffer, Count);
        },
        Sink, Limit);
}

TSprEntryResult TSprReader::ReadContent(int Index, const TSprMethod& Method,
                                        const TPositionedRead& Read, const TSlzxWriteFn& Sink,
                                        std::uint32_t Limit) const {
    const TSprFileRecord& file = Record(Index);
    const std::uint32_t wanted = std::min(file.UnpackedSize(), Limit);
    TSprEntryResult result;
    result.Method = Method;
    if (Method.Kind == TSprMethodKind::Stored) {
        // Stored data is copied in pieces; running past the archive's end is
        // the read error, after the bytes that were there.
        const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(
            std::min<std::size_t>(wanted, CopyPiece));
        std::uint64_t at = file.DataOffset();
        for (std::uint32_t left = wanted; left > 0;) {
            const std::size_t piece = std::min<std::size_t>(left, CopyPiece);
            const std::size_t got = Read(at, buffer.get(), piece);
            Sink(buffer.get(), got);
            if (got != piece)
                throw EReadError();
            left -= std::uint32_t(piece);
            at += piece;
        }
        result.Produced = wanted;
        return result;
    }
    if (result.UnknownMethod()) {
        result.Damage = UnknownMethodDamage(result.Method);
        return result;
    }
    std::uint64_t at = std::uint64_t(file.DataOffset()) + 4;
    if (at + file.PackedSize() > FArchiveSize)
        throw EArchiveError(FFileName, "die gepackten Daten von " + DisplayPath(Index).Text() +
                                           " reichen über das Dateiende hinaus");
    // The stream lies inside the file, so a short read means that the file
    // shrank meanwhile: an error, not the end of the stream. Decoding up to
    // the limit gives the same first bytes as decoding the whole entry.
    result.Produced = SlzxDecompressStream(
        [&](std::uint8_t* Buffer, std::size_t Count) {
            if (Read(at, Buffer, Count) != Count)
                throw EReadError();
            at += Count;
            return Count;
        },
        file.PackedSize(), Sink, wanted);
    if (result.Produced < wanted)
        result.Damage = StreamTooShortDamage(result.Produced, file.UnpackedSize());
    return result;
}

TSprEntryCheck TSprReader::ExtractFile(int Index, const TDiskName& DestFileName) {
    // Nothing is made for a missing record.
    RefuseMissing(Index);
    // The destination exists, possibly empty, whatever the entry turns out to
    // be. The name is the user's: only the content is judged.
    TFileStream dest = CreateDestinationFile(DestFileName.Utf8(), FArchiveIdentity);
    const TSprEntryResult result =
        ReadEntry(Index, [&dest](const std::uint8_t* Data, std::size_t Count) {
            dest.WriteBuffer(Data, Count);
        });
    dest.Close();
    return result.Damage;
}

TSprExtractSummary TSprReader::ExtractAll(const TDiskName& DestDir) {
    TSprExtractOptions options;
    options.Events.OnProgress = OnProgress;
    return ExtractAll(DestDir, options);
}

TSprExtractSummary TSprReader::ExtractAll(const TDiskName& DestDir,
                                          const TSprExtractOptions& Options) {
    std::vector<int> all(static_cast<std::size_t>(FileCount()));
    std::iota(all.begin(), all.end(), 0);
    return ExtractEntries(all, DestDir, Options);
}
