// extract: the chosen entries below a folder, going on past damaged entries.
#include "Arguments.h"
#include "EntrySelection.h"
#include "Help.h"
#include "Output.h"
#include "ProgressBar.h"
#include "Report.h"
#include "SprReader.h"

#include <optional>

namespace {

const TOption FolderOption{'C', nullptr, true};
const TOption KeepOption{'k', "keep", false};
const TOption VerboseOption{'v', "verbose", false};
const TOption QuietOption{'q', "quiet", false};

} // namespace

int RunExtract(const TArgs& Arguments) {
    const TArguments args(Arguments,
                          {FolderOption, KeepOption, VerboseOption, QuietOption, JobsOption});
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
    const unsigned jobs = JobsAsked(args);
    const std::vector<std::string> patterns = OperandsAfterArchive(args);
    TEntrySelection selection(patterns);
    TReport report(quiet);
    TSprReader reader;
    OpenReported(reader, ArchiveOperand(args), report);
    const std::vector<int> entries = selection.Select(reader);

    // The bar counts the entries begun and the bytes written of them all.
    std::uint64_t totalBytes = 0;
    for (const int i : entries)
        totalBytes += reader.GetFileSize(i);
    std::optional<TProgressBar> bar;
    if (!quiet)
        bar.emplace(int(entries.size()), totalBytes);
    report.BeforeMessage = [&] {
        if (bar)
            bar->Clear();
    };
    int kept = 0, begun = 0;
    std::uint64_t bytesDone = 0;
    TSprExtractOptions options;
    options.Existing = args.Has(KeepOption) ? TSprExisting::Keep : TSprExisting::Replace;
    options.Workers = jobs;
    // The whole archive comes with its empty folders, as tar makes them.
    options.EmptyFolders = patterns.empty();
    TSprRunEvents& events = options.Events;
    events.OnProgress = [&](TSprReader*, int Index, const TArchivePath&) {
        ++begun;
        // The name goes above the bar, which is drawn again below it (on a
        // terminal the line is out at once, its output being line-buffered).
        if (verbose) {
            report.BeforeMessage();
            PrintLine(EntryNamed(reader, Index));
        }
        if (bar)
            bar->Update(begun, bytesDone);
        return false;
    };
    events.OnTick = [&](std::uint64_t Bytes) {
        WriteDueMessages();
        bytesDone = Bytes;
        if (bar)
            bar->Update(begun, bytesDone);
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
