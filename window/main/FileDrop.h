// An archive dropped from a file manager onto the window is opened as "Öffnen"
// opens the file chosen in its dialog; while "Öffnen" is unavailable (a load
// or an extract-all runs), the window refuses the drop as well.
#pragma once

#include <QObject>
#include <QString>

class QDropEvent;
class TfrmMain;

class TFileDrop : public QObject {
  public:
    // Lives as long as the window.
    explicit TFileDrop(TfrmMain& Form);

  protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

  private:
    // Accepts Event as a copy or a link, never as a move: a file manager
    // removes the file it moved.
    bool Accept(QDropEvent& Event) const;

    TfrmMain& FForm;
};
