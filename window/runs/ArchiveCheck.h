// "Archiv prüfen": every entry unpacked in memory, as kelvatar-cli test does,
// and what was found damaged, with the reason each.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

class TSprReader;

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

// Told the entry about to be checked; true stops the check before it.
using TCheckProgress = std::function<bool(int Index)>;

// Checks the entries in ascending order. An entry whose reading fails (the
// file cannot be read any more) counts as damaged, with the error as its
// reason, and the check goes on.
TCheckResult CheckArchive(TSprReader& Reader, const TCheckProgress& Progress);

// One line on the result: "Keine Fehler gefunden.", "3 von 120 Dateien sind
// beschädigt.", or after a cancel how far the check came.
QString CheckSummaryText(const TCheckResult& Result);
