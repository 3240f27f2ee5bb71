// list: the chosen entries with their sizes and paths, as text, as a long
// table or as JSON; what is wrong with the archive or an entry on stderr.
#include "Arguments.h"
#include "EntrySelection.h"
#include "Help.h"
#include "Output.h"
#include "Report.h"
#include "SprReader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <iterator>

namespace {

const TOption LongOption{'l', "long", false};
const TOption JsonOption{0, "json", false};

// A hostile archive lists millions of entries: each line and message is
// composed in strings that keep their room from one entry to the next, and
// numbers are written without printf.

using TDigits = char[20];

std::string_view Decimal(std::uint64_t Value, TDigits& Digits) {
    return {Digits, std::to_chars(Digits, std::end(Digits), Value).ptr};
}

void AppendNumber(std::string& Out, std::uint64_t Value) {
    TDigits digits;
    Out += Decimal(Value, digits);
}

// Text in a column of Width bytes, as printf's %10s: padded, never cut.
void AppendRight(std::string& Out, std::string_view Text, std::size_t Width) {
    if (Text.size() < Width)
        Out.append(Width - Text.size(), ' ');
    Out += Text;
}

// The packed size as a share of the unpacked one, rounded as printf's %.0f
// rounds: to the nearest whole number, a tie to the even one. Whole numbers
// that fit are written as such, which is many times quicker.
std::string_view RatioText(std::uint64_t Packed, std::uint64_t Size, char (&Text)[64]) {
    if (Size == 0)
        return "-";
    const double share = 100.0 * double(Packed) / double(Size);
    char* end =
        share < 0x1p64
            ? std::to_chars(Text, std::end(Text) - 1, std::uint64_t(std::nearbyint(share))).ptr
            : std::to_chars(Text, std::end(Text) - 1, share, std::chars_format::fixed, 0).ptr;
    *end++ = '%';
    return {Text, end};
}

// The columns of list -l before the path, the method's padded as %-11s.
void AppendLongColumns(std::string& Out, std::string_view Size, std::string_view Packed,
                       std::string_view Ratio, std::string_view Method) {
    AppendRight(Out, Size, 10);
    Out += ' ';
    AppendRight(Out, Packed, 10);
    Out += ' ';
    AppendRight(Out, Ratio, 10);
    Out += "  ";
    Out += Method;
    if (Method.size() < 11)
        Out.append(11 - Method.size(), ' ');
    Out += "  ";
}

void AppendLongColumns(std::string& Out, std::uint64_t Size, std::uint64_t Packed,
                       std::string_view Method) {
    TDigits size, packedSize;
    char ratio[64];
    AppendLongColumns(Out, Decimal(Size, size), Decimal(Packed, packedSize),
                      RatioText(Packed, Size, ratio), Method);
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

// The bytes that a JSON string escapes.
constexpr std::array<bool, 256> JsonEscaped = [] {
    std::array<bool, 256> escaped{};
    for (std::size_t c = 0; c < 0x20; ++c)
        escaped[c] = true;
    escaped['"'] = escaped['\\'] = true;
    return escaped;
}();

// A JSON string as nlohmann::json's dump() writes one: the quote, the
// backslash and the C0 controls escaped, \b \t \n \f \r short and the others
// as \u00xx; everything else as it is. The texts are decoded from
// Windows-1252, so always valid UTF-8.
void AppendJsonString(std::string& Out, std::string_view Utf8) {
    constexpr char Digits[] = "0123456789abcdef";
    Out += '"';
    for (std::size_t i = 0; i < Utf8.size(); ++i) {
        const std::size_t plain = i;
        while (i < Utf8.size() && !JsonEscaped[static_cast<unsigned char>(Utf8[i])])
            ++i;
        Out.append(Utf8.data() + plain, i - plain);
        if (i == Utf8.size())
            break;
        const auto c = static_cast<unsigned char>(Utf8[i]);
        switch (c) {
        case '"':
            Out += "\\\"";
            break;
        case '\\':
            Out += "\\\\";
            break;
        case '\b':
            Out += "\\b";
            break;
        case '\t':
            Out += "\\t";
            break;
        case '\n':
            Out += "\\n";
            break;
        case '\f':
            Out += "\\f";
            break;
        case '\r':
            Out += "\\r";
            break;
        default:
            Out += "\\u00";
            Out += Digits[c >> 4];
            Out += Digits[c & 0xF];
        }
    }
    Out += '"';
}

// What is worked out of one entry, kept from entry to entry.
struct TListed {
    int Index = 0;
    TSprEntryCheck Check;
    // DisplayPath in the form the listing shows.
    std::string Path;
    // The line being composed, and the message.
    std::string Line, Message;
};

// Calls Each with every entry worked out, and its method, in their order; the
// methods are read many at a time in the order in which they lie in the
// archive.
template <class TEach>
void ForEachEntry(const TSprReader& Reader, const std::vector<int>& Entries, TPathForm Form,
                  TEach Each) {
    // Few enough for their methods, some 40 bytes each, to stay in the
    // processor's cache.
    constexpr std::size_t Batch = 16384;
    TListed listed;
    std::vector<int> batch;
    for (std::size_t from = 0; from < Entries.size(); from += Batch) {
        batch.assign(Entries.begin() + std::ptrdiff_t(from),
                     Entries.begin() + std::ptrdiff_t(std::min(from + Batch, Entries.size())));
        const std::vector<TSprMethod> methods = Reader.GetMethods(batch);
        for (std::size_t k = 0; k < batch.size(); ++k) {
            listed.Index = batch[k];
            listed.Path.clear();
            Reader.ListEntry(listed.Index, methods[k], Form, listed.Check, listed.Path);
            Each(listed, methods[k]);
        }
    }
}

// The entry named by its path as text shows it, and why it is damaged.
void WarnDamaged(TListed& Listed, std::string_view Shown, TReport& Report) {
    Listed.Message.clear();
    AppendEntryNamed(Listed.Message, Shown, Listed.Index);
    Listed.Message += ": ";
    Listed.Message += Listed.Check.Reason;
    Report.Warning(Listed.Message);
}

// One object per line, so that the array is written as it goes.
void ListJson(TSprReader& Reader, const std::vector<int>& Entries, TReport& Report) {
    WriteOut("[");
    std::string_view separator = "\n";
    std::string shown;
    ForEachEntry(Reader, Entries, TPathForm::Utf8, [&](TListed& e, const TSprMethod& Method) {
        if (e.Check.Damaged()) {
            shown.clear();
            Reader.AppendDisplayPath(e.Index, TPathForm::Text, shown);
            WarnDamaged(e, shown, Report);
        }
        const bool stored = Method.Kind == TSprMethodKind::Stored;
        std::string& line = e.Line;
        line.clear();
        line += separator;
        line += "  {\"index\":";
        AppendNumber(line, std::uint64_t(e.Index));
        line += ",\"size\":";
        AppendNumber(line, Reader.GetFileSize(e.Index));
        line += ",\"stored\":";
        line += stored ? "true" : "false";
        // A path too long is never composed; its shortened form stands in.
        line += ",\"path\":";
        AppendJsonString(line, e.Path);
        line += ",\"packed_size\":";
        AppendNumber(line, Reader.GetPackedSize(e.Index));
        line += ",\"method\":";
        if (stored)
            line += "null";
        else
            AppendJsonString(line, MethodName(Method));
        line += ",\"damage\":";
        if (e.Check.Damaged()) {
            line += "{\"kind\":";
            AppendJsonString(line, DamageKind(e.Check.Damage));
            line += ",\"reason\":";
            AppendJsonString(line, e.Check.Reason);
            line += '}';
        } else {
            line += "null";
        }
        line += '}';
        WriteOut(line);
        separator = ",\n";
    });
    WriteOut(Entries.empty() ? "]\n" : "\n]\n");
}

void ListText(TSprReader& Reader, const std::vector<int>& Entries, bool Long, TReport& Report) {
    if (Long)
        PrintLine("     Größe    Gepackt Verhältnis  Methode      Pfad");
    std::uint64_t size = 0, packed = 0;
    ForEachEntry(Reader, Entries, TPathForm::Text, [&](TListed& e, const TSprMethod& Method) {
        if (e.Check.Damaged())
            WarnDamaged(e, e.Path, Report);
        const std::uint32_t entrySize = Reader.GetFileSize(e.Index);
        const std::uint32_t entryPacked = Reader.GetPackedSize(e.Index);
        size += entrySize;
        packed += entryPacked;
        std::string& line = e.Line;
        line.clear();
        // A missing record has no size and no path of its own.
        if (e.Check.Damage == TSprDamage::RecordMissing) {
            if (Long)
                AppendLongColumns(line, "fehlt", "fehlt", "-", "");
            else
                line += "     fehlt  ";
            AppendEntryNamed(line, e.Path, e.Index);
        } else {
            if (Long) {
                AppendLongColumns(line, entrySize, entryPacked, MethodName(Method));
            } else {
                TDigits digits;
                AppendRight(line, Decimal(entrySize, digits), 10);
                line += "  ";
            }
            line += e.Path;
        }
        PrintLine(line);
    });
    std::string last;
    if (Long)
        AppendLongColumns(last, size, packed, "");
    last += FilesText(Entries.size());
    PrintLine(last);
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
