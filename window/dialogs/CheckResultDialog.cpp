/*
 * Shows the outcome of an archive check in a dialog built once and filled by ShowResult. The
 * constructor lays out two labels, a table and a close button; ShowResult then sets the texts,
 * hides the parts that have nothing to show and hands the damaged entries to the table's model.
 * The model owns that list, and the view asks it for the text of single cells.
 */
#include "CheckResultDialog.h"

#include "EntryNames.h"

#include <QAbstractTableModel>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

// The damaged entries as a table: a model rather than an item per entry,
// since a badly damaged archive may name hundreds of thousands.
class TfrmCheckResult::TFindings : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetFindings(std::vector<TCheckFinding> Findings) {
        // The swap stands between the reset calls so that the view drops its old indexes and reads
        // the row count anew.
        beginResetModel();
        FFindings = std::move(Findings);
        endResetModel();
    }
    int rowCount(const QModelIndex& Parent) const override {
        // A valid parent is a row of this flat table and has no children; otherwise the tree view
        // would find the whole list again below each row.
        return Parent.isValid() ? 0 : int(FFindings.size());
    }
    int columnCount(const QModelIndex& Parent) const override { return Parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& Index, int Role) const override {
        // The tooltip repeats the cell's text, so a path or reason cut off by the column can still
        // be read.
        if (Role != Qt::DisplayRole && Role != Qt::ToolTipRole)
            return {};
        const TCheckFinding& finding = FFindings[std::size_t(Index.row())];
        return Index.column() == 0 ? Decoded(finding.Path) : QString::fromStdString(finding.Reason);
    }
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override {
        if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole)
            return {};
        return Section == 0 ? QStringLiteral("Datei") : QStringLiteral("Fehler");
    }

  private:
    std::vector<TCheckFinding> FFindings;
};

TfrmCheckResult::TfrmCheckResult(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("frmCheckResult"));
    lbSummary = new QLabel(this);
    lbSummary->setObjectName(QStringLiteral("lbSummary"));
    lbSummary->setTextFormat(Qt::PlainText);
    lbSummary->setWordWrap(true);
    lbArchiveDamage = new QLabel(this);
    lbArchiveDamage->setObjectName(QStringLiteral("lbArchiveDamage"));
    lbArchiveDamage->setTextFormat(Qt::PlainText);
    lbArchiveDamage->setWordWrap(true);
    lbArchiveDamage->setTextInteractionFlags(Qt::TextSelectableByMouse);

    FFindings = new TFindings(this);
    lvDamaged = new QTreeView(this);
    lvDamaged->setObjectName(QStringLiteral("lvDamaged"));
    lvDamaged->setModel(FFindings);
    lvDamaged->setRootIsDecorated(false);
    // With equal heights the view need not measure each row, which counts with very long lists.
    lvDamaged->setUniformRowHeights(true);
    lvDamaged->setAllColumnsShowFocus(true);
    lvDamaged->header()->resizeSection(0, 300);
    lvDamaged->header()->setStretchLastSection(true);

    btClose = new QDialogButtonBox(QDialogButtonBox::Close, this);
    btClose->setObjectName(QStringLiteral("btClose"));
    // Close has the reject role, so the box reports it as rejected, and the button ends the dialog
    // as Esc does.
    connect(btClose, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbSummary);
    layout->addWidget(lbArchiveDamage);
    layout->addWidget(lvDamaged, 1);
    layout->addWidget(btClose);
    resize(640, 400);
}

void TfrmCheckResult::ShowResult(const QString& Archive, TCheckResult Result) {
    setWindowTitle(QStringLiteral("Archiv prüfen – %1").arg(QFileInfo(Archive).fileName()));
    lbSummary->setText(CheckSummaryText(Result));
    QStringList archiveDamage;
    for (const std::string& found : Result.ArchiveDamage)
        archiveDamage << QStringLiteral("– ") + QString::fromStdString(found);
    lbArchiveDamage->setText(QStringLiteral("Beim Öffnen gefunden:\n") +
                             archiveDamage.join(QLatin1Char('\n')));
    lbArchiveDamage->setVisible(!archiveDamage.isEmpty());
    lvDamaged->setVisible(!Result.Damaged.empty());
    // Moved out last: the summary and the visibility above still read Result.
    FFindings->SetFindings(std::move(Result.Damaged));
}
