// The main window's commands on the loaded archive: extracting a file, every
// file, the selection or a folder; the preview, the properties, the check of
// every entry, and the rows dragged out of the list.
#include "ArchiveCheck.h"
#include "CheckResultDialog.h"
#include "Dialogs.h"
#include "DragOut.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "FolderDialog.h"
#include "Main.h"
#include "MessageBoxes.h"
#include "PanelRun.h"
#include "PassScope.h"
#include "PreviewContent.h"
#include "PreviewDialog.h"
#include "ProgressLabel.h"
#include "PropertiesDialog.h"
#include "PropertyValues.h"
#include "ReplaceQuestion.h"
#include "RunPanel.h"
#include "SprReader.h"
#include "StatusBar.h"
#include "UiPrompts.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QProgressBar>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <numeric>

namespace {

const QString NoArchiveText = QStringLiteral("Bitte zuerst eine Archivdatei öffnen.");

// Shows a window beside the main one, or brings it to the front again.
void BringUp(QWidget* Window) {
    Window->show();
    Window->raise();
    Window->activateWindow();
}

// Every entry of Reader, in order.
std::vector<int> AllEntries(const TSprReader& Reader) {
    std::vector<int> entries(std::size_t(Reader.FileCount()));
    std::iota(entries.begin(), entries.end(), 0);
    return entries;
}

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
    const QString folder = PBFolderDialog1->Folder();
    if (QFileInfo(folder).isDir())
        return folder;
    const QString create = QStringLiteral("Ordner anlegen");
    if (UiPrompts().Ask(QStringLiteral("Den Ordner „%1“ gibt es noch nicht. Ordner anlegen?")
                            .arg(QDir::toNativeSeparators(folder)),
                        {create, QStringLiteral("Abbrechen")}) != create)
        return std::nullopt;
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        throw std::runtime_error(QStringLiteral("Der Ordner „%1“ kann nicht angelegt werden")
                                     .arg(QDir::toNativeSeparators(folder))
                                     .toStdString());
    return folder;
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
    TRunReport report;
    try {
        const TSprEntryCheck damage =
            FReader->ExtractFile(index, TDiskName(fileName.toStdString()));
        // The file's one message: an unknown packing method in the reader's
        // own words, while the status line names the file.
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
    StatusBar1->ShowNotice(
        RunSummaryText(*FReader, summary, report.Counts(), QFileInfo(fileName).absolutePath()));
    // Other damage as after a run.
    if (report.Counts().UnknownMethod == 0)
        if (const QString problems = RunProblemsText(*FReader, report.Problems());
            !problems.isEmpty())
            ShowMessage(problems);
}

void TfrmMain::ExtractAllFiles() {
    if (!ArchiveAtHand())
        return;
    const std::optional<QString> folder = AskFolder();
    if (!folder)
        return;
    TSprExtractOptions options;
    options.EmptyFolders = true;
    RunExtraction(AllEntries(*FReader), *folder, options, [&](const TSprExtractOptions& Options) {
        return FReader->ExtractAll(TDiskName(folder->toStdString()), Options);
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
    RunEntries(entries, *folder, options);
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
    if (const TDirNode* parent = Node->Parent())
        options.StripPrefix = parent->ArchivePath();
    RunEntries(Node->SubtreeEntries(), *folder, options);
}

void TfrmMain::RunEntries(const std::vector<std::int32_t>& Entries, const QString& Folder,
                          const TSprExtractOptions& Options) {
    const std::vector<int> indices(Entries.begin(), Entries.end());
    RunExtraction(indices, Folder, Options, [&](const TSprExtractOptions& Run) {
        return FReader->ExtractEntries(indices, TDiskName(Folder.toStdString()), Run);
    });
}

void TfrmMain::RunExtraction(
    const std::vector<int>& Entries, const QString& Folder, const TSprExtractOptions& Options,
    const std::function<TSprExtractSummary(const TSprExtractOptions&)>& Extract) {
    TPassScope passes(*this, TPasses::Extract);
    TPanelRun run(*FReader, *pnExtract);
    StatusBar1->SetSimpleText(
        QStringLiteral("Entpacken nach %1 ...").arg(QDir::toNativeSeparators(Folder)));
    TSprExtractSummary summary;
    try {
        run.Run(Entries, [&](const TSprRunEvents& Events) {
            TSprExtractOptions options = Options;
            options.Workers = 0;
            options.Events = Events;
            // A file in the way is asked about, the panel naming its entry
            // (workers may have told later entries meanwhile).
            options.Existing = TSprExisting::Ask;
            options.Events.OnReplace = [this](int Index, const TDiskName& File) {
                lbExtract->SetCaption(QString::fromStdString(FReader->DisplayPath(Index).Text()));
                lbExtract->ShowNow();
                return AskReplace(*FReader, Index, File);
            };
            summary = Extract(options);
        });
    } catch (...) {
        // The error ends the run; the window is not left half-way.
        ShowFileCount();
        throw;
    }
    ShowFileCount();
    StatusBar1->ShowNotice(RunSummaryText(*FReader, summary, run.Counts(), Folder));
    // One message for the whole run, while its scope still keeps a close
    // waiting; none when the window is about to close.
    if (const QString problems = RunProblemsText(*FReader, run.Problems());
        !problems.isEmpty() && !FCloseRequested)
        ShowMessage(problems);
}

void TfrmMain::Vorschau1Click() {
    if (!ArchiveAtHand())
        return;
    const std::int32_t entry = SelectedFile();
    if (entry < 0)
        return;
    ShowPreview(entry);
    // Where it was while it stays open; beside the window when it opens.
    if (!frmPreview->isVisible())
        frmPreview->PlaceBeside(*this);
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
    TPanelRun run(*FReader, *pnExtract);
    TCheckResult result;
    try {
        run.Run(AllEntries(*FReader),
                [&](const TSprRunEvents& Events) { result = CheckArchive(*FReader, Events); });
    } catch (...) {
        ShowFileCount();
        throw;
    }
    ShowFileCount();
    const QString summary = CheckSummaryText(result);
    StatusBar1->ShowNotice(summary);
    // Still inside the check's scope, so that a close asked for meanwhile
    // waits for the result as well; none when the window is about to close.
    if (FCloseRequested)
        return;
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
    // Called from the drag's start, which must not be left by an exception;
    // a box up before the drag has even started would end it, so whatever
    // is to be told waits until the drag is over.
    QString told;
    bool error = false;
    std::unique_ptr<QMimeData> data;
    {
        TPassScope passes(*this, TPasses::Drag);
        TPanelRun run(*FReader, *pnExtract);
        try {
            run.Run(
                {entries.begin(), entries.end()},
                [&](const TSprRunEvents& Events) {
                    data = FDragOut->Prepare(*FReader, sets, Events);
                },
                true);
            told = RunProblemsText(*FReader, run.Problems());
        } catch (const std::exception& Error) {
            told = QString::fromUtf8(Error.what());
            error = true;
        }
    }
    if (FCloseRequested)
        data.reset();
    const auto tell = [this, told, error] {
        if (told.isEmpty() || FTerminating)
            return;
        error ? ShowError(told) : ShowMessage(told);
    };
    if (!data) {
        if (!FDragOut->DragFolder().isEmpty())
            FDragOut->Release(FDragOut->DragFolder(), false);
        QTimer::singleShot(0, this, tell);
        return nullptr;
    }
    // Once the drag is over, its folder goes unless its files were dropped,
    // and what could not be written is told.
    auto drag = std::make_shared<TDrag>();
    drag->Folder = FDragOut->DragFolder();
    FDrag = drag;
    connect(data.get(), &QObject::destroyed, this, [this, drag, tell] {
        FDragOut->Release(drag->Folder, drag->Dropped);
        if (FDrag == drag)
            FDrag.reset();
        QTimer::singleShot(0, this, tell);
    });
    return data.release();
}
