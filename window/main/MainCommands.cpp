// The main window's commands on the loaded archive: extracting a file, every
// file, the selection or a folder; the preview, the properties, the check of
// every entry, and the rows dragged out of the list.
#include "ArchiveCheck.h"
#include "CheckResultDialog.h"
#include "Dialogs.h"
#include "DragOut.h"
#include "ExtractRun.h"
#include "FileListModel.h"
#include "FolderDialog.h"
#include "Main.h"
#include "MessageBoxes.h"
#include "PassScope.h"
#include "PreviewContent.h"
#include "PreviewDialog.h"
#include "ProgressLabel.h"
#include "PropertiesDialog.h"
#include "PropertyValues.h"
#include "RunPanel.h"
#include "SprReader.h"
#include "StatusBar.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QProgressBar>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace {

const QString NoArchiveText = QStringLiteral("Bitte zuerst eine Archivdatei öffnen.");

// Shows a window beside the main one, or brings it to the front again.
void BringUp(QWidget* Window) {
    Window->show();
    Window->raise();
    Window->activateWindow();
}

// An entry that takes long enough to check for its name to be read.
constexpr std::uint32_t LargeEntrySize = 256 * 1024;

} // namespace

// The commands on the archive refuse while none is loaded.
bool TfrmMain::ArchiveAtHand() const {
    if (FArchiveLoaded)
        return true;
    ShowMessage(NoArchiveText);
    return false;
}

std::optional<QString> TfrmMain::AskFolder() {
    if (!PBFolderDialog1->Execute() || PBFolderDialog1->Folder().isEmpty())
        return std::nullopt;
    return PBFolderDialog1->Folder();
}

std::int32_t TfrmMain::SelectedFile() const {
    const QModelIndex current = lvFiles->currentIndex();
    if (lvFiles->selectionModel()->isRowSelected(current.row()) &&
        FFiles->EntryAt(current.row()) >= 0)
        return FFiles->EntryAt(current.row());
    for (const QModelIndex& row : lvFiles->selectionModel()->selectedRows())
        if (FFiles->EntryAt(row.row()) >= 0)
            return FFiles->EntryAt(row.row());
    return -1;
}

std::vector<std::int32_t> TfrmMain::SelectedEntries() const {
    std::vector<int> rows;
    for (const QModelIndex& row : lvFiles->selectionModel()->selectedRows())
        rows.push_back(row.row());
    return EntriesOf(rows);
}

std::vector<std::int32_t> TfrmMain::EntriesOf(const std::vector<int>& Rows) const {
    std::vector<std::int32_t> entries;
    for (const int row : Rows) {
        if (const TDirNode* folder = FFiles->FolderAt(row)) {
            const std::vector<std::int32_t> below = folder->SubtreeEntries();
            entries.insert(entries.end(), below.begin(), below.end());
        } else if (const std::int32_t entry = FFiles->EntryAt(row); entry >= 0) {
            entries.push_back(entry);
        }
    }
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    return entries;
}

void TfrmMain::ExtractSelectedFile() {
    if (!ArchiveAtHand())
        return;
    const std::int32_t index = SelectedFile();
    if (index < 0)
        return;
    SaveDialog1->SetFileName(QString::fromStdString(FReader->Entry(index).NameText));
    if (!SaveDialog1->Execute())
        return;
    const QString fileName = SaveDialog1->FileName();
    StatusBar1->SetSimpleText(QStringLiteral("Extracting ") + Decoded(FReader->DisplayPath(index)) +
                              QStringLiteral("..."));
    // Shown now: no message-loop pass runs until the file is written.
    StatusBar1->repaint();
    TRunReport report(*FReader);
    try {
        const TSprEntryCheck damage =
            FReader->ExtractFile(index, TDiskName(fileName.toStdString()));
        // An unknown packing method is told in the plain message box.
        if (damage.Damage == TSprDamage::UnknownMethod)
            ShowMessage(QString::fromStdString(damage.Reason));
        report.Add(index, damage);
    } catch (...) {
        // The error ends the command, but the status line need not go on
        // claiming that it extracts.
        ShowFileCount();
        throw;
    }
    ShowFileCount();
    TSprExtractSummary summary;
    summary.Total = summary.Written = 1;
    summary.Bytes = std::uint64_t(QFileInfo(fileName).size());
    summary.Damaged = report.Damaged();
    StatusBar1->ShowNotice(RunSummaryText(summary, QFileInfo(fileName).absolutePath()));
    if (const QString problems = RunProblemsText(*FReader, report.Problems()); !problems.isEmpty())
        ShowMessage(problems);
}

void TfrmMain::ExtractAllFiles() {
    if (!ArchiveAtHand())
        return;
    const std::optional<QString> folder = AskFolder();
    if (!folder)
        return;
    RunExtraction(FReader->FileCount(), *folder, [&](const TSprRunEvents& Events) {
        TSprExtractOptions options;
        options.Events = Events;
        return FReader->ExtractAll(TDiskName(folder->toStdString()), options);
    });
}

void TfrmMain::ExtractSelection() {
    if (!ArchiveAtHand())
        return;
    const std::vector<std::int32_t> entries = SelectedEntries();
    if (entries.empty())
        return;
    const std::optional<QString> folder = AskFolder();
    if (!folder)
        return;
    // Below the folder shown; a filter's result keeps the whole paths.
    TSprExtractOptions options;
    if (const TDirNode* shown = FFiles->Folder())
        options.StripPrefix = shown->ArchivePath();
    const std::vector<int> indices(entries.begin(), entries.end());
    RunExtraction(int(indices.size()), *folder, [&](const TSprRunEvents& Events) {
        options.Events = Events;
        return FReader->ExtractEntries(indices, TDiskName(folder->toStdString()), options);
    });
}

void TfrmMain::ExtractFolder(TDirNode* Node) {
    if (!ArchiveAtHand())
        return;
    if (Node == nullptr)
        return;
    const std::optional<QString> folder = AskFolder();
    if (!folder)
        return;
    // The folder itself lands in the chosen one, with everything below it.
    TSprExtractOptions options;
    if (const auto* parent = static_cast<const TDirNode*>(Node->parent()))
        options.StripPrefix = parent->ArchivePath();
    const std::vector<std::int32_t> entries = Node->SubtreeEntries();
    const std::vector<int> indices(entries.begin(), entries.end());
    RunExtraction(int(indices.size()), *folder, [&](const TSprRunEvents& Events) {
        options.Events = Events;
        return FReader->ExtractEntries(indices, TDiskName(folder->toStdString()), options);
    });
}

void TfrmMain::RunExtraction(
    int Total, const QString& Folder,
    const std::function<TSprExtractSummary(const TSprRunEvents&)>& Extract) {
    TPassScope passes(*this, TPasses::Extract);
    // An unknown packing method is told in the plain message box, and the
    // extraction goes on. The panel behind the box names the entry.
    TExtractRun run(*FReader, *pnExtract, [this](const std::string& Message) {
        lbExtract->ShowNow();
        ShowMessage(QString::fromStdString(Message));
    });
    StatusBar1->SetSimpleText(
        QStringLiteral("Entpacken nach %1 ...").arg(QDir::toNativeSeparators(Folder)));
    TSprExtractSummary summary;
    try {
        summary = run.Run(Total, Extract);
    } catch (...) {
        // The error ends the run; the window is not left half-way.
        ShowFileCount();
        throw;
    }
    ShowFileCount();
    StatusBar1->ShowNotice(RunSummaryText(summary, Folder));
    // Still inside the run's scope, so that a close asked for meanwhile
    // waits for the box as well.
    if (const QString problems = RunProblemsText(*FReader, run.Problems()); !problems.isEmpty())
        ShowMessage(problems);
}

void TfrmMain::Vorschau1Click() {
    if (!ArchiveAtHand())
        return;
    const std::int32_t entry = SelectedFile();
    if (entry < 0)
        return;
    ShowPreview(entry);
    BringUp(frmPreview);
}

void TfrmMain::ShowPreview(std::int32_t Entry) {
    const TSprEntry entry = FReader->Entry(Entry);
    frmPreview->ShowContent(QString::fromStdString(entry.NameText),
                            QString::fromStdString(entry.Text), ReadPreview(*FReader, Entry));
}

void TfrmMain::Eigenschaften1Click() {
    if (!ArchiveAtHand())
        return;
    const std::int32_t entry = SelectedFile();
    frmProperties->ShowProperties(ArchiveProperties(*FReader),
                                  entry >= 0 ? EntryProperties(*FReader, entry) : TProperties());
    BringUp(frmProperties);
}

void TfrmMain::TestArchive() {
    if (!ArchiveAtHand())
        return;
    TPassScope passes(*this, TPasses::Check);
    StatusBar1->SetSimpleText(QStringLiteral("Archiv wird geprüft ..."));
    pnExtract->Start(FReader->FileCount());
    TCheckResult result;
    QElapsedTimer sincePass;
    try {
        result = CheckArchive(*FReader, [&](int Index) {
            // A pass costs more than checking a small entry: one a frame
            // keeps the panel and "Abbrechen" as responsive as one per
            // entry would. A large entry's name is up while it is checked.
            const bool large = FReader->GetFileSize(Index) >= LargeEntrySize;
            if (!large && sincePass.isValid() && sincePass.elapsed() < PassInterval)
                return pnExtract->Cancelled();
            sincePass.start();
            return pnExtract->StepTo(Index + 1, Decoded(FReader->DisplayPath(Index)), large);
        });
    } catch (...) {
        pnExtract->Finish();
        ShowFileCount();
        throw;
    }
    pbProgress->setValue(result.Checked);
    pnExtract->Finish();
    ShowFileCount();
    const QString summary = CheckSummaryText(result);
    StatusBar1->ShowNotice(summary);
    // Still inside the check's scope, so that a close asked for meanwhile
    // waits for the box as well.
    if (result.Clean()) {
        ShowMessage(summary);
        return;
    }
    frmCheckResult->ShowResult(QString::fromStdString(FReader->FileName().Utf8()),
                               std::move(result));
    BringUp(frmCheckResult);
}

QMimeData* TfrmMain::DragRows(const std::vector<int>& Rows) {
    if (!FArchiveLoaded || FPasses != TPasses::None)
        return nullptr;
    // Files and sub-folders of the folder shown land as themselves; the
    // files a filter found, each from a folder of its own, side by side.
    const std::vector<std::int32_t> entries = EntriesOf(Rows);
    std::vector<TDragOut::TSet> sets;
    if (const TDirNode* shown = FFiles->Folder())
        sets.push_back({shown->ArchivePath(), {entries.begin(), entries.end()}});
    else
        for (const std::int32_t entry : entries)
            sets.push_back({FReader->GetDirPath(FReader->EntryDir(entry)), {entry}});
    // Called from Qt's drag code, which must not be left by an exception;
    // a box up before the drag has even started would end it, so whatever
    // is to be told waits until the drag is over.
    QString told;
    bool error = false;
    std::unique_ptr<QMimeData> data;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        data = FDragOut->Prepare(*FReader, sets);
        told = RunProblemsText(*FReader, FDragOut->Problems());
    } catch (const std::exception& Error) {
        told = QString::fromUtf8(Error.what());
        error = true;
    }
    QGuiApplication::restoreOverrideCursor();
    if (!told.isEmpty()) {
        const auto tell = [told, error] { error ? ShowError(told) : ShowMessage(told); };
        if (data)
            connect(data.get(), &QObject::destroyed, this,
                    [this, tell] { QTimer::singleShot(0, this, tell); });
        else
            QTimer::singleShot(0, this, tell);
    }
    return data.release();
}
