/*
 * Gathers what went wrong with single entries during a run and words it in German afterwards. The
 * callbacks made by Events feed Add, which keeps a list of problems and a count per kind in step.
 * RunSummaryText builds one line from the reader's summary and those counts, while RunProblemsText
 * goes through the list itself and names entries. Both look paths up by entry index, so they need
 * the reader from which the indexes came.
 */
#include "RunReport.h"

#include "SizeTexts.h"

#include <QDir>
#include <QStringList>

namespace {

// Entries named per kind in the message after a run.
constexpr std::size_t NamedProblems = 5;
// Characters of a path in that message and in the status line.
constexpr qsizetype ShownPathLength = 80;

// The singular is spelled out; 0 takes the plural, "0 Dateien" in form.
QString Files(int Count) {
    return Count == 1 ? QStringLiteral("1 Datei")
                      : GroupedNumber(std::uint64_t(Count)) + QStringLiteral(" Dateien");
}

// The start and the end of a long path, which say most about it.
QString Shortened(const QString& Path) {
    if (Path.size() <= ShownPathLength)
        return Path;
    // The head gets 80 / 3 = 26 characters, the ellipsis one and the tail the other 53, so a
    // shortened path is exactly 80 long. The tail is longer because it holds the file name.
    const qsizetype head = ShownPathLength / 3;
    const qsizetype tail = ShownPathLength - head - 1;
    return Path.left(head) + QChar(0x2026) + Path.right(tail);
}

// An entry's path for people, '/' between its folders.
QString PathText(const TSprReader& Reader, int Index) {
    return Shortened(QString::fromStdString(Reader.DisplayPath(Index).Text()));
}

// The first line of a kind's paragraph, for Count entries.
QString Heading(TRunProblemKind Kind, std::size_t Count) {
    const QString number = GroupedNumber(Count);
    const bool one = Count == 1;
    switch (Kind) {
    case TRunProblemKind::Skipped:
        return one ? QStringLiteral("1 Eintrag wurde nicht entpackt:")
                   : number + QStringLiteral(" Einträge wurden nicht entpackt:");
    case TRunProblemKind::Kept:
        return one ? QStringLiteral("1 vorhandene Datei wurde behalten:")
                   : number + QStringLiteral(" vorhandene Dateien wurden behalten:");
    case TRunProblemKind::UnknownMethod:
        return one ? QStringLiteral(
                         "1 Eintrag wurde leer angelegt, sein Kompressionsverfahren ist unbekannt:")
                   : number + QStringLiteral(" Einträge wurden leer angelegt, ihr "
                                             "Kompressionsverfahren ist unbekannt:");
    case TRunProblemKind::Damaged:
        return one ? QStringLiteral("1 Eintrag wurde entpackt, ist aber beschädigt:")
                   : number + QStringLiteral(" Einträge wurden entpackt, sind aber beschädigt:");
    }
    // Reached only for a value outside the enumeration, as each kind returns above.
    return {};
}

} // namespace

// The callbacks hold a bare pointer to this report, so it must outlive the run that uses them.
TSprRunEvents TRunReport::Events(bool ErrorsSkip) {
    TSprRunEvents events;
    events.OnSkip = [this](int Index, TSprSkipReason Reason) {
        if (Reason == TSprSkipReason::Kept)
            Add(Index, TRunProblemKind::Kept, {});
        else
            Add(Index, TRunProblemKind::Skipped, SkipReasonText(Reason));
    };
    events.OnDamage = [this](int Index, const TSprEntryCheck& Check) { Add(Index, Check); };
    // Without ErrorsSkip the callback stays empty, and what becomes of an error is then left to
    // the reader.
    if (ErrorsSkip)
        events.OnError = [this](int Index, const std::exception& Error) {
            // The text is copied into the problem's own string, so nothing refers to the exception
            // once the callback returns.
            Add(Index, TRunProblemKind::Skipped, Error.what());
        };
    return events;
}

// An undamaged check adds nothing, so the result of any read can be passed in. An unknown method
// is told apart from other damage because it gets its own count and paragraph.
void TRunReport::Add(int Index, const TSprEntryCheck& Check) {
    if (Check.Damaged())
        Add(Index,
            Check.Damage == TSprDamage::UnknownMethod ? TRunProblemKind::UnknownMethod
                                                      : TRunProblemKind::Damaged,
            Check.Reason);
}

void TRunReport::Add(int Index, TRunProblemKind Kind, std::string Reason) {
    // List and count change together here and nowhere else, so the counts in the status line match
    // the paragraphs of the message.
    FProblems.push_back({Index, Kind, std::move(Reason)});
    switch (Kind) {
    case TRunProblemKind::Skipped:
        ++FCounts.Skipped;
        break;
    case TRunProblemKind::Kept:
        ++FCounts.Kept;
        break;
    case TRunProblemKind::UnknownMethod:
        ++FCounts.UnknownMethod;
        break;
    case TRunProblemKind::Damaged:
        ++FCounts.Damaged;
        break;
    }
}

QString RunSummaryText(const TSprReader& Reader, const TSprExtractSummary& Summary,
                       const TRunCounts& Counts, const QString& Folder) {
    // The values go into one arg call together: with chained calls, a "%1" inside a folder name
    // would be taken for a placeholder. After a cancel the noun follows the total, as in "1 von 3
    // Dateien".
    QString text = Summary.Cancelled ? QStringLiteral("Abgebrochen: %1 von %2 entpackt")
                                           .arg(GroupedNumber(std::uint64_t(Summary.Written)),
                                                Files(Summary.Total))
                                     : QStringLiteral("%1 (%2) nach %3 entpackt")
                                           .arg(Files(Summary.Written), ReadableSize(Summary.Bytes),
                                                QDir::toNativeSeparators(Folder));
    // Kinds that did not occur leave no trace in the line.
    const auto add = [&](int Count, const QString& What) {
        if (Count > 0)
            text += QStringLiteral(", %1 %2").arg(GroupedNumber(std::uint64_t(Count)), What);
    };
    add(Counts.Skipped, QStringLiteral("übersprungen"));
    add(Counts.Kept, QStringLiteral("behalten"));
    add(Counts.UnknownMethod, QStringLiteral("mit unbekanntem Verfahren"));
    add(Counts.Damaged, QStringLiteral("beschädigt"));
    // Only the first cut-off entry is named and the rest are counted: three of them give the first
    // path "und 2 weitere". The check for empty also protects front() and the subtraction of 1.
    if (!Summary.CutOff.empty()) {
        const QString first = QStringLiteral("„%1“").arg(PathText(Reader, Summary.CutOff.front()));
        const std::size_t more = Summary.CutOff.size() - 1;
        text += more == 0 ? QStringLiteral(", %1 unvollständig und entfernt").arg(first)
                          : QStringLiteral(", %1 und %2 weitere unvollständig und entfernt")
                                .arg(first, GroupedNumber(more));
    }
    return text;
}

QString RunProblemsText(const TSprReader& Reader, const std::vector<TRunProblem>& Problems) {
    QStringList paragraphs;
    // One pass over the list per kind, in the order the paragraphs take; within a paragraph the
    // entries stay in the order they were told.
    for (const TRunProblemKind kind : {TRunProblemKind::Skipped, TRunProblemKind::Kept,
                                       TRunProblemKind::UnknownMethod, TRunProblemKind::Damaged}) {
        QStringList lines;
        std::size_t count = 0;
        for (const TRunProblem& problem : Problems) {
            // The order of the tests matters: count rises only for this kind, and goes on rising
            // past the limit. Seven skipped entries thus give five lines, a heading with 7 and "…
            // und 2 weitere."
            if (problem.Kind != kind || ++count > NamedProblems)
                continue;
            QString line = PathText(Reader, problem.Index);
            if (!problem.Reason.empty())
                line += QStringLiteral(": ") + QString::fromStdString(problem.Reason);
            lines << line;
        }
        if (count == 0)
            continue;
        // The heading goes in last, since its number is known only after the whole list has been
        // seen.
        lines.prepend(Heading(kind, count));
        if (count > NamedProblems)
            lines << QStringLiteral("… und %1 weitere.").arg(GroupedNumber(count - NamedProblems));
        paragraphs << lines.join(QLatin1Char('\n'));
    }
    return paragraphs.join(QStringLiteral("\n\n"));
}
