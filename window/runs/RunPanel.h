// The progress panel of a run over many entries: the entry at hand, a bar of
// one step per entry, and "Abbrechen". Hidden at rest; it lies over the tree
// and the list while a run goes on.
#pragma once

#include <QFrame>
#include <QSize>
#include <QString>

class QProgressBar;
class QPushButton;
class TProgressLabel;

class TRunPanel : public QFrame {
    Q_OBJECT
  public:
    explicit TRunPanel(QWidget* Parent);

    TProgressLabel* lbExtract;
    QProgressBar* pbProgress;
    QPushButton* btCancel;

    // Shows the panel for a run of Total steps, centred on the outer size of
    // the window it lies in (frame, caption and menu bar included), and
    // clears the cancel request.
    void Start(int Total);
    // Before each step: shows Caption (at once when ShowNow, for a step that
    // takes long), advances the bar and runs one message-loop pass, in which
    // a click on "Abbrechen" is seen. True when the run is to stop.
    bool Step(const QString& Caption, bool ShowNow);
    // The same for a run that reports only now and then: the bar goes to
    // Position steps done.
    bool StepTo(int Position, const QString& Caption, bool ShowNow);
    void Finish();

    // "Abbrechen" was clicked since the current (or last) run started.
    bool Cancelled() const { return FCancelled; }
    void Cancel() { FCancelled = true; }

  private:
    bool FCancelled = false;
};

// Where the panel goes: centred on the window's outer size but placed in
// client coordinates, so it sits a little right of and below the client
// area's centre. The division truncates toward zero: a panel one pixel wider
// than the window starts at 0.
QPoint RunPanelPlace(QSize Outer, QSize Panel);
