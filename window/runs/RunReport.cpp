#include "ExtractRun.h"

#include "EntryNames.h"
#include "ProgressLabel.h"
#include "RunPanel.h"
#include "SizeTexts.h"

#include <QDir>

namespace {

// An entry that takes long enough to write for its name to be read.
constexpr std::uint32_t LargeEntrySize = 256 * 1024;
// Entries named per kind in the message after a run.
constexpr std::size_t NamedProblems = 5;
// Characters of a path in that message.
constexpr qsizetype ShownPathLength = 80;

QString Files(int Count) {
    return Count == 1 ? QStringLiteral("1 Datei")
                      : GroupedNumber(Count) + QStringLiteral(" Dateien");
}

// The start and the end of a long path, which say most about it.
QString Shortened(const QString& Path) {
    if (Path.size() <= ShownPathLength)
        return Path;
    const qsizetype head = ShownPathLength / 3;
    const qsizetype tail = ShownPathLength - head - 1;
    return Path.left(head) + QChar(0x2026) + Path.right(tail);
}

} // namespace

TRunReport::TRunReport(TSprReader& Reader, TNotice Notice)
    : FReader(Reader), FNotice(std::move(Notice)) {}

TSprRunEvents TRunReport::Events() {
    TSprRunEvents events;
    events.OnNotice = [this](int, const std::string& Message) {
        if (FNotice)
            FNotice(Message);
    };
    events.OnSkip = [this](int Index, TSprSkipReason Reason) {
        FProblems.push_back({Index, true, SkipReasonText(Reason)});
    };
    events.OnDamage = [this](int Index, const TSprEntryCheck& Check) { Add(Index, Check); };
    return events;
}

void TRunReport::Add(int Index, const TSprEntryCheck& Check) {
    if (!Check.Damaged())
        return;
    ++FDamaged;
    if (Check.Damage != TSprDamage::UnknownMethod)
        FProblems.push_back({Index, false, Check.Reason});
}

TExtractRun::TExtractRun(TSprReader& Reader, TRunPanel& Panel, TNotice Notice)
    : TRunReport(Reader, std::move(Notice)), FPanel(Panel) {}

TSprExtractSummary
TExtractRun::Run(int Total,
                 const std::function<TSprExtractSummary(const TSprRunEvents&)>& Extract) {
    FPanel.Start(Total);
    TSprRunEvents events = Events();
    events.OnProgress = [this](TSprReader*, int Index, const TArchivePath& FileName) {
        return Progress(Index, FileName);
    };
    // The error that ends a run does not leave the panel standing.
    struct THiding {
        TRunPanel& Panel;
        ~THiding() { Panel.Finish(); }
    } hiding{FPanel};
    return Extract(events);
}

bool TExtractRun::Progress(int Index, const TArchivePath& FileName) {
    // Most names of a fast run are never drawn (no screen shows them all);
    // a large entry's name stays up while it is written.
    return FPanel.Step(QString::fromStdString(FileName.Utf8()),
                       FReader.GetFileSize(Index) >= LargeEntrySize);
}

QString RunSummaryText(const TSprExtractSummary& Summary, const QString& Folder) {
    QString text = Summary.Cancelled
                       ? QStringLiteral("Abgebrochen: %1 von %2 entpackt")
                             .arg(GroupedNumber(Summary.Written), Files(Summary.Total))
                       : QStringLiteral("%1 (%2) nach %3 entpackt")
                             .arg(Files(Summary.Written), ReadableSize(Summary.Bytes),
                                  QDir::toNativeSeparators(Folder));
    if (Summary.Skipped > 0)
        text += QStringLiteral(", %1 übersprungen").arg(GroupedNumber(Summary.Skipped));
    if (Summary.Damaged > 0)
        text += QStringLiteral(", %1 beschädigt").arg(GroupedNumber(Summary.Damaged));
    return text;
}

QString RunProblemsText(const TSprReader& Reader, const std::vector<TRunProblem>& Problems) {
    QStringList paragraphs;
    for (const bool skipped : {true, false}) {
        QStringList lines;
        std::size_t count = 0;
        for (const TRunProblem& problem : Problems) {
            if (problem.Skipped != skipped)
                continue;
            if (++count <= NamedProblems)
                lines << Shortened(
                             QString::fromStdString(Reader.DisplayPath(problem.Index).Utf8())) +
                             QStringLiteral(": ") + QString::fromStdString(problem.Reason);
        }
        if (count == 0)
            continue;
        const QString number = GroupedNumber(count);
        if (skipped)
            lines.prepend(count == 1 ? QStringLiteral("1 Eintrag wurde nicht entpackt:")
                                     : number + QStringLiteral(" Einträge wurden nicht entpackt:"));
        else
            lines.prepend(
                count == 1
                    ? QStringLiteral("1 Eintrag wurde entpackt, ist aber beschädigt:")
                    : number + QStringLiteral(" Einträge wurden entpackt, sind aber beschädigt:"));
        if (count > NamedProblems)
            lines << QStringLiteral("… und %1 weitere.").arg(GroupedNumber(count - NamedProblems));
        paragraphs << lines.join(QLatin1Char('\n'));
    }
    return paragraphs.join(QStringLiteral("\n\n"));
}
