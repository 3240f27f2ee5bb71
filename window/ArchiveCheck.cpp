/*
 * Tests the entries of an open archive one by one and words the outcome for the user. CheckArchive
 * gathers counts and damage into a TCheckResult without stopping at a damaged entry;
 * CheckSummaryText then turns that result into one German sentence.
 */
#include "ArchiveCheck.h"

#include "SizeTexts.h"
#include "SprReader.h"

TCheckResult CheckArchive(TSprReader& Reader, const TCheckProgress& Progress) {
    TCheckResult result;
    result.Total = Reader.FileCount();
    result.ArchiveDamage = Reader.ArchiveDamage();
    for (int i = 0; i < result.Total; ++i) {
        // Asked before the entry is tested, so a cancel at index 5 leaves Checked at 5, for
        // entries 0 to 4.
        if (Progress && Progress(i)) {
            result.Cancelled = true;
            break;
        }
        std::string reason;
        try {
            reason = Reader.TestEntry(i).Reason;
        } catch (const std::runtime_error& Error) {
            reason = Error.what();
        }
        ++result.Checked;
        if (!reason.empty())
            result.Damaged.push_back({i, Reader.DisplayPath(i).Bytes(), std::move(reason)});
    }
    return result;
}

QString CheckSummaryText(const TCheckResult& Result) {
    const auto files = [](int Count) {
        return Count == 1 ? QStringLiteral("1 Datei")
                          : QStringLiteral("%1 Dateien").arg(GroupedNumber(std::uint64_t(Count)));
    };
    const int damaged = int(Result.Damaged.size());
    QString found =
        damaged > 0
            ? QStringLiteral("%1 davon beschädigt").arg(GroupedNumber(std::uint64_t(damaged)))
        : Result.ArchiveDamage.empty() ? QStringLiteral("keine Fehler gefunden")
                                       : QStringLiteral("keine davon beschädigt");
    if (!Result.ArchiveDamage.empty())
        found += QStringLiteral("; das Archiv selbst ist beschädigt");
    // Comes before Clean(), so that a check cut short does not speak for the whole archive: 5 of
    // 12 without damage gives "Abgebrochen: 5 von 12 Dateien geprüft, keine Fehler gefunden."
    if (Result.Cancelled)
        return QStringLiteral("Abgebrochen: %1 von %2 geprüft, %3.")
            .arg(GroupedNumber(std::uint64_t(Result.Checked)), files(Result.Total), found);
    if (Result.Clean())
        return QStringLiteral("Keine Fehler gefunden.");
    return QStringLiteral("%1 geprüft, %2.").arg(files(Result.Total), found);
}
