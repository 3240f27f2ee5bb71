// info: the archive's variant, key byte and header values, as text or JSON.
#include "Arguments.h"
#include "Help.h"
#include "Output.h"
#include "Report.h"
#include "SprReader.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

// Long form only, without a letter and without a value.
const TOption JsonOption{0, "json", false};

// The signature of a recognised variant; none when the file is no archive
// (the reader then has no key constant).
std::string Variant(const TSprHeaderValues& H) {
    // The empty result is a signal to both callers: InfoText prints "unbekannt" for it and
    // InfoJson writes null.
    if (H.KeyConst == 0)
        return {};
    return std::string(H.Signature.begin(), H.Signature.end());
}

// The labels carry their own padding, so that the values start in one column. A new label has to
// be padded by hand to the same width, counted in characters, since an umlaut takes more than one
// byte in UTF-8.
void InfoText(const TSprReader& Reader, const TSprHeaderValues& H) {
    const std::string variant = Variant(H);
    const auto line = [](const char* Label, const std::string& Value) {
        PrintLine(std::string(Label) + Value);
    };
    // Count 3, offset 64 and size 20 give "3, Tabelle bei 64, 20 Bytes".
    const auto table = [](std::uint32_t Count, std::uint32_t Offset, std::uint32_t Size) {
        return std::to_string(Count) + ", Tabelle bei " + std::to_string(Offset) + ", " +
               std::to_string(Size) + " Bytes";
    };
    char key[64];
    // Shows the low eight bits in decimal and the whole field in hex: 0x00000141 becomes "65 (Feld
    // 0x00000141)". The longest result, "255 (Feld 0xFFFFFFFF)", has 21 characters and fits the
    // buffer.
    std::snprintf(key, sizeof key, "%u (Feld 0x%08X)", H.KeyByte & 0xFF, H.KeyByte);
    line("Archiv:              ", Reader.FileName().Utf8());
    line("Größe:               ", std::to_string(Reader.ArchiveSize()) + " Bytes");
    line("Variante:            ", variant.empty() ? "unbekannt (keine Einträge)" : variant);
    line("Schlüsselbyte:       ", key);
    line("Schlüsselkonstante:  ", std::to_string(H.KeyConst));
    line("Namen:               ", table(H.NameCount, H.PoolOffset, H.PoolSize));
    line("Verzeichnisse:       ", table(H.DirCount, H.DirTableOffset, H.DirTableSize));
    line("Dateien:             ", table(H.FileCount, H.FileTableOffset, H.FileTableSize));
}

void InfoJson(const TSprReader& Reader, const TSprHeaderValues& H) {
    const std::string variant = Variant(H);
    // ordered_json keeps the keys in the order written here; the plain json type would sort them
    // by name.
    const nlohmann::ordered_json info = {
        {"archive", Reader.FileName().Utf8()},
        {"archive_size", Reader.ArchiveSize()},
        {"variant",
         variant.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(variant)},
        {"key_byte", H.KeyByte & 0xFF},
        {"key_field", H.KeyByte},
        {"key_const", H.KeyConst},
        {"name_count", H.NameCount},
        {"pool_offset", H.PoolOffset},
        {"pool_size", H.PoolSize},
        {"dir_count", H.DirCount},
        {"dir_table_offset", H.DirTableOffset},
        {"dir_table_size", H.DirTableSize},
        {"file_count", H.FileCount},
        {"file_table_offset", H.FileTableOffset},
        {"file_table_size", H.FileTableSize},
        {"damage", Reader.ArchiveDamage()},
    };
    // The archive's name comes from the command line and may be no UTF-8.
    WriteOut(info.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
}

} // namespace

int RunInfo(const TArgs& Arguments) {
    const TArguments args(Arguments, {JsonOption});
    // Answered before the operands are looked at, so that help works without naming an archive.
    if (args.HelpWanted()) {
        PrintHelp("info");
        return ExitOk;
    }
    // This verb takes no patterns, so anything after the archive is refused before the archive is
    // opened.
    if (args.Operands().size() > 1)
        throw EUsageError{"zu viele Argumente"};
    TReport report;
    TSprReader reader;
    OpenReported(reader, ArchiveOperand(args), report);
    if (args.Has(JsonOption))
        InfoJson(reader, reader.HeaderValues());
    else
        InfoText(reader, reader.HeaderValues());
    // Nothing in this verb reports a message directly; the code reflects what was noted in the
    // report handed to OpenReported.
    return report.ExitCode();
}
