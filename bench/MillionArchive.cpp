/*
 * Builds the whole archive in memory, parents before children because AddDir takes the parent's
 * returned number, then writes it in one go.
 */
#include "MillionArchive.h"

#include "SprBuilder.h"

#include <vector>

void WriteMillionArchive(const std::string& FileName) {
    TSprBuilder b;
    std::vector<std::uint32_t> dirs;
    for (int top = 0; top < 100; ++top) {
        const auto parent = b.AddDir("gruppe" + std::to_string(top));
        for (int sub = 0; sub < MillionDirectories / 100; ++sub)
            dirs.push_back(b.AddDir("verzeichnis_" + std::to_string(sub), parent));
    }
    // Dealt out in turn: entries 0 and 20,000 share a directory, so each gets 50.
    for (int i = 0; i < MillionEntries; ++i)
        b.AddFile(dirs[std::size_t(i) % dirs.size()], "datei_" + std::to_string(i), ".dat", "");
    b.Write(FileName);
}
