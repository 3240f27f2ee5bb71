/*
 * Shows how far a run has come and lets it be stopped, all on the thread that does the work. Start
 * resets the counters, the clock and the samples; after that the run's calls carry the entries
 * begun and the bytes done, and Show turns them into bar and figures. Messages are handled only
 * inside Pass, so a cancel can be noticed only there; it sets a flag that the run learns of
 * through the return values. Finish merely hides the panel, so the flag outlives the run until the
 * next Start.
 */
#include "RunPanel.h"

#include "ProgressLabel.h"
#include "SizeTexts.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <cmath>

namespace {

constexpr int PanelWidth = 341;
constexpr int PanelHeight = 105;
// The figures change a few times a second: more often they could not be read.
constexpr qint64 FiguresInterval = 250;
// The rate is that of the last few seconds, so that it follows a run whose
// entries change from small to large; it is known once this much has gone by.
constexpr qint64 RateSpan = 3000;
constexpr qint64 RateKnown = 1000;

} // namespace

TRunPanel::TRunPanel(QWidget* Parent) : QFrame(Parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
    setGeometry(240, 184, PanelWidth, PanelHeight);
    hide();
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setGeometry(24, 44, PanelWidth - 48, 16);
    pbProgress->setRange(0, 100);
    pbProgress->setValue(0);
    pbProgress->setTextVisible(false);
    lbExtract = new TProgressLabel(this);
    lbExtract->setObjectName(QStringLiteral("lbExtract"));
    lbExtract->setGeometry(16, 8, PanelWidth - 32, 13);
    lbBytes = new TProgressLabel(this);
    lbBytes->setObjectName(QStringLiteral("lbBytes"));
    lbBytes->setGeometry(16, 24, PanelWidth - 32, 13);
    btCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setGeometry((PanelWidth - 75) / 2, 70, 75, 25);
    // Esc, wherever the focus is in the window, while the panel is shown.
    FEscape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    FEscape->setContext(Qt::WindowShortcut);
    connect(FEscape, &QShortcut::activated, this, &TRunPanel::Cancel);
}

bool TRunPanel::Start(int Entries, std::uint64_t Bytes) {
    FCancelled = false;
    FEntries = Entries;
    FEntriesShown = 0;
    FBytes = Bytes;
    FSamples.clear();
    // -1 stands for no figures written yet, which lets the Show(0) below fill the label at once
    // instead of waiting out the interval.
    FFiguresShown = -1;
    FStarted.start();
    lbExtract->SetCaption(QString());
    pbProgress->setRange(0, Steps);
    pbProgress->setValue(0);
    resize(PanelWidth, PanelHeight);
    // Placed once per run: resizing the window meanwhile does not move it.
    move(RunPanelPlace(window()->frameGeometry().size(), size()));
    Show(0);
    show();
    return Pass();
}

bool TRunPanel::ShowEntry(const QString& Caption, bool Now) {
    ++FEntriesShown;
    lbExtract->SetCaption(Caption);
    if (!Now)
        return FCancelled;
    lbExtract->ShowNow();
    return Pass();
}

// Still counts the entry, because in a run of empty files the bar moves by this number. No pass
// runs here, so the answer is the flag as the last pass left it.
bool TRunPanel::CountEntry() {
    ++FEntriesShown;
    return FCancelled;
}

bool TRunPanel::Tick(std::uint64_t Done) {
    Show(Done);
    return Pass();
}

// Resetting the mark gets the final figures past the interval check; the samples stay, so the rate
// can still be shown.
void TRunPanel::ShowDone(std::uint64_t Done) {
    FFiguresShown = -1;
    Show(Done);
}

void TRunPanel::Finish() {
    hide();
}

bool TRunPanel::Pass() {
    // The flag is read after the events, since Cancel may be called while they are handled.
    QCoreApplication::processEvents();
    return FCancelled;
}

void TRunPanel::Show(std::uint64_t Done) {
    // A run without content (empty files only) moves by its entries.
    const double share = FBytes > 0     ? double(std::min(Done, FBytes)) / double(FBytes)
                         : FEntries > 0 ? double(FEntriesShown) / FEntries
                                        : 0.0;
    // The cast rounds down: a share of 0.9999 gives 999, so the bar is full only once the share
    // reaches 1.
    pbProgress->setValue(int(share * Steps));

    const qint64 now = FStarted.elapsed();
    FSamples.emplace_back(now, Done);
    // Drops the front while its successor is old enough to span the time. With samples at 0, 900
    // and 1100 ms and now at 4000, the front becomes 900, as 1100 is only 2900 ms old.
    while (FSamples.size() > 2 && now - FSamples[1].first >= RateSpan)
        FSamples.pop_front();
    if (FFiguresShown >= 0 && now - FFiguresShown < FiguresInterval)
        return;
    FFiguresShown = now;
    std::optional<double> rate;
    const auto& [since, doneThen] = FSamples.front();
    // The first sample is its own front, so now > since keeps the divisor above zero. Done >
    // doneThen keeps the unsigned difference from wrapping and leaves the rate out when nothing
    // moved.
    if (now >= RateKnown && now > since && Done > doneThen)
        rate = double(Done - doneThen) * 1000.0 / double(now - since);
    lbBytes->SetCaption(RunFiguresText(Done, FBytes, rate));
}

QPoint RunPanelPlace(QSize Outer, QSize Panel) {
    return {(Outer.width() - Panel.width()) / 2, (Outer.height() - Panel.height()) / 2};
}

QString RunFiguresText(std::uint64_t Done, std::uint64_t Total,
                       std::optional<double> BytesPerSecond) {
    QString text =
        QStringLiteral("%1 von %2").arg(ReadableSize(std::min(Done, Total)), ReadableSize(Total));
    if (!BytesPerSecond || *BytesPerSecond <= 0)
        return text;
    text += QStringLiteral(" – %1/s").arg(ReadableSize(std::uint64_t(*BytesPerSecond)));
    // Also guards the unsigned subtraction, which would wrap if more were done than the total.
    if (Done < Total)
        text +=
            QStringLiteral(" – noch etwa ") + TimeLeftText(double(Total - Done) / *BytesPerSecond);
    return text;
}

// Each step rounds up: 0.2 gives "1 s", 59.2 becomes 60 and so "1 min", 61 gives "2 min", and 7750
// gives 130 minutes, "2 h 10 min".
QString TimeLeftText(double Seconds) {
    const auto whole = std::uint64_t(std::ceil(std::max(Seconds, 1.0)));
    if (whole < 60)
        return QStringLiteral("%1 s").arg(whole);
    const std::uint64_t minutes = (whole + 59) / 60;
    if (minutes < 60)
        return QStringLiteral("%1 min").arg(minutes);
    return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60);
}
