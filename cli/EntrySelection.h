// The entries that patterns on the command line choose, the way tar chooses
// members: each pattern must choose something, or it is named as an error.
#pragma once

#include "PathPattern.h"

#include <string>
#include <vector>

class TSprReader;
class TReport;

class TEntrySelection {
  public:
    // No patterns choose every entry. A pattern that cannot be read is
    // EUsageError, before any archive is opened.
    explicit TEntrySelection(const std::vector<std::string>& Patterns);

    // The chosen entries of the open archive, in index order.
    std::vector<int> Select(const TSprReader& Reader);
    // Names each pattern that chose nothing in the last Select as an error.
    void ReportUnmatched(TReport& Report) const;

  private:
    std::vector<TPathPattern> FPatterns;
    std::vector<bool> FMatched;
};
