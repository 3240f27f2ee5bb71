// cat: the raw content of one entry on stdout.
#include "Arguments.h"
#include "SprReader.h"

#include <cstdio>
#include <iostream>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int RunCat(const TArgs& Arguments) {
    TArgs args = Arguments;
    const std::string indexText = TakeOption(args, "--index");
    if (indexText.empty())
        throw EUsageError{"--index fehlt"};
    std::size_t used = 0;
    int index = -1;
    try {
        index = std::stoi(indexText, &used);
    } catch (const std::exception&) {
    }
    if (used != indexText.size() || index < 0)
        throw EUsageError{"--index braucht eine Zahl ab 0"};

    TSprReader reader;
    reader.OpenArchive(TakeArchive(args));
    if (index >= reader.FileCount()) {
        std::cerr << "kelvatar-cli: Eintrag " << index << " gibt es nicht (" << reader.FileCount()
                  << " Dateien)\n";
        return ExitErrors;
    }
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    const TSprEntryResult result =
        reader.ReadEntry(index, [](const std::uint8_t* Data, std::size_t Count) {
            if (std::fwrite(Data, 1, Count, stdout) != Count)
                throw EWriteError();
        });
    if (std::fflush(stdout) != 0)
        throw EWriteError();
    if (result.UnknownMethod) {
        std::cerr << "kelvatar-cli: Kompressionsverfahren unbekannt: " << result.Method << '\n';
        return ExitWarnings;
    }
    return ExitOk;
}
