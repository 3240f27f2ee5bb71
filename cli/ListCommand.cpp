// list: the chosen entries with their sizes and paths, as text, as a long
// table or as JSON; what is wrong with the archive or an entry on stderr.
#include "Arguments.h"
#include "EntrySelection.h"
#include "Help.h"
#include "Output.h"
#include "Report.h"
#include "SprReader.h"
#include "SprRun.h"

#include <array>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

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
    // The entry's place in the listing.
    std::size_t Position = 0;
    TSprEntryCheck Check;
    // DisplayPath in the form the listing shows.
    std::string Path;
    // The line being composed, the message, and room for a path to show.
    std::string Line, Message, Shown;
};

// What the entries of one slice of the listing make: the text for the
// standard output, the warnings, and the sums of their sizes.
struct TMade {
    std::string Out, Warnings;
    std::size_t WarningCount = 0;
    std::uint64_t Size = 0, Packed = 0;
};

// Calls Each with every entry worked out, its method, and what it makes, in
// the entries' order, and writes what they make in that order; returns the
// sums. The methods of a slice are read at once, in the order in which they
// lie in the archive. Where messages are held, the slices are worked out on
// every core and written whole; on a terminal, where lines and messages
// share the screen, each entry's go out before the next is worked out.
template <class TEach>
TMade ForEachEntry(const TSprReader& Reader, const std::vector<int>& Entries, TPathForm Form,
                   TReport& Report, TEach Each) {
    // Few enough for their methods, some 40 bytes each, to stay in the
    // processor's cache.
    constexpr std::size_t Slice = 16384;
    TMade sums;
    // An entry's warning stands before its line.
    const auto write = [&](TMade& Made) {
        Report.PrintWarnings(Made.Warnings, Made.WarningCount);
        WriteOut(Made.Out);
        sums.Size += std::exchange(Made.Size, 0);
        sums.Packed += std::exchange(Made.Packed, 0);
        Made.Out.clear();
        Made.Warnings.clear();
        Made.WarningCount = 0;
    };
    const bool together = MessagesHeld();
    const auto make = [&](std::size_t From, TMade& Made) {
        TListed listed;
        const std::vector<int> slice(Entries.begin() + std::ptrdiff_t(From),
                                     Entries.begin() +
                                         std::ptrdiff_t(std::min(From + Slice, Entries.size())));
        const std::vector<TSprMethod> methods = Reader.GetMethods(slice);
        for (std::size_t k = 0; k < slice.size(); ++k) {
            listed.Index = slice[k];
            listed.Position = From + k;
            listed.Path.clear();
            Reader.ListEntry(listed.Index, methods[k], Form, listed.Check, listed.Path);
            Each(listed, methods[k], Made);
            if (!together)
                write(Made);
        }
    };
    const std::size_t slices = (Entries.size() + Slice - 1) / Slice;
    // Past a few workers the writing of what they make sets the pace, while
    // each holds two slices' text more.
    constexpr std::size_t MostWorkers = 8;
    const std::size_t workers =
        together ? std::min<std::size_t>({SprRunWorkers(0), slices, MostWorkers}) : 1;
    if (workers <= 1) {
        TMade made;
        for (std::size_t slice = 0; slice < slices; ++slice) {
            make(slice * Slice, made);
            write(made);
        }
        return sums;
    }

    // Worker W takes every workers-th slice from slice W on and fills two
    // slots in turn, so that it works out its next slice while its last is
    // written; the slots' strings keep their room from slice to slice.
    struct TSlot {
        TMade Made;
        bool Ready = false;
        std::exception_ptr Error;
    };
    std::vector<std::array<TSlot, 2>> slots(workers);
    std::mutex lock;
    std::condition_variable changed;
    bool stopping = false;
    const auto slotOf = [&](std::size_t Slice) -> TSlot& {
        return slots[Slice % workers][Slice / workers % 2];
    };
    const auto work = [&](std::size_t First) {
        for (std::size_t slice = First; slice < slices; slice += workers) {
            TSlot& slot = slotOf(slice);
            {
                std::unique_lock held(lock);
                changed.wait(held, [&] { return !slot.Ready || stopping; });
                if (stopping)
                    return;
            }
            try {
                make(slice * Slice, slot.Made);
            } catch (...) {
                slot.Error = std::current_exception();
            }
            {
                const std::lock_guard held(lock);
                slot.Ready = true;
            }
            changed.notify_all();
        }
    };
    std::vector<std::jthread> threads;
    // Before the threads end, which it is declared after: a failing write,
    // or a thread that cannot be started, leaves none waiting for room.
    struct TStop {
        std::mutex& Lock;
        std::condition_variable& Changed;
        bool& Stopping;
        ~TStop() {
            {
                const std::lock_guard held(Lock);
                Stopping = true;
            }
            Changed.notify_all();
        }
    };
    const TStop stop{lock, changed, stopping};
    for (std::size_t first = 0; first < workers; ++first)
        threads.emplace_back(work, first);
    for (std::size_t slice = 0; slice < slices; ++slice) {
        TSlot& slot = slotOf(slice);
        {
            std::unique_lock held(lock);
            changed.wait(held, [&] { return slot.Ready; });
        }
        if (slot.Error)
            std::rethrow_exception(slot.Error);
        write(slot.Made);
        {
            const std::lock_guard held(lock);
            slot.Ready = false;
        }
        changed.notify_all();
    }
    return sums;
}

// The entry named by its path as text shows it, and why it is damaged.
void WarnDamaged(TListed& Listed, std::string_view Shown, const TReport& Report, TMade& Made) {
    Listed.Message.clear();
    AppendEntryNamed(Listed.Message, Shown, Listed.Index);
    Listed.Message += ": ";
    Listed.Message += Listed.Check.Reason;
    Report.AppendWarning(Made.Warnings, Listed.Message);
    ++Made.WarningCount;
}

// An entry's object, the separator before it and all, appended to Line.
void AppendJsonEntry(std::string& Line, const TSprReader& Reader, const TListed& E,
                     const TSprMethod& Method) {
    const bool stored = Method.Kind == TSprMethodKind::Stored;
    Line += E.Position == 0 ? "\n" : ",\n";
    Line += "  {\"index\":";
    AppendNumber(Line, std::uint64_t(E.Index));
    Line += ",\"size\":";
    AppendNumber(Line, Reader.GetFileSize(E.Index));
    Line += ",\"stored\":";
    Line += stored ? "true" : "false";
    // A path too long is never composed; its shortened form stands in.
    Line += ",\"path\":";
    AppendJsonString(Line, E.Path);
    Line += ",\"packed_size\":";
    AppendNumber(Line, Reader.GetPackedSize(E.Index));
    Line += ",\"method\":";
    if (stored)
        Line += "null";
    else
        AppendJsonString(Line, MethodName(Method));
    Line += ",\"damage\":";
    if (E.Check.Damaged()) {
        Line += "{\"kind\":";
        AppendJsonString(Line, DamageKind(E.Check.Damage));
        Line += ",\"reason\":";
        AppendJsonString(Line, E.Check.Reason);
        Line += '}';
    } else {
        Line += "null";
    }
    Line += '}';
}

// One object per line, so that the array is written as it goes.
void ListJson(const TSprReader& Reader, const std::vector<int>& Entries, TReport& Report) {
    WriteOut("[");
    ForEachEntry(Reader, Entries, TPathForm::Utf8, Report,
                 [&](TListed& e, const TSprMethod& Method, TMade& Made) {
                     if (e.Check.Damaged()) {
                         e.Shown.clear();
                         Reader.AppendDisplayPath(e.Index, TPathForm::Text, e.Shown);
                         WarnDamaged(e, e.Shown, Report, Made);
                     }
                     AppendJsonEntry(Made.Out, Reader, e, Method);
                 });
    WriteOut(Entries.empty() ? "]\n" : "\n]\n");
}

void ListText(const TSprReader& Reader, const std::vector<int>& Entries, bool Long,
              TReport& Report) {
    if (Long)
        PrintLine("     Größe    Gepackt Verhältnis  Methode      Pfad");
    const TMade sums = ForEachEntry(
        Reader, Entries, TPathForm::Text, Report,
        [&](TListed& e, const TSprMethod& Method, TMade& Made) {
            if (e.Check.Damaged())
                WarnDamaged(e, e.Path, Report, Made);
            const std::uint32_t entrySize = Reader.GetFileSize(e.Index);
            const std::uint32_t entryPacked = Reader.GetPackedSize(e.Index);
            Made.Size += entrySize;
            Made.Packed += entryPacked;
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
            AppendLine(Made.Out, line);
        });
    std::string last;
    if (Long)
        AppendLongColumns(last, sums.Size, sums.Packed, "");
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
