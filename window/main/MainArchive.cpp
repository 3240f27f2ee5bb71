// The archive in the main window: loading it into the tree, unloading it, the
// folder shown in the list and the filter over the whole archive.
#include "ArchiveTree.h"
#include "FileListModel.h"
#include "FilterBox.h"
#include "FilterSearch.h"
#include "Main.h"
#include "MenuItem.h"
#include "MessageBoxes.h"
#include "PassScope.h"
#include "PreviewDialog.h"
#include "PropertiesDialog.h"
#include "SizeTexts.h"
#include "SprReader.h"
#include "StatusBar.h"
#include "adpMRU.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <functional>
#include <future>

namespace {

// Opens the archive on a thread of its own, with passes of the message loop
// while it takes longer than a frame: reading and unscrambling a file table
// of hundreds of megabytes takes a second.
void OpenWhilePassing(TSprReader& Reader, const QString& FileName) {
    auto opening = std::async(std::launch::async, [&Reader, name = FileName.toStdString()] {
        Reader.OpenArchive(TDiskName(name));
    });
    while (opening.wait_for(std::chrono::milliseconds(PassInterval)) != std::future_status::ready)
        QCoreApplication::processEvents();
    opening.get();
}

// The text of the archive node: the file name without its folder.
QString ArchiveNodeText(const QString& FileName) {
    const qsizetype last =
        std::max({FileName.lastIndexOf(QLatin1Char('\\')), FileName.lastIndexOf(QLatin1Char(':')),
                  FileName.lastIndexOf(QLatin1Char('/'))});
    return FileName.mid(last + 1);
}

// Suspends a widget's drawing until it goes out of scope.
class TDrawingSuspended {
  public:
    explicit TDrawingSuspended(QWidget* Widget) : FWidget(Widget) {
        FWidget->setUpdatesEnabled(false);
    }
    ~TDrawingSuspended() { Resume(); }
    TDrawingSuspended(const TDrawingSuspended&) = delete;
    TDrawingSuspended& operator=(const TDrawingSuspended&) = delete;
    void Resume() { FWidget->setUpdatesEnabled(true); }

  private:
    QWidget* FWidget;
};

// Changes the rows of List by Change, keeping the current row and the
// selection on the folders and entries that are still shown.
void KeepingPlace(QTreeView* List, TFileListModel& Files, const std::function<void()>& Change) {
    QItemSelectionModel* selection = List->selectionModel();
    const QModelIndex current = selection->currentIndex();
    std::vector<TFileListModel::TRowItem> items;
    if (current.isValid())
        items.push_back(Files.ItemAt(current.row()));
    // By the ranges rather than by index: a filter may have found a million.
    for (const QItemSelectionRange& range : selection->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            items.push_back(Files.ItemAt(row));

    Change();

    std::vector<int> rows = Files.RowsOf(items);
    const int currentRow = current.isValid() ? rows.front() : -1;
    if (current.isValid())
        rows.erase(rows.begin());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QItemSelection chosen;
    const int lastColumn = Files.columnCount() - 1;
    for (std::size_t k = 0; k < rows.size();) {
        if (rows[k] < 0) {
            ++k;
            continue;
        }
        std::size_t end = k + 1;
        while (end < rows.size() && rows[end] == rows[end - 1] + 1)
            ++end;
        chosen.select(Files.index(rows[k], 0), Files.index(rows[end - 1], lastColumn));
        k = end;
    }
    if (currentRow >= 0) {
        const QModelIndex at = Files.index(currentRow, current.column());
        selection->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
        List->scrollTo(at);
    }
    selection->select(chosen, QItemSelectionModel::ClearAndSelect);
}

} // namespace

void TfrmMain::LoadArchive(const QString& FileName) {
    TPassScope passes(*this, TPasses::Load);
    // Opened beside the loaded archive, which stays when the file cannot be
    // opened (gone, no archive, unreadable); only then is it unloaded.
    const QString statusBefore = StatusBar1->SimpleText();
    StatusBar1->SetSimpleText(QStringLiteral("Archiv wird geladen..."));
    auto reader = std::make_unique<TSprReader>();
    try {
        OpenWhilePassing(*reader, FileName);
    } catch (...) {
        // Not "Archiv wird geladen..." on and on beside an empty list.
        StatusBar1->SetSimpleText(FArchiveLoaded ? statusBefore
                                                 : QStringLiteral("Kein Archiv geöffnet"));
        throw;
    }
    UnloadArchive();
    UseReader(std::move(reader));

    TDrawingSuspended treeSuspended(tvDirectories);
    TDirNode* archiveNode = tvDirectories->Nodes().SetArchiveNode(ArchiveNodeText(FileName));
    const int count = FReader->FileCount();
    const QString countText = QString::number(count);
    QElapsedTimer sincePass;
    int missing = 0;
    int depth = 0;
    {
        // The builder's indices of the nodes go before the tree is laid out.
        TArchiveTree tree(*FReader, tvDirectories->Nodes());
        for (int i = 0; i < count; ++i) {
            if (i % 100 == 0)
                StatusBar1->SetSimpleText(QStringLiteral("Archiv wird geladen... (%1/%2)")
                                              .arg(QString::number(i), countText));
            // A missing record names nothing real: no row with invented sizes.
            if (FReader->RecordMissing(i)) {
                ++missing;
                continue;
            }
            TDirNode* node = tree.NodeOf(i);
            const bool firstInFolder = node->EntryList() == nullptr;
            // A pass costs more than placing a hundred entries; one a frame, when
            // a folder shows up or a hundred entries were placed, keeps the window
            // responsive however the entries are spread over the folders.
            if ((firstInFolder || i % 100 == 0) &&
                (!sincePass.isValid() || sincePass.elapsed() >= PassInterval)) {
                sincePass.start();
                QCoreApplication::processEvents();
            }
            node->AddEntry(i);
        }
        // Folders that hold no files are part of the archive too.
        for (const std::uint32_t dir : FReader->EmptyFolders())
            tree.PlaceFolder(dir);
        depth = tree.Depth();
    }
    ExpandLoadedTree(tvDirectories, depth);
    treeSuspended.Resume();

    if (tvDirectories->isVisible() && tvDirectories->isEnabled())
        tvDirectories->setFocus();
    // The tree may have made the archive node current as soon as it was
    // added; the list then shows the folders placed by that time.
    const bool currentEarly = tvDirectories->CurrentNode() == archiveNode;
    tvDirectories->SetCurrentNode(archiveNode);
    if (currentEarly)
        tvDirectoriesChange(tvDirectories, archiveNode);
    ShowFileCount();
    // Kept in the system's own form, with "\" on Windows, which the menu
    // shows and other readers of the registry expect; Qt hands over "/".
    adpMRU1->AddItem(QDir::toNativeSeparators(FileName));
    FRecentAvailable = true;
    UpdateCommands();
    FArchiveLoaded = true;
    ShowArchiveDamage(FileName, missing);
}

void TfrmMain::ShowArchiveDamage(const QString& FileName, int Missing) {
    const std::vector<std::string>& damage = FReader->ArchiveDamage();
    if (damage.empty() && Missing == 0)
        return;
    QString text =
        QStringLiteral("Das Archiv „%1“ ist beschädigt:\n").arg(QDir::toNativeSeparators(FileName));
    for (const std::string& reason : damage)
        text += QStringLiteral("– ") + QString::fromStdString(reason) + QLatin1Char('\n');
    if (Missing == 1)
        text += QStringLiteral("– 1 Eintrag fehlt, er wird nicht angezeigt\n");
    else if (Missing > 1)
        text += QStringLiteral("– %1 Einträge fehlen, sie werden nicht angezeigt\n")
                    .arg(GroupedNumber(std::uint64_t(Missing)));
    text += QStringLiteral("Angezeigt wird, was sich davon lesen lässt.");
    ShowWarning(text);
}

// The list reads its rows from the reader, so it is emptied with the archive.
void TfrmMain::UnloadArchive() {
    FArchiveLoaded = false;
    // They show what belongs to the archive that goes.
    frmPreview->hide();
    frmProperties->hide();
    // The search reads the tables that are about to go.
    EndFilter();
    FFiles->Clear();
    lvFiles->setColumnHidden(TFileListModel::ColFolder, true);
    FReader->CloseArchive();
    TDrawingSuspended treeSuspended(tvDirectories);
    tvDirectories->Nodes().Clear();
}

void TfrmMain::ShowFileCount() {
    // The entries in the tree's lists: missing records have no row.
    StatusBar1->SetSimpleText(
        QStringLiteral("%1 Dateien").arg(tvDirectories->Nodes().EntryCount()));
}

void TfrmMain::tvDirectoriesChange(QObject*, TDirNode* Node) {
    // The tree reports no node while it is cleared; the list stays as it is.
    if (Node == nullptr)
        return;
    tvDirectories->Nodes().SetImageIndex(
        Node, tvDirectories->IsExpanded(Node) && Node->ChildCount() > 0 ? 0 : 1);
    // A folder chosen in the tree ends a filter.
    EndFilter();
    ShowFolder(Node);
}

void TfrmMain::ShowFolder(TDirNode* Node) {
    TDrawingSuspended listSuspended(lvFiles);
    lvFiles->setColumnHidden(TFileListModel::ColFolder, true);
    FFiles->ShowFolder(Node);
}

void TfrmMain::edFilterChange(const QString& Text) {
    if (!FReader->IsOpen())
        return;
    if (Text.isEmpty()) {
        FFilterSearch->Stop();
        KeepingPlace(lvFiles, *FFiles, [&] { ShowFolder(tvDirectories->CurrentNode()); });
        ShowFileCount();
        return;
    }
    FFilterSearch->Start(*FReader, Text);
    // The list shows the last result until the new one is there.
    StatusBar1->SetSimpleText(QStringLiteral("Suche nach „%1“ ...").arg(Text));
}

void TfrmMain::ShowFound(const std::vector<std::int32_t>& Entries) {
    TDrawingSuspended listSuspended(lvFiles);
    KeepingPlace(lvFiles, *FFiles, [&] { FFiles->ShowEntries(Entries, true); });
    lvFiles->setColumnHidden(TFileListModel::ColFolder, false);
    StatusBar1->SetSimpleText(
        QStringLiteral("%1 Treffer").arg(GroupedNumber(std::uint64_t(Entries.size()))));
}

void TfrmMain::EndFilter() {
    FFilterSearch->Stop();
    if (edFilter->text().isEmpty())
        return;
    const QSignalBlocker quiet(edFilter);
    edFilter->clear();
    // The hit count goes with the filter.
    if (FArchiveLoaded)
        ShowFileCount();
}

void TfrmMain::GoUp() {
    TDirNode* folder = tvDirectories->CurrentNode();
    if (folder == nullptr || folder->Parent() == nullptr)
        return;
    tvDirectories->SetCurrentNode(folder->Parent());
    tvDirectories->ScrollToNode(folder->Parent());
    // The folder just left is the current row, so that going down again is
    // one key away.
    for (int row = 0; row < FFiles->rowCount(); ++row)
        if (FFiles->FolderAt(row) == folder) {
            lvFiles->selectionModel()->setCurrentIndex(FFiles->index(row, 0),
                                                       QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
            lvFiles->scrollTo(FFiles->index(row, 0));
            break;
        }
}

bool TfrmMain::Filtering() const {
    return FFilterSearch->Busy();
}

void TfrmMain::lvFilesActivate(int Row) {
    TDirNode* folder = FFiles->FolderAt(Row);
    if (folder == nullptr) {
        Selectedfile1Click();
        return;
    }
    tvDirectories->SetCurrentNode(folder);
    tvDirectories->ScrollToNode(folder);
    lvFiles->setCurrentIndex(FFiles->index(0, 0));
}
