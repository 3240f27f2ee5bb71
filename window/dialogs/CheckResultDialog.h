// The result of "Archiv prüfen" when something was found: one line on the
// whole, what is wrong with the archive itself, and the damaged entries with
// the reason each. Esc closes it.
#pragma once

#include "ArchiveCheck.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QTreeView;

class TfrmCheckResult : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmCheckResult(QWidget* Parent);

    // Archive: the archive's file name, for the title.
    void ShowResult(const QString& Archive, TCheckResult Result);

    QLabel* lbSummary;
    QLabel* lbArchiveDamage;
    // Two columns, "Datei" and "Fehler".
    QTreeView* lvDamaged;
    QDialogButtonBox* btClose;

  private:
    class TFindings;
    TFindings* FFindings;
};
