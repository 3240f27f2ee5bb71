// list: every entry with its unpacked size and path, as text or JSON.
#include "Arguments.h"
#include "Cp1252.h"
#include "SprReader.h"

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

int RunList(const TArgs& Arguments) {
    TArgs args = Arguments;
    const bool json = TakeFlag(args, "--json");
    TSprReader reader;
    reader.OpenArchive(TakeArchive(args));

    const int count = reader.FileCount();
    if (json) {
        nlohmann::ordered_json entries = nlohmann::ordered_json::array();
        for (int i = 0; i < count; ++i)
            entries.push_back({{"index", i},
                               {"size", reader.GetFileSize(i)},
                               {"stored", reader.FileRecord(i).IsStored()},
                               {"path", Cp1252ToUtf8(reader.GetFilePath(i))}});
        std::cout << entries.dump(2) << '\n';
        return ExitOk;
    }
    std::string line;
    for (int i = 0; i < count; ++i) {
        char size[16];
        std::snprintf(size, sizeof size, "%10u  ", reader.GetFileSize(i));
        line = size;
        line += Cp1252ToUtf8(reader.GetFilePath(i));
        line += '\n';
        std::cout << line;
    }
    std::cout << count << " Dateien\n";
    return ExitOk;
}
