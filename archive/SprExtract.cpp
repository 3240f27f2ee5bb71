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

TSprEntryResult TSprReader::ReadEntry(int Index, const TSlzxWriteFn& Sink, std::uint32_t Limit) {
    // A record the archive does not hold names no data.
    if (RecordMissing(Index))
        throw EArchiveError(FFileName, "Eintrag " + std::to_string(Index) +
                                           " fehlt, die Dateitabelle endet vor ihm");
    const TSprFileRecord& file = Record(Index);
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
    if (result.UnknownMethod()) {
        result.Damage = UnknownMethodDamage(result.Method);
        return result;
    }
    const std::uint64_t streamStart = std::uint64_t(file.DataOffset()) + 4;
    if (streamStart + file.PackedSize() > FArchiveSize)
        throw EArchiveError(FFileName, "die gepackten Daten von " + DisplayPath(Index).Text() +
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
        result.Damage = {TSprDamage::StreamTooShort,
                         "gepackte Daten enden nach " + std::to_string(result.Produced) + " von " +
                             std::to_string(file.UnpackedSize()) + " Bytes"};
    return result;
}

TSprReader::TWritten TSprReader::WriteEntry(int Index, TFileStream& Dest,
                                            const TSprEntryCheck& PathDamage,
                                            const TSprRunEvents& Events) {
    const TSprEntryResult result =
        ReadEntry(Index, [&Dest](const std::uint8_t* Data, std::size_t Count) {
            Dest.WriteBuffer(Data, Count);
        });
    if (result.UnknownMethod() && Events.OnNotice)
        Events.OnNotice(Index, result.Damage.Reason);
    Dest.Close();

    const TSprEntryCheck& damage = result.Damage.Damaged() ? result.Damage : PathDamage;
    if (damage.Damaged() && Events.OnDamage)
        Events.OnDamage(Index, damage);
    return {result.Produced, damage};
}

TSprEntryCheck TSprReader::ExtractFile(int Index, const TDiskName& DestFileName) {
    // Nothing is made for a missing record.
    if (RecordMissing(Index))
        ReadEntry(Index, {});
    // The destination exists, possibly empty, whatever the entry turns out to be.
    TFileStream dest = CreateDestinationFile(DestFileName.Utf8(), FArchiveIdentity);
    // The name is the user's: only the content is judged.
    return WriteEntry(Index, dest, {}, {}).Damage;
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

TSprExtractSummary TSprReader::ExtractEntries(const std::vector<int>& Indices,
                                              const TDiskName& DestDir,
                                              const TSprExtractOptions& Options) {
    const TSprRunEvents& events = Options.Events;
    TDestinationFolder folder(DestDir.Utf8(), FArchiveIdentity);
    folder.SetKeepExisting(Options.KeepExisting);
    TSprExtractSummary summary;
    summary.Total = int(Indices.size());
    for (const int i : Indices) {
        // A path too long, or one of a record that names nothing real, is
        // never composed whole: the run gets its shortened form.
        if (events.OnProgress && events.OnProgress(this, i, DisplayPath(i))) {
            summary.Cancelled = true;
            break;
        }
        const auto skip = [&](TSprSkipReason Reason) {
            ++summary.Skipped;
            if (events.OnSkip)
                events.OnSkip(i, Reason);
        };
        const TSprLanding landing = Landing(i, Options.StripPrefix);
        if (landing.Skip) {
            skip(*landing.Skip);
            continue;
        }
        try {
            TFileStream dest;
            switch (folder.MakeFile(landing.Relative, dest)) {
            case TCreateRefusal::None: {
                const TWritten written = WriteEntry(i, dest, CheckPath(i), events);
                ++summary.Written;
                summary.Bytes += written.Bytes;
                summary.Damaged += written.Damage.Damaged();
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
            if (!events.OnError)
                throw;
            ++summary.Failed;
            events.OnError(i, error);
        }
    }
    return summary;
}
