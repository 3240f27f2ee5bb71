// "Archiv prüfen": every entry unpacked in memory, as kelvatar-cli test does,
// and what was found damaged, with the reason each.
#pragma once

#include <QString>
#include <string>
#include <vector>

class TSprReader;
struct TSprRunEvents;

struct TCheckFinding {
    int Index;
    // The entry's path as it is shown (Windows-1252, shortened when too long).
    std::string Path;
    // Why it is damaged, in German (UTF-8).
    std::string Reason;
};

struct TCheckResult {
    int Total = 0;
    int Checked = 0;
    bool Cancelled = false;
    // What the reader found wrong with the archive as a whole when it opened it.
    std::vector<std::string> ArchiveDamage;
    std::vector<TCheckFinding> Damaged;
    bool Clean() const { return ArchiveDamage.empty() && Damaged.empty(); }
};

// Checks every entry, decoding on Workers threads (0: one per core), and
// tells Events (OnProgress and OnTick; the others are the check's own). An
// entry whose reading fails (the file cannot be read any more) counts as
// damaged, with the error as its reason, and the check goes on. The damaged
// entries come in entry order.
TCheckResult CheckArchive(TSprReader& Reader, const TSprRunEvents& Events, unsigned Workers = 0);

// One line on the result: "Keine Fehler gefunden.", "3 von 120 Dateien sind
// beschädigt.", or after a cancel how far the check came.
QString CheckSummaryText(const TCheckResult& Result);
