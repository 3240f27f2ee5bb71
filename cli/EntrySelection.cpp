/*
 * Turns the patterns of a command line into entry indexes and keeps one flag per pattern, filled
 * by Select and read afterwards by ReportUnmatched.
 */
#include "EntrySelection.h"

#include "Report.h"
#include "SprReader.h"

#include <numeric>

TEntrySelection::TEntrySelection(const std::vector<std::string>& Patterns) {
    FPatterns.reserve(Patterns.size());
    for (const std::string& pattern : Patterns)
        FPatterns.emplace_back(pattern);
}

std::vector<int> TEntrySelection::Select(const TSprReader& Reader) {
    std::vector<int> chosen;
    // FMatched stays empty here, so ReportUnmatched has nothing to name, even when the archive
    // holds no entries.
    if (FPatterns.empty()) {
        chosen.resize(std::size_t(Reader.FileCount()));
        std::iota(chosen.begin(), chosen.end(), 0);
        return chosen;
    }
    FMatched.assign(FPatterns.size(), false);
    for (int i = 0; i < Reader.FileCount(); ++i) {
        const std::string path = ShownPath(Reader, i);
        bool taken = false;
        // Every pattern is tried, so that each one that matches counts as used.
        for (std::size_t p = 0; p < FPatterns.size(); ++p) {
            if (FPatterns[p].Matches(path)) {
                FMatched[p] = true;
                taken = true;
            }
        }
        // An entry is added once, however many patterns match it. The ascending order matters:
        // RunConvert finds an entry's place with a binary search.
        if (taken)
            chosen.push_back(i);
    }
    return chosen;
}

void TEntrySelection::ReportUnmatched(TReport& Report) const {
    for (std::size_t p = 0; p < FMatched.size(); ++p)
        if (!FMatched[p])
            Report.Error(FPatterns[p].Text() + ": nicht im Archiv gefunden");
}
