// list: the chosen entries with their sizes and paths, as text, as a long
// table or as JSON; what is wrong with the archive or an entry on stderr.
#include "Arguments.h"
#include "EntrySelection.h"
#include "Help.h"
#include "Output.h"
#include "Report.h"
#include "SprReader.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

const TOption LongOption{'l', "long", false};
const TOption JsonOption{0, "json", false};

// The packed size as a share of the unpacked one.
std::string Ratio(std::uint64_t Packed, std::uint64_t Size) {
    if (Size == 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.0f%%", 100.0 * double(Packed) / double(Size));
    return text;
}

std::string LongLine(const std::string& Size, const std::string& Packed, const std::string& Ratio,
                     const std::string& Method, const std::string& Path) {
    char columns[96];
    std::snprintf(columns, sizeof columns, "%10s %10s %10s  %-11s  ", Size.c_str(), Packed.c_str(),
                  Ratio.c_str(), Method.c_str());
    return columns + Path;
}

std::string LongLine(std::uint64_t Size, std::uint64_t Packed, const std::string& Method,
                     const std::string& Path) {
    return LongLine(std::to_string(Size), std::to_string(Packed), Ratio(Packed, Size), Method,
                    Path);
}

const char* DamageKind(TSprDamage Damage) {
    switch (Damage) {
    case TSprDamage::None:
        return "";
    case TSprDamage::RecordMissing:
        return "record_missing";
    case TSprDamage::PathTooLong:
        return "path_too_long";
    case TSprDamage::DataPastEnd:
        return "data_past_end";
    case TSprDamage::UnknownMethod:
        return "unknown_method";
    case TSprDamage::DirIndex:
        return "folder_index";
    case TSprDamage::NameIndex:
        return "name_index";
    case TSprDamage::StreamTooShort:
        return "stream_too_short";
    }
    return "";
}

// Calls Each with the entries' views in their order, their methods read
// many at a time in the order in which they lie in the archive.
template <class TEach>
void ForEachEntry(const TSprReader& Reader, const std::vector<int>& Entries, TEach Each) {
    constexpr std::size_t Batch = 1 << 20;
    for (std::size_t from = 0; from < Entries.size(); from += Batch) {
        const std::vector<int> batch(Entries.begin() + std::ptrdiff_t(from),
                                     Entries.begin() +
                                         std::ptrdiff_t(std::min(from + Batch, Entries.size())));
        const std::vector<TSprMethod> methods = Reader.GetMethods(batch);
        for (std::size_t k = 0; k < batch.size(); ++k)
            Each(Reader.Entry(batch[k], methods[k]));
    }
}

// One object per line, so that the array is written as it goes.
void ListJson(TSprReader& Reader, const std::vector<int>& Entries, TReport& Report) {
    WriteOut("[");
    const char* separator = "\n";
    ForEachEntry(Reader, Entries, [&](const TSprEntry& e) {
        const int i = e.Index;
        if (e.Check.Damaged())
            Report.Warning(EntryNamed(e) + ": " + e.Check.Reason);
        const bool stored = e.Method.Kind == TSprMethodKind::Stored;
        // A path too long is never composed; its shortened form stands in.
        nlohmann::ordered_json entry = {
            {"index", i},
            {"size", e.Size},
            {"stored", stored},
            {"path", Reader.DisplayPath(i).Utf8()},
            {"packed_size", e.PackedSize},
            {"method", stored ? nlohmann::ordered_json(nullptr)
                              : nlohmann::ordered_json(MethodName(e.Method))},
            {"damage", nullptr},
        };
        if (e.Check.Damaged())
            entry["damage"] = {{"kind", DamageKind(e.Check.Damage)}, {"reason", e.Check.Reason}};
        WriteOut(separator);
        WriteOut("  " + entry.dump());
        separator = ",\n";
    });
    WriteOut(Entries.empty() ? "]\n" : "\n]\n");
}

void ListText(TSprReader& Reader, const std::vector<int>& Entries, bool Long, TReport& Report) {
    if (Long)
        PrintLine("     Größe    Gepackt Verhältnis  Methode      Pfad");
    std::uint64_t size = 0, packed = 0;
    ForEachEntry(Reader, Entries, [&](const TSprEntry& e) {
        if (e.Check.Damaged())
            Report.Warning(EntryNamed(e) + ": " + e.Check.Reason);
        size += e.Size;
        packed += e.PackedSize;
        // A missing record has no size and no path of its own.
        if (e.Missing() && Long) {
            PrintLine(LongLine("fehlt", "fehlt", "-", "", EntryNamed(e)));
        } else if (e.Missing()) {
            PrintLine("     fehlt  " + EntryNamed(e));
        } else if (Long) {
            PrintLine(LongLine(e.Size, e.PackedSize, MethodName(e.Method), e.Text));
        } else {
            char column[16];
            std::snprintf(column, sizeof column, "%10u  ", e.Size);
            PrintLine(column + e.Text);
        }
    });
    if (Long)
        PrintLine(LongLine(size, packed, "", FilesText(Entries.size())));
    else
        PrintLine(FilesText(Entries.size()));
}

} // namespace

int RunList(const TArgs& Arguments) {
    const TArguments args(Arguments, {LongOption, JsonOption});
    if (args.HelpWanted()) {
        PrintHelp("list");
        return ExitOk;
    }
    if (args.Has(LongOption) && args.Has(JsonOption))
        throw EUsageError{"-l und --json schließen sich aus"};
    TEntrySelection selection(OperandsAfterArchive(args));
    TReport report;
    TSprReader reader;
    OpenReported(reader, ArchiveOperand(args), report);
    const std::vector<int> entries = selection.Select(reader);
    if (args.Has(JsonOption))
        ListJson(reader, entries, report);
    else
        ListText(reader, entries, args.Has(LongOption), report);
    selection.ReportUnmatched(report);
    return report.ExitCode();
}
