// cat: the raw content of one entry on stdout, chosen by its path or number.
#include "Arguments.h"
#include "Help.h"
#include "Output.h"
#include "Report.h"
#include "SprReader.h"

#include <algorithm>
#include <charconv>

namespace {

const TOption IndexOption{0, "index", true};

// Only plain decimal digits name an entry: no sign, no spaces, no base.
void CheckNumber(const std::string& Text) {
    if (Text.empty() ||
        !std::all_of(Text.begin(), Text.end(), [](char C) { return C >= '0' && C <= '9'; }))
        throw EUsageError{"--index braucht eine Zahl aus Ziffern, nicht \"" + Text + "\""};
}

// The entry numbered by Text; -1 when there is none.
int EntryByNumber(const TSprReader& Reader, const std::string& Text, TReport& Report) {
    int index = -1;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), index);
    if (error != std::errc() || index >= Reader.FileCount()) {
        Report.Error("Eintrag " + Text + " gibt es nicht (" + FilesText(Reader.FileCount()) + ")");
        return -1;
    }
    return index;
}

// The one entry whose path, as list shows it, is Path; -1 when there is none
// or more than one.
int EntryByPath(const TSprReader& Reader, std::string Path, TReport& Report) {
    std::replace(Path.begin(), Path.end(), '\\', '/');
    std::vector<int> found;
    for (int i = 0; i < Reader.FileCount(); ++i)
        if (ShownPath(Reader, i) == Path)
            found.push_back(i);
    if (found.size() == 1)
        return found[0];
    if (found.empty()) {
        Report.Error(Path + ": nicht im Archiv gefunden");
    } else {
        std::string numbers;
        for (std::size_t k = 0; k < found.size() && k < 5; ++k)
            numbers += (k ? ", " : "") + std::to_string(found[k]);
        if (found.size() > 5)
            numbers += ", ...";
        Report.Error(Path + ": " + std::to_string(found.size()) + " Einträge haben diesen Pfad (" +
                     numbers + "); --index wählt einen");
    }
    return -1;
}

} // namespace

int RunCat(const TArgs& Arguments) {
    const TArguments args(Arguments, {IndexOption});
    if (args.HelpWanted()) {
        PrintHelp("cat");
        return ExitOk;
    }
    const std::optional<std::string> number = args.Value(IndexOption);
    const std::size_t operands = args.Operands().size();
    if (operands > (number ? 1u : 2u))
        throw EUsageError{"zu viele Argumente"};
    if (!number && operands == 1)
        throw EUsageError{"PFAD oder --index fehlt"};
    if (number)
        CheckNumber(*number);
    TReport report;
    TSprReader reader;
    // Damage elsewhere in the archive is told, but only damage that touches
    // the entry printed (its record, path or data) makes the exit code.
    OpenReported(reader, ArchiveOperand(args), report, false);
    const int index = number ? EntryByNumber(reader, *number, report)
                             : EntryByPath(reader, args.Operands()[1], report);
    if (index < 0)
        return report.ExitCode();
    // A record the archive does not hold has no content to print.
    if (reader.RecordMissing(index)) {
        report.Error(EntryNamed(reader, index) + ": " + reader.CheckEntry(index).Reason);
        return report.ExitCode();
    }

    BinaryOutput();
    try {
        const TSprEntryResult result =
            reader.ReadEntry(index, [](const std::uint8_t* Data, std::size_t Count) {
                WriteOut({reinterpret_cast<const char*>(Data), Count});
            });
        // What reading found, else what the reader sees of the entry without
        // reading it, so that cat agrees with test and list.
        TSprEntryCheck damage = result.Damage;
        if (!damage.Damaged())
            damage = reader.CheckEntry(index);
        if (damage.Damaged())
            report.Warning(EntryNamed(reader, index) + ": " + damage.Reason);
    } catch (const EOutputError&) {
        throw;
    } catch (const std::runtime_error& error) {
        report.Error(EntryNamed(reader, index) + ": " + EntryErrorText(reader, index, error));
    }
    return report.ExitCode();
}
