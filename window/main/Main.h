// The main window: menus, directory tree, filter box and file list, status
// line, the hidden progress panel and the dialogs. Its rooms: Main.cpp its
// life and the commands' availability, MainLayout.cpp the components and their
// bindings, MainArchive.cpp the archive in the tree and the list,
// MainCommands.cpp the commands on the archive.
#pragma once

#include "Component.h"
#include "DirNode.h"
#include "DirTreeView.h"
#include "EntryNames.h"
#include "FileListView.h"
#include "Pictures.h"

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMenuBar;
class QMimeData;
class QProgressBar;
class QPushButton;
class QShortcut;
class QSplitter;
class QTreeView;
class TDragOut;
class TFileListModel;
class TFilterBox;
class TFilterSearch;
class TMenuItem;
class TOpenDialog;
class TProgressLabel;
class TPBFolderDialog;
class TRunPanel;
class TSaveDialog;
class TSprReader;
class TStatusBar;
class TadpMRU;
class TfrmCheckResult;
class TfrmPreview;
class TfrmProperties;
struct TSprExtractOptions;
struct TSprExtractSummary;
struct TSprRunEvents;

class TfrmMain : public QMainWindow, public TComponent {
    Q_OBJECT
  public:
    explicit TfrmMain(QWidget* Parent = nullptr);
    ~TfrmMain() override;

    // The window's components, in the order in which they are created.
    QMenuBar* MainMenu1;
    TMenuItem* Datei1;
    TMenuItem* ffnen1;
    TMenuItem* N1;
    TMenuItem* Beenden1;
    TDirTreeView* tvDirectories;
    TFileListView* lvFiles;
    TSaveDialog* SaveDialog1;
    TRunPanel* pnExtract;
    QProgressBar* pbProgress;
    TProgressLabel* lbExtract;
    // The bytes done of the run's total, the rate and the time left.
    TProgressLabel* lbBytes;
    QPushButton* btCancel;
    TImageList imFolders;
    TOpenDialog* OpenDialog1;
    QSplitter* Splitter1;
    TMenuItem* Extract1;
    TMenuItem* Selectedfile1;
    TMenuItem* Allfiles1;
    TStatusBar* StatusBar1;
    TMenuItem* Help1;
    TMenuItem* AboutKelvatar1;
    TPBFolderDialog* PBFolderDialog1;
    TadpMRU* adpMRU1;
    TMenuItem* Erneutffnen1;
    // "Entpacken → Auswahl...": the selected files and folders.
    TMenuItem* Auswahl1;
    // The filter box above the list, and the list's right-hand part.
    TFilterBox* edFilter;
    QWidget* pnFiles;
    // The context menus of the list and of the tree.
    TMenuItem* pmFiles;
    TMenuItem* Auswahlentpacken1;
    TMenuItem* pmDirectories;
    TMenuItem* Ordnerentpacken1;
    // "Datei": a look at the current file and at the archive, and the check
    // of every entry.
    TMenuItem* Vorschau1;
    TMenuItem* Eigenschaften1;
    TMenuItem* Archivprfen1;
    TMenuItem* N2;
    // The first two in the list's context menu as well.
    TMenuItem* Vorschau2;
    TMenuItem* Eigenschaften2;
    TMenuItem* N3;
    // Windows beside the main window, each one for the window's life.
    TfrmPreview* frmPreview;
    TfrmProperties* frmProperties;
    TfrmCheckResult* frmCheckResult;

    // True once an archive has been loaded completely.
    bool ArchiveLoaded() const { return FArchiveLoaded; }
    const TSprReader& Reader() const { return *FReader; }
    // The rows of lvFiles.
    TFileListModel& Files() const { return *FFiles; }
    // The entries of the selected rows, those of a folder's row with every
    // entry below it; ascending.
    std::vector<std::int32_t> SelectedEntries() const;
    // The filter box's search runs; its result is not in the list yet.
    bool Filtering() const;

    // Opens FileName as "Öffnen" does with the file chosen in its dialog, an
    // error ending in the error box. Does nothing while "Öffnen" is
    // unavailable: a command runs message-loop passes.
    void OpenFile(const QString& FileName);
    bool CanOpenFile() const;

    // Ends the program as a close of the window does, without asking: a
    // run is cancelled, an open dialog or box is closed. For SIGTERM and
    // its kind.
    void EndOnSignal();

  protected:
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

  private:
    class TPassScope;
    // The command whose message-loop passes are running.
    enum class TPasses { None, Load, Extract, Check, Drag };

    void CreateComponents();
    void ArrangeComponents();
    void SetUpRecentFiles();
    // The layout of the last run, and files dropped onto the window.
    void SetUpDesktop();
    void BindEvents();

    void FormCreate();
    void FormDestroy();
    void ffnen1Click();
    void Beenden1Click();
    void AboutKelvatar1Click();
    void adpMRU1Click(TObject* Sender, const QString& FileName);
    void tvDirectoriesChange(QObject* Sender, TDirNode* Node);
    void Selectedfile1Click();
    void Allfiles1Click();
    void Auswahl1Click();
    void Ordnerentpacken1Click();
    void btCancelClick();
    void Vorschau1Click();
    void Eigenschaften1Click();
    void Archivprfen1Click();
    // A double-click or Enter on a row: a folder opens, a file is extracted.
    void lvFilesActivate(int Row);
    void edFilterChange(const QString& Text);
    void ShowFound(const std::vector<std::int32_t>& Entries);
    // Empties the filter box without searching, and stops a search.
    void EndFilter();

    // The reader of the archive to be loaded, the old one closed already.
    void UseReader(std::unique_ptr<TSprReader> Reader);
    void LoadArchive(const QString& FileName);
    void UnloadArchive();
    void ShowFileCount();
    // The damage found when the archive was opened, with the count of its
    // Missing records, which the tree and the list leave out.
    void ShowArchiveDamage(const QString& FileName, int Missing);
    void ShowFolder(TDirNode* Node);

    void ExtractSelectedFile();
    void ExtractAllFiles();
    void ExtractSelection();
    void ExtractFolder(TDirNode* Node);
    // Runs one of the reader's runs over Entries into Folder with the
    // progress panel, asking before a file is replaced, then sums it up.
    // Extract is handed Options with the run's events, workers and the
    // question added.
    void RunExtraction(const std::vector<int>& Entries, const QString& Folder,
                       const TSprExtractOptions& Options,
                       const std::function<TSprExtractSummary(const TSprExtractOptions&)>& Extract);
    // RunExtraction over Entries, an extraction of these entries.
    void RunEntries(const std::vector<std::int32_t>& Entries, const QString& Folder,
                    const TSprExtractOptions& Options);
    // Shows the entry in the preview.
    void ShowPreview(std::int32_t Entry);
    // "Archiv prüfen": every entry tested, with the progress panel.
    void TestArchive();
    // The MIME data of the rows dragged out of the list: their files written
    // into the program's own folder, with the progress panel. None refuses
    // the drag.
    QMimeData* DragRows(const std::vector<int>& Rows);
    // Goes to the parent of the folder shown, its row current in the list.
    void GoUp();

    // True when an archive is loaded; otherwise says that one is wanted first.
    bool ArchiveAtHand() const;
    // The destination folder of a run, asked in the folder dialog, and
    // created when it does not exist yet and the user agrees; none when the
    // dialog was cancelled or names no folder.
    std::optional<QString> AskFolder();
    // A close during a run asks whether to cancel it; true to cancel.
    bool AskEndRun() const;
    // The entries of Rows, those of a folder's row with every entry below
    // it; ascending.
    std::vector<std::int32_t> EntriesOf(const std::vector<int>& Rows) const;
    // The file a single-file extraction takes: the current row's, or the
    // first selected one's; -1 when no file is selected.
    std::int32_t SelectedFile() const;

    // Open and "Erneut öffnen" are unavailable while a command runs
    // message-loop passes, the runs over many entries while one of them does.
    void UpdateCommands();

    std::unique_ptr<TSprReader> FReader;
    std::unique_ptr<TDragOut> FDragOut;
    TFileListModel* FFiles;
    TFilterSearch* FFilterSearch;
    QShortcut* FFilterKey;
    bool FArchiveLoaded = false;
    // "Erneut öffnen" has entries to offer (or had, once a load completed).
    bool FRecentAvailable = false;
    TPasses FPasses = TPasses::None;
    // The window was asked to close during such a command.
    bool FCloseRequested = false;
    // A signal asked the program to end.
    bool FTerminating = false;
    // The drag of rows going on: its folder and whether its files were
    // dropped; what it could not write is told once it is over.
    struct TDrag {
        QString Folder;
        bool Dropped = false;
    };
    std::shared_ptr<TDrag> FDrag;
    // The node whose context menu is open.
    TDirNode* FContextNode = nullptr;
};

// The window, once it has been created.
extern TfrmMain* frmMain;
