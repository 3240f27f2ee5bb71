// test: unpacks the chosen entries in memory and names each damaged one.
#include "Arguments.h"
#include "EntrySelection.h"
#include "Help.h"
#include "Output.h"
#include "Report.h"
#include "SprReader.h"

// Damaged entries are the command's result and go to standard output, while failed reads go to
// stderr through the report. Damage alone ends with the code for warnings, a failed read with the
// one for errors.
int RunTest(const TArgs& Arguments) {
    const TArguments args(Arguments, {JobsOption});
    if (args.HelpWanted()) {
        PrintHelp("test");
        return ExitOk;
    }
    const unsigned jobs = JobsAsked(args);
    TEntrySelection selection(OperandsAfterArchive(args));
    TReport report;
    TSprReader reader;
    OpenReported(reader, ArchiveOperand(args), report);
    const std::vector<int> entries = selection.Select(reader);
    TSprTestOptions options;
    options.Workers = jobs;
    options.Events.OnDamage = [&](int Index, const TSprEntryCheck& Damage) {
        PrintLine("beschädigt: " + std::to_string(Index) + ' ' + ShownPath(reader, Index) + ": " +
                  Damage.Reason);
    };
    options.Events.OnTick = [](std::uint64_t) {
        WriteDueMessages();
        return false;
    };
    // A read that fails is no judgement of the entry; the others are still tested.
    options.Events.OnError = [&](int Index, const std::exception& Error) {
        report.Error(EntryNamed(reader, Index) + ": " + EntryErrorText(reader, Index, Error));
    };
    const TSprTestSummary summary = reader.TestEntries(entries, options);
    // The first figure is the number of chosen entries, including those whose read failed.
    PrintLine(FilesText(entries.size()) + " geprüft, " + std::to_string(summary.Damaged) +
              " beschädigt");
    // OnDamage only prints, so damage reaches the exit code here; an error reported during the
    // test keeps its higher code.
    if (summary.Damaged > 0)
        report.Raise(ExitWarnings);
    selection.ReportUnmatched(report);
    return report.ExitCode();
}
