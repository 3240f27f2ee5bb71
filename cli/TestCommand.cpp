// test: unpacks every entry in memory and names each damaged one.
#include "Arguments.h"
#include "Cp1252.h"
#include "SprReader.h"

#include <iostream>

int RunTest(const TArgs& Arguments) {
    TArgs args = Arguments;
    TSprReader reader;
    reader.OpenArchive(TakeArchive(args));
    int damaged = 0;
    for (int i = 0; i < reader.FileCount(); ++i) {
        const TSprEntryCheck check = reader.TestEntry(i);
        if (!check.Damaged())
            continue;
        ++damaged;
        std::cout << "beschädigt: " << i << ' ' << Cp1252ToUtf8(reader.DisplayPath(i)) << ": "
                  << check.Reason << '\n';
    }
    std::cout << reader.FileCount() << " Dateien geprüft, " << damaged << " beschädigt\n";
    return damaged ? ExitWarnings : ExitOk;
}
