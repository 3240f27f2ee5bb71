// extract: every entry below a folder, going on past damaged entries.
#include "Arguments.h"
#include "Cp1252.h"
#include "ProgressBar.h"
#include "SprReader.h"

#include <iostream>

int RunExtract(const TArgs& Arguments) {
    TArgs args = Arguments;
    const std::string option = TakeOption(args, "-C");
    const std::string dest = option.empty() ? std::string(".") : option;
    TSprReader reader;
    reader.OpenArchive(TakeArchive(args));

    TProgressBar bar(reader.FileCount());
    int warnings = 0, errors = 0;
    std::uint64_t bytes = 0;
    const auto report = [&](const char* Kind, int Index, const std::string& What) {
        bar.Clear();
        std::cerr << "kelvatar-cli: " << Kind << ": " << Cp1252ToUtf8(reader.DisplayPath(Index))
                  << ": " << What << '\n';
    };
    reader.OnProgress = [&](TSprReader*, int Index, const std::string&) {
        // Entries come in index order: the ones before it are done.
        if (Index > 0)
            bytes += reader.GetFileSize(Index - 1);
        bar.Update(Index, bytes);
        return false;
    };
    reader.OnDamage = [&](int Index, const TSprEntryCheck& Damage) {
        ++warnings;
        report("Warnung", Index, Damage.Reason);
    };
    reader.OnSkip = [&](int Index, TSprSkipReason Reason) {
        ++warnings;
        report("Warnung", Index, "übersprungen, " + SkipReasonText(Reason));
    };
    reader.OnError = [&](int Index, const std::exception& Error) {
        ++errors;
        report("Fehler", Index, Error.what());
    };
    const TSprExtractSummary summary = reader.ExtractAll(dest);
    bar.Finish(summary.Total, summary.Bytes);
    return errors ? ExitErrors : warnings ? ExitWarnings : ExitOk;
}
