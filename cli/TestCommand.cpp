// test: unpacks the chosen entries in memory and names each damaged one.
#include "Arguments.h"
#include "EntrySelection.h"
#include "Help.h"
#include "Output.h"
#include "Report.h"
#include "SprReader.h"

int RunTest(const TArgs& Arguments) {
    const TArguments args(Arguments, {});
    if (args.HelpWanted()) {
        PrintHelp("test");
        return ExitOk;
    }
    TEntrySelection selection(OperandsAfterArchive(args));
    TReport report;
    TSprReader reader;
    OpenReported(reader, ArchiveOperand(args), report);
    const std::vector<int> entries = selection.Select(reader);
    int damaged = 0;
    for (const int i : entries) {
        try {
            const TSprEntryCheck check = reader.TestEntry(i);
            if (!check.Damaged())
                continue;
            ++damaged;
            PrintLine("beschädigt: " + std::to_string(i) + ' ' + ShownPath(reader, i) + ": " +
                      check.Reason);
        } catch (const EOutputError&) {
            throw;
        } catch (const std::runtime_error& error) {
            // A read that fails is no judgement of the entry; the others are still tested.
            report.Error(EntryNamed(reader, i) + ": " + EntryErrorText(reader, i, error));
        }
    }
    PrintLine(FilesText(entries.size()) + " geprüft, " + std::to_string(damaged) + " beschädigt");
    if (damaged > 0)
        report.Raise(ExitWarnings);
    selection.ReportUnmatched(report);
    return report.ExitCode();
}
