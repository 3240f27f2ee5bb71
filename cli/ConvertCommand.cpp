// convert: the chosen entries as a tar, compressed tar or zip archive, each
// entry streamed from the archive into the writer.
#include "ArchiveWriter.h"
#include "Arguments.h"
#include "EntrySelection.h"
#include "Help.h"
#include "Output.h"
#include "Report.h"
#include "SprLandings.h"
#include "SprReader.h"

#include <algorithm>
#include <set>
#include <sys/stat.h>

namespace {

const TOption FormatOption{0, "format", true};
const TOption QuietOption{'q', "quiet", false};

// The folders above a relative path, outermost first ("a", "a/b" for a/b/c).
std::vector<std::string> FoldersAbove(const std::string& Name) {
    std::vector<std::string> folders;
    for (std::size_t slash = Name.find('/'); slash != std::string::npos;
         slash = Name.find('/', slash + 1))
        folders.push_back(Name.substr(0, slash));
    return folders;
}

} // namespace

int RunConvert(const TArgs& Arguments) {
    const TArguments args(Arguments, {FormatOption, QuietOption, JobsOption});
    if (args.HelpWanted()) {
        PrintHelp("convert");
        return ExitOk;
    }
    if (args.Operands().size() < 2)
        throw EUsageError{"ARCHIV und ZIEL werden gebraucht"};
    const std::string& target = args.Operands()[1];
    std::optional<TArchiveFormat> format;
    if (const std::optional<std::string> word = args.Value(FormatOption)) {
        format = FormatOfWord(*word);
        if (!format)
            throw EUsageError{"unbekanntes Format \"" + *word +
                              "\" (tar, tar.gz, tar.xz, tar.zst oder zip)"};
    } else if (target == "-") {
        throw EUsageError{"für die Standardausgabe braucht es --format"};
    } else {
        format = FormatOfName(target);
        if (!format)
            throw EUsageError{target + ": die Endung nennt kein Format (.tar, .tar.gz, .tar.xz, "
                                       ".tar.zst oder .zip; sonst --format)"};
    }
    const unsigned jobs = JobsAsked(args);
    const std::vector<std::string> operands = OperandsAfterArchive(args);
    TEntrySelection selection(std::vector<std::string>(operands.begin() + 1, operands.end()));
    TReport report(args.Has(QuietOption));
    TSprReader reader;
    OpenReported(reader, ArchiveOperand(args), report);
    const std::vector<int> entries = selection.Select(reader);
    // Every file and folder carries the archive file's time.
    struct stat archive {};
    const std::time_t modTime =
        ::stat(reader.FileName().Path().c_str(), &archive) == 0 ? archive.st_mtime : 0;

    // Where each chosen entry lands; the skipped ones are told in their
    // place among the others.
    std::vector<TSprLanding> landings;
    std::vector<int> read;
    landings.reserve(entries.size());
    TSprReader::TLandings landed(reader);
    for (const int i : entries) {
        landings.push_back(landed.Of(i));
        if (!landings.back().Skip)
            read.push_back(i);
    }
    std::size_t told = 0;
    const auto tellSkipsBefore = [&](std::size_t End) {
        for (; told < End; ++told)
            if (const TSprLanding& landing = landings[told]; landing.Skip)
                report.Warning(EntryNamed(reader, entries[told]) + ": übersprungen, " +
                               SkipReasonText(*landing.Skip));
    };

    TArchiveWriter writer(target, *format, reader.ArchiveIdentity());
    std::set<std::string> folders;
    TSprReadOptions options;
    options.Workers = jobs;
    TSprReadEvents& events = options.Events;
    // The header states the size before the bytes come: what reading will
    // give, which is less than the entry's size where it is damaged. A
    // failing write of the target ends the conversion.
    events.OnBegin = [&](int Index, std::uint32_t Size) {
        const auto at =
            std::size_t(std::lower_bound(entries.begin(), entries.end(), Index) - entries.begin());
        tellSkipsBefore(at);
        ++told;
        const std::string& name = landings[at].Relative.Utf8();
        for (const std::string& folder : FoldersAbove(name))
            if (folders.insert(folder).second)
                writer.AddFolder(folder, modTime);
        writer.BeginFile(name, Size, modTime);
    };
    // Inside a large entry, held messages go out as well.
    events.OnData = [&](const std::uint8_t* Data, std::size_t Count) {
        writer.Write(Data, Count);
        WriteDueMessages();
    };
    // What goes wrong with the entry itself is reported as extract reports it.
    events.OnEnd = [&](int Index, const TSprEntryResult& Result) {
        TSprEntryCheck damage = Result.Damage;
        if (!damage.Damaged())
            damage = reader.CheckEntry(Index);
        if (damage.Damaged())
            report.Warning(EntryNamed(reader, Index) + ": " + damage.Reason);
    };
    events.OnError = [&](int Index, const std::exception& Error) {
        report.Error(EntryNamed(reader, Index) + ": " + EntryErrorText(reader, Index, Error));
    };
    reader.ReadEntries(read, options);
    tellSkipsBefore(entries.size());
    writer.Finish();
    selection.ReportUnmatched(report);
    return report.ExitCode();
}
