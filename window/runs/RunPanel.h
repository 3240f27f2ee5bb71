// The progress panel of a run over many entries: the entry at hand, the bytes
// done of the run's total with the rate and the time left, a bar that moves
// with the bytes, and "Abbrechen" (Esc as well). Hidden at rest; it lies over
// the tree and the list while a run goes on.
#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <QSize>
#include <QString>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

class QProgressBar;
class QPushButton;
class QShortcut;
class TProgressLabel;

class TRunPanel : public QFrame {
    Q_OBJECT
  public:
    explicit TRunPanel(QWidget* Parent);

    TProgressLabel* lbExtract;
    TProgressLabel* lbBytes;
    QProgressBar* pbProgress;
    QPushButton* btCancel;

    // The bar's range: fine enough for any bar on a screen.
    static constexpr int Steps = 1000;

    // Shows the panel for a run over Entries entries that hold Bytes content
    // bytes, centred on the outer size of the window it lies in (frame,
    // caption and menu bar included), clears the cancel request and runs one
    // message-loop pass, so that the panel is up before the first entry.
    // True when the run is to stop before it begins.
    bool Start(int Entries, std::uint64_t Bytes);
    // The entry at hand: drawn at the next pass, or when Now (an entry that
    // takes long) with a pass at once. True when the run is to stop.
    bool ShowEntry(const QString& Caption, bool Now);
    // An entry begun whose name is not shown. True when the run is to stop.
    bool CountEntry();
    // The bytes done so far, told at least every 50 ms while the run works:
    // the bar and the figures follow, and a message-loop pass runs, in which
    // "Abbrechen", Esc and a close of the window are seen. True when the run
    // is to stop.
    bool Tick(std::uint64_t Done);
    // The bytes done at the end, without a pass.
    void ShowDone(std::uint64_t Done);
    void Finish();

    // "Abbrechen" was clicked (or Esc pressed) since the current (or last)
    // run started.
    bool Cancelled() const { return FCancelled; }
    void Cancel() { FCancelled = true; }

  private:
    bool Pass();
    // The bar and, a few times a second, the figures.
    void Show(std::uint64_t Done);

    QShortcut* FEscape;
    bool FCancelled = false;
    int FEntries = 0;
    int FEntriesShown = 0;
    std::uint64_t FBytes = 0;
    QElapsedTimer FStarted;
    qint64 FFiguresShown = -1;
    // Bytes done at moments of the last few seconds, oldest first, for the
    // rate.
    std::deque<std::pair<qint64, std::uint64_t>> FSamples;
};

// Where the panel goes: centred on the window's outer size but placed in
// client coordinates, so it sits a little right of and below the client
// area's centre. The division truncates toward zero: a panel one pixel wider
// than the window starts at 0.
QPoint RunPanelPlace(QSize Outer, QSize Panel);

// The panel's figures: "1,2 GiB von 3,0 GiB", then, once they are known, the
// rate in bytes a second and the time left: "… – 245,3 MiB/s – noch etwa 8 s".
QString RunFiguresText(std::uint64_t Done, std::uint64_t Total,
                       std::optional<double> BytesPerSecond);
// A time left, rounded up and coarser the longer it is: "5 s", "3 min",
// "2 h 10 min".
QString TimeLeftText(double Seconds);
