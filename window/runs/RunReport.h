// One extraction run through the reader: the progress panel while it goes,
// the entries it could not write or wrote damaged, and the texts that sum it
// up afterwards.
#pragma once

#include "SprReader.h"

#include <QString>
#include <functional>
#include <string>
#include <vector>

class TRunPanel;

// An entry of a run that was not written, or written but damaged.
struct TRunProblem {
    int Index;
    bool Skipped;
    // Why, in German (UTF-8).
    std::string Reason;
};

// Collects what the reader tells of a run's entries through the events it
// hands to that run, so that a run (or a single file) started from a
// message-loop pass of another one reports to its own.
class TRunReport {
  public:
    // Notice shows the message of an entry written empty (an unknown method).
    using TNotice = std::function<void(const std::string& Message)>;
    explicit TRunReport(TSprReader& Reader, TNotice Notice = {});
    TRunReport(const TRunReport&) = delete;
    TRunReport& operator=(const TRunReport&) = delete;

    // The events that report here, for the run to take.
    TSprRunEvents Events();
    // What reading a single file found.
    void Add(int Index, const TSprEntryCheck& Damage);

    // Entries skipped, and entries written damaged, in the order told. An
    // unknown packing method is left out: its own box has told of it.
    const std::vector<TRunProblem>& Problems() const { return FProblems; }
    // Entries written damaged, an unknown packing method included.
    int Damaged() const { return FDamaged; }

  protected:
    TSprReader& FReader;

  private:
    TNotice FNotice;
    std::vector<TRunProblem> FProblems;
    int FDamaged = 0;
};

// A run over many entries with the progress panel.
class TExtractRun : public TRunReport {
  public:
    TExtractRun(TSprReader& Reader, TRunPanel& Panel, TNotice Notice = {});

    // Shows the panel for Total entries, runs Extract (which calls one of the
    // reader's runs with the events given) and hides the panel again, also
    // when Extract raises.
    TSprExtractSummary Run(int Total,
                           const std::function<TSprExtractSummary(const TSprRunEvents&)>& Extract);

  private:
    bool Progress(int Index, const TArchivePath& FileName);

    TRunPanel& FPanel;
};

// The status line after a run: "3 Dateien (1,2 MB) nach /aus entpackt", or
// "Abgebrochen: 3 von 10 Dateien entpackt", each followed by the counts of
// skipped and damaged entries when there are any.
QString RunSummaryText(const TSprExtractSummary& Summary, const QString& Folder);

// The one message after a run that names its skipped and damaged entries: the
// first few, each with its path shortened and why, and how many there are in
// all. Empty when there are none.
QString RunProblemsText(const TSprReader& Reader, const std::vector<TRunProblem>& Problems);
