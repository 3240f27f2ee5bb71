// The main window: menus, directory tree, file list, status line, the hidden
// progress panel and the dialogs, and the commands behind them.
#pragma once

#include "Component.h"
#include "DirNode.h"
#include "Pictures.h"

#include <QMainWindow>
#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QFrame;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TMenuItem;
class TOpenDialog;
class TProgressLabel;
class TPBFolderDialog;
class TSaveDialog;
class TSprReader;
class TStatusBar;
class TadpMRU;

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
    QTreeWidget* tvDirectories;
    QTreeWidget* lvFiles;
    TSaveDialog* SaveDialog1;
    QFrame* pnExtract;
    QProgressBar* pbProgress;
    TProgressLabel* lbExtract;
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

    // True once an archive has been loaded completely.
    bool ArchiveLoaded() const { return FArchiveLoaded; }
    const TSprReader& Reader() const { return *FReader; }

    // Opens FileName as "Öffnen" does with the file chosen in its dialog, an
    // error ending in the error box. Does nothing while "Öffnen" is
    // unavailable: a command runs message-loop passes.
    void OpenFile(const QString& FileName);
    bool CanOpenFile() const;

  protected:
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

  private:
    class TPassScope;
    // The command whose message-loop passes are running.
    enum class TPasses { None, Load, ExtractAll };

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
    void tvDirectoriesChange(QObject* Sender, QTreeWidgetItem* Node);
    void Selectedfile1Click();
    void Allfiles1Click();
    void btCancelClick();

    void LoadArchive(const QString& FileName);
    void UnloadArchive();
    void ShowFileCount();
    TDirNode* ForceDirNode(TDirNode* Node, std::string_view Path);
    TDirNode* FindChildNode(TDirNode* Node, std::string_view Name) const;

    void ExtractSelectedFile();
    void ExtractAllFiles();
    bool ExtractProgress(TSprReader* Sender, const std::string& FileName);

    // Open and "Erneut öffnen" are unavailable while a command runs
    // message-loop passes, "Alle Dateien..." while extract-all runs them.
    void UpdateCommands();

    std::unique_ptr<TSprReader> FReader;
    bool FArchiveLoaded = false;
    // The entry lists hung on the tree's nodes.
    std::vector<std::unique_ptr<TEntryList>> FEntryLists;
    // "Erneut öffnen" has entries to offer (or had, once a load completed).
    bool FRecentAvailable = false;
    TPasses FPasses = TPasses::None;
    // The window was asked to close during such a command.
    bool FCloseRequested = false;
    // Cancel was clicked since the current (or last) extract-all started.
    bool FCancelled = false;
    // Entries of the current extract-all not written because their path
    // would leave the folder.
    int FSkipped = 0;
};

// The window, once it has been created.
extern TfrmMain* frmMain;

// The characters after the last backslash of Path; all of Path when it holds
// none, empty when it ends with one.
std::string GetNamePart(std::string_view Path);
