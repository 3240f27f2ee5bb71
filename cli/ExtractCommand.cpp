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
    int done = 0, warnings = 0, errors = 0;
    std::uint64_t bytes = 0;
    std::string current;
    const auto report = [&](const char* Kind, const std::string& Path, const std::string& What) {
        bar.Clear();
        std::cerr << "kelvatar-cli: " << Kind << ": " << Cp1252ToUtf8(Path) << ": " << What << '\n';
    };
    reader.OnProgress = [&](TSprReader* Sender, const std::string& Path) {
        // Called before each entry in index order: the entries before it are done.
        if (done > 0)
            bytes += Sender->GetFileSize(done - 1);
        bar.Update(done++, bytes);
        current = Path;
        return false;
    };
    reader.OnNotice = [&](const std::string& Message) {
        ++warnings;
        report("Warnung", current, Message);
    };
    reader.OnSkip = [&](const std::string& Path) {
        ++warnings;
        report("Warnung", Path, "übersprungen, der Pfad führt auf keine Datei im Zielordner");
    };
    reader.OnError = [&](const std::string& Path, const std::exception& Error) {
        ++errors;
        report("Fehler", Path, Error.what());
    };
    reader.ExtractAll(dest);
    if (reader.FileCount() > 0)
        bytes += reader.GetFileSize(reader.FileCount() - 1);
    bar.Finish(reader.FileCount(), bytes);
    return errors ? ExitErrors : warnings ? ExitWarnings : ExitOk;
}
