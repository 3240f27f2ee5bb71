// info: the archive's variant, key byte and header values.
#include "Arguments.h"
#include "SprReader.h"

#include <cstdio>

int RunInfo(const TArgs& Arguments) {
    TArgs args = Arguments;
    TSprReader reader;
    reader.OpenArchive(TakeArchive(args));
    const TSprHeaderValues h = reader.HeaderValues();

    const char* variant = h.KeyConst == SprKeyConstD   ? "SPCD"
                          : h.KeyConst == SprKeyConstR ? "SPCR"
                                                       : "unbekannt (keine Einträge)";
    std::printf("Archiv:              %s\n", reader.FileName().c_str());
    std::printf("Größe:               %llu Bytes\n", (unsigned long long)reader.ArchiveSize());
    std::printf("Variante:            %s\n", variant);
    std::printf("Schlüsselbyte:       %u (Feld 0x%08X)\n", h.KeyByte & 0xFF, h.KeyByte);
    std::printf("Schlüsselkonstante:  %u\n", h.KeyConst);
    std::printf("Namen:               %u, Tabelle bei %u, %u Bytes\n", h.NameCount, h.PoolOffset,
                h.PoolSize);
    std::printf("Verzeichnisse:       %u, Tabelle bei %u, %u Bytes\n", h.DirCount, h.DirTableOffset,
                h.DirTableSize);
    std::printf("Dateien:             %u, Tabelle bei %u, %u Bytes\n", h.FileCount,
                h.FileTableOffset, h.FileTableSize);
    return ExitOk;
}
