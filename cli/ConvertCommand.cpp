// convert: the chosen entries as a tar, compressed tar or zip archive, each
// entry streamed from the archive into the writer.
#include "ArchiveWriter.h"
#include "Arguments.h"
#include "EntrySelection.h"
#include "Help.h"
#include "Output.h"
#include "Report.h"
#include "SprReader.h"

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
    const TArguments args(Arguments, {FormatOption, QuietOption});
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

    TArchiveWriter writer(target, *format, reader.ArchiveIdentity());
    std::set<std::string> folders;
    for (const int i : entries) {
        const TSprLanding landing = reader.Landing(i);
        if (landing.Skip) {
            report.Warning(EntryNamed(reader, i) + ": übersprungen, " +
                           SkipReasonText(*landing.Skip));
            continue;
        }
        const std::string& name = landing.Relative.Utf8();
        for (const std::string& folder : FoldersAbove(name))
            if (folders.insert(folder).second)
                writer.AddFolder(folder, modTime);
        // The header states the size before the bytes come: what reading
        // will give, which is less than the entry's size where it is damaged.
        const std::uint32_t size = reader.ReadableSize(i);
        writer.BeginFile(name, size, modTime);
        // A failing write of the target ends the conversion; what goes wrong
        // with the entry itself is reported as extract reports it.
        std::exception_ptr writeFailure;
        try {
            const TSprEntryResult result =
                reader.ReadEntry(i, [&](const std::uint8_t* Data, std::size_t Count) {
                    try {
                        writer.Write(Data, Count);
                    } catch (...) {
                        writeFailure = std::current_exception();
                        throw;
                    }
                });
            TSprEntryCheck damage = result.Damage;
            if (!damage.Damaged())
                damage = reader.CheckEntry(i);
            if (damage.Damaged())
                report.Warning(EntryNamed(reader, i) + ": " + damage.Reason);
        } catch (const std::runtime_error& error) {
            if (writeFailure)
                std::rethrow_exception(writeFailure);
            report.Error(EntryNamed(reader, i) + ": " + EntryErrorText(reader, i, error));
        }
    }
    writer.Finish();
    selection.ReportUnmatched(report);
    return report.ExitCode();
}
