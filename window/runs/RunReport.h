// What a run over entries (or a single file) did not write as the archive
// holds it, collected from the reader's events, and the texts that sum a run
// up afterwards: the status line and the one message.
#pragma once

#include "SprReader.h"

#include <QString>
#include <string>
#include <vector>

// How an entry was not written as the archive holds it. The order is the
// order of the message's paragraphs.
enum class TRunProblemKind {
    // Not written: its path, a link in the way, an error.
    Skipped,
    // Not written: a file stood at its place and was kept.
    Kept,
    // Written empty: its packing method is unknown.
    UnknownMethod,
    // Written as far as it could be read.
    Damaged,
};

struct TRunProblem {
    int Index;
    TRunProblemKind Kind;
    // Why, in German (UTF-8); empty for a kept file.
    std::string Reason;
};

// The entries of each kind.
struct TRunCounts {
    int Skipped = 0;
    int Kept = 0;
    int UnknownMethod = 0;
    int Damaged = 0;
};

// Collects what the reader tells of a run's entries through the events it
// hands to that run, so that a run (or a single file) started from a
// message-loop pass of another one reports to its own.
class TRunReport {
  public:
    TRunReport() = default;
    TRunReport(const TRunReport&) = delete;
    TRunReport& operator=(const TRunReport&) = delete;

    // The events that report here: OnSkip and OnDamage; with ErrorsSkip also
    // OnError, so that an error skips its entry and the run goes on.
    TSprRunEvents Events(bool ErrorsSkip = false);
    // What reading a single file found.
    void Add(int Index, const TSprEntryCheck& Damage);

    // In the order told.
    const std::vector<TRunProblem>& Problems() const { return FProblems; }
    const TRunCounts& Counts() const { return FCounts; }

  private:
    void Add(int Index, TRunProblemKind Kind, std::string Reason);

    std::vector<TRunProblem> FProblems;
    TRunCounts FCounts;
};

// The status line after a run: "3 Dateien (1,2 MiB) nach /aus entpackt", or
// "Abgebrochen: 3 von 10 Dateien entpackt", each followed by the counts of
// the kinds of Counts that occur, and after a cancel by the entries cut off
// in the middle and removed.
QString RunSummaryText(const TSprReader& Reader, const TSprExtractSummary& Summary,
                       const TRunCounts& Counts, const QString& Folder);

// The one message after a run that names the entries not written as the
// archive holds them, a paragraph per kind: the first few, each with its path
// shortened and why, and how many there are in all. Empty when there are none.
QString RunProblemsText(const TSprReader& Reader, const std::vector<TRunProblem>& Problems);
