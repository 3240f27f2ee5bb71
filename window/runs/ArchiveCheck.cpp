/*
 * Runs the reader's test over every entry and puts the outcome into one German sentence.
 * CheckArchive gathers damage and read errors through callbacks into a TCheckResult while
 * TestEntries runs. CheckSummaryText later works from that result alone, without the reader.
 */
#include "ArchiveCheck.h"

#include "SizeTexts.h"
#include "SprReader.h"

#include <numeric>

TCheckResult CheckArchive(TSprReader& Reader, const TSprRunEvents& Events, unsigned Workers) {
    TCheckResult result;
    result.Total = Reader.FileCount();
    result.ArchiveDamage = Reader.ArchiveDamage();
    std::vector<int> entries(std::size_t(result.Total));
    std::iota(entries.begin(), entries.end(), 0);
    TSprTestOptions options;
    options.Workers = Workers;
    options.Events.OnProgress = Events.OnProgress;
    options.Events.OnTick = Events.OnTick;
    // Both callbacks end here, so an entry found damaged and one whose reading raised an error
    // look alike in the result.
    const auto found = [&](int Index, std::string Reason) {
        result.Damaged.push_back({Index, Reader.DisplayPath(Index).Bytes(), std::move(Reason)});
    };
    options.Events.OnDamage = [&](int Index, const TSprEntryCheck& Damage) {
        found(Index, Damage.Reason);
    };
    options.Events.OnError = [&](int Index, const std::exception& Error) {
        found(Index, Error.what());
    };
    const TSprTestSummary summary = Reader.TestEntries(entries, options);
    // Failed entries count as checked: Tested 117 and Failed 3 give 120.
    result.Checked = summary.Tested + summary.Failed;
    result.Cancelled = summary.Cancelled;
    return result;
}

QString CheckSummaryText(const TCheckResult& Result) {
    const auto files = [](int Count) {
        return Count == 1 ? QStringLiteral("1 Datei")
                          : QStringLiteral("%1 Dateien").arg(GroupedNumber(std::uint64_t(Count)));
    };
    const int damaged = int(Result.Damaged.size());
    // An archive damaged as a whole, with no damaged entry, must not read as free of errors, hence
    // the third wording.
    QString found =
        damaged > 0
            ? QStringLiteral("%1 davon beschädigt").arg(GroupedNumber(std::uint64_t(damaged)))
        : Result.ArchiveDamage.empty() ? QStringLiteral("keine Fehler gefunden")
                                       : QStringLiteral("keine davon beschädigt");
    if (!Result.ArchiveDamage.empty())
        found += QStringLiteral("; das Archiv selbst ist beschädigt");
    // Asked before Clean(), which also holds for a run cancelled before it found anything.
    if (Result.Cancelled)
        return QStringLiteral("Abgebrochen: %1 von %2 geprüft, %3.")
            .arg(GroupedNumber(std::uint64_t(Result.Checked)), files(Result.Total), found);
    if (Result.Clean())
        return QStringLiteral("Keine Fehler gefunden.");
    return QStringLiteral("%1 geprüft, %2.").arg(files(Result.Total), found);
}
