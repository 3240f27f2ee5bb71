// A run over entries through the reader with the progress panel: extraction,
// the check and the copies dragged out. The panel follows the run's events,
// and its message-loop passes keep the window responsive, also inside one
// large entry.
#pragma once

#include "RunReport.h"

#include <cstdint>
#include <functional>
#include <vector>

class TRunPanel;

class TPanelRun : public TRunReport {
  public:
    TPanelRun(const TSprReader& Reader, TRunPanel& Panel);

    // Shows the panel for Entries, runs Body, which calls one of the reader's
    // runs over them with the events given (those of the report, with
    // ErrorsSkip as there, and the panel's), and hides the panel again, also
    // when Body raises.
    void Run(const std::vector<int>& Entries, const std::function<void(const TSprRunEvents&)>& Body,
             bool ErrorsSkip = false);

  private:
    const TSprReader& FReader;
    TRunPanel& FPanel;
    // The content of the entries skipped, which no tick counts.
    std::uint64_t FSkippedBytes = 0;
    std::uint64_t FTicked = 0;
    // The content of the entries begun so far, and the bytes done up to
    // which the large entry named is at work.
    std::uint64_t FTold = 0;
    std::uint64_t FNamedUntil = 0;
};
