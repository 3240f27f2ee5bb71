// extract: the chosen entries below a folder, going on past damaged entries.
#include "Arguments.h"
#include "EntrySelection.h"
#include "Help.h"
#include "Output.h"
#include "ProgressBar.h"
#include "Report.h"
#include "SprReader.h"

#include <algorithm>
#include <optional>

namespace {

const TOption FolderOption{'C', nullptr, true};
const TOption KeepOption{'k', "keep", false};
const TOption VerboseOption{'v', "verbose", false};
const TOption QuietOption{'q', "quiet", false};

} // namespace

int RunExtract(const TArgs& Arguments) {
    const TArguments args(Arguments, {FolderOption, KeepOption, VerboseOption, QuietOption});
    if (args.HelpWanted()) {
        PrintHelp("extract");
        return ExitOk;
    }
    const std::string folder = args.Value(FolderOption).value_or(".");
    if (folder.empty())
        throw EUsageError{"-C braucht einen Ordner, nicht den leeren Namen"};
    const bool verbose = args.Has(VerboseOption), quiet = args.Has(QuietOption);
    if (verbose && quiet)
        throw EUsageError{"-v und -q schließen sich aus"};
    TEntrySelection selection(OperandsAfterArchive(args));
    TReport report(quiet);
    TSprReader reader;
    OpenReported(reader, ArchiveOperand(args), report);
    const std::vector<int> entries = selection.Select(reader);

    // The bar counts the chosen entries done before the one at hand, and
    // their sizes.
    std::vector<std::uint64_t> bytesBefore(entries.size() + 1, 0);
    for (std::size_t k = 0; k < entries.size(); ++k)
        bytesBefore[k + 1] = bytesBefore[k] + reader.GetFileSize(entries[k]);
    std::optional<TProgressBar> bar;
    if (!quiet)
        bar.emplace(int(entries.size()));
    report.BeforeMessage = [&] {
        if (bar)
            bar->Clear();
    };
    int kept = 0;
    TSprExtractOptions options;
    options.KeepExisting = args.Has(KeepOption);
    TSprRunEvents& events = options.Events;
    events.OnProgress = [&](TSprReader*, int Index, const TArchivePath&) {
        const auto done =
            std::size_t(std::lower_bound(entries.begin(), entries.end(), Index) - entries.begin());
        // The name goes above the bar, which is drawn again below it (on a
        // terminal the line is out at once, its output being line-buffered).
        if (verbose) {
            report.BeforeMessage();
            PrintLine(EntryNamed(reader, Index));
        }
        if (bar)
            bar->Update(int(done), bytesBefore[done]);
        return false;
    };
    events.OnSkip = [&](int Index, TSprSkipReason Reason) {
        const std::string text =
            EntryNamed(reader, Index) + ": übersprungen, " + SkipReasonText(Reason);
        if (Reason != TSprSkipReason::Kept) {
            report.Warning(text);
            return;
        }
        // Keeping a file is what -k asked for: counted, and no warning.
        ++kept;
        if (verbose)
            report.Note(text);
    };
    events.OnDamage = [&](int Index, const TSprEntryCheck& Damage) {
        report.Warning(EntryNamed(reader, Index) + ": " + Damage.Reason);
    };
    events.OnError = [&](int Index, const std::exception& Error) {
        report.Error(EntryNamed(reader, Index) + ": " + EntryErrorText(reader, Index, Error));
    };
    const TSprExtractSummary summary = reader.ExtractEntries(entries, TDiskName(folder), options);
    if (bar)
        bar->Finish(summary.Total, summary.Bytes);
    if (kept > 0)
        report.Note(std::to_string(kept) +
                    (kept == 1 ? " vorhandene Datei behalten" : " vorhandene Dateien behalten"));
    selection.ReportUnmatched(report);
    return report.ExitCode();
}
