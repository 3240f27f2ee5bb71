// test: unpacks every entry in memory and names each damaged one.
#include "Arguments.h"
#include "Cp1252.h"
#include "SprReader.h"

#include <iostream>

namespace {

// Why an entry is damaged, or nothing when it is whole.
std::string CheckEntry(TSprReader& Reader, int Index) {
    const TSprHeaderValues header = Reader.HeaderValues();
    const TSprFileRecord& file = Reader.FileRecord(Index);
    if (file.DirIndex() >= header.DirCount)
        return "Verzeichnis " + std::to_string(file.DirIndex()) + " gibt es nicht";
    if (file.NameIndex() >= header.NameCount || file.SuffixIndex() >= header.NameCount)
        return "Name oder Endung verweist auf einen fehlenden Eintrag der Namenstabelle";
    try {
        const TSprEntryResult result =
            Reader.ReadEntry(Index, [](const std::uint8_t*, std::size_t) {});
        if (result.UnknownMethod)
            return "Kompressionsverfahren unbekannt: " + Cp1252ToUtf8(result.Method);
        if (result.Produced < file.UnpackedSize())
            return "gepackte Daten enden nach " + std::to_string(result.Produced) + " von " +
                   std::to_string(file.UnpackedSize()) + " Bytes";
    } catch (const EReadError&) {
        return "Daten reichen über das Dateiende hinaus";
    } catch (const EArchiveError& error) {
        return error.what();
    }
    return {};
}

} // namespace

int RunTest(const TArgs& Arguments) {
    TArgs args = Arguments;
    TSprReader reader;
    reader.OpenArchive(TakeArchive(args));
    int damaged = 0;
    for (int i = 0; i < reader.FileCount(); ++i) {
        const std::string problem = CheckEntry(reader, i);
        if (problem.empty())
            continue;
        ++damaged;
        std::cout << "beschädigt: " << i << ' ' << Cp1252ToUtf8(reader.GetFilePath(i)) << ": "
                  << problem << '\n';
    }
    std::cout << reader.FileCount() << " Dateien geprüft, " << damaged << " beschädigt\n";
    return damaged ? ExitWarnings : ExitOk;
}
