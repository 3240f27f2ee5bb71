// What the window's tests share: scripted answers for dialogs and message
// boxes, a window on a registry of its own, and small archive fixtures.
#pragma once

#include "Dialogs.h"
#include "FileBytes.h"
#include "Main.h"
#include "TempDir.h"
#include "UiPrompts.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

inline void PrintTo(const QString& S, std::ostream* Out) {
    *Out << '"' << S.toStdString() << '"';
}

// Answers dialogs from a script and records what was shown.
class TScriptedPrompts : public TUiPrompts {
  public:
    struct TFileRequest {
        TFileDialog::TKind Kind;
        QString Filter;
        QString FileName;
    };

    // One answer per file dialog, in order; none cancels it.
    std::deque<std::optional<QString>> FileAnswers;
    std::vector<TFileRequest> FileRequests;
    std::deque<std::optional<QString>> FolderAnswers;
    int FolderRequests = 0;
    QStringList Messages;
    QStringList Warnings;
    QStringList Errors;
    // One button caption per question, in order; the questions asked, each
    // as its text and its buttons.
    std::deque<QString> Answers;
    struct TQuestion {
        QString Text;
        QStringList Buttons;
    };
    std::vector<TQuestion> Questions;
    // Runs while a message, error box or question is up, to look at the
    // window then.
    std::function<void()> WhileShown;

    bool ExecuteFileDialog(TFileDialog& Dialog) override;
    bool ExecuteFolderDialog(TPBFolderDialog& Dialog) override;
    void ShowMessage(const QString& Text) override;
    void ShowWarning(const QString& Text) override;
    void ShowError(const QString& Text) override;
    QString Ask(const QString& Text, const QStringList& Buttons) override;
};

// Keeps the recent-files list in a folder of its own while it lives.
class TRegistryFolder {
  public:
    explicit TRegistryFolder(const std::string& Folder);
    ~TRegistryFolder();
    TRegistryFolder(const TRegistryFolder&) = delete;
    TRegistryFolder& operator=(const TRegistryFolder&) = delete;
};

// Runs Act when the progress panel's label is first drawn naming the entry
// Caption, as the user would act at the sight of it: in the pass before a
// large entry is written.
class TWhenDrawn : public QObject {
  public:
    TWhenDrawn(TfrmMain& Form, QString Caption, std::function<void()> Act);
    bool Done = false;

  protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

  private:
    TfrmMain& FForm;
    QString FCaption;
    std::function<void()> FAct;
};

// Entry paths with their contents.
using TEntries = std::vector<std::pair<std::string, std::string>>;

class TWindowTest : public testing::Test {
  protected:
    TWindowTest();
    ~TWindowTest() override;

    // An archive in the test's folder holding Entries, in this order.
    QString MakeArchive(const std::string& Name, const TEntries& Entries) const;
    // Creates and shows the window, as the start does.
    void CreateForm();
    // Destroys the window, as the end does.
    void DestroyForm();
    // Opens FileName through "Öffnen" and the open dialog.
    void Open(const QString& FileName);
    // Runs "Alle Dateien..." with Folder, made first, chosen in the folder
    // dialog.
    void ExtractAll(const std::filesystem::path& Folder);

    // The recent-file entries under "Erneut öffnen", in order.
    QStringList RecentEntries() const;
    // The stored recent-files list, "MRU1" first.
    QStringList StoredRecentFiles() const;
    void StoreRecentFiles(const QStringList& FileNames) const;

    // The tree as text: one line per node, indented by level, with its entry
    // list after a colon when it has one.
    QString TreeShape() const;
    TDirNode* Node(const QStringList& Path) const;
    // What the tree shows of Node in Role.
    QString Shown(const TDirNode* Node, int Role = Qt::DisplayRole) const;
    // The file list as "caption size index" lines; a folder's index is -1.
    QStringList ListRows() const;
    int RowCount() const;
    // The first row whose name is Caption; -1 when there is none.
    int Row(const QString& Caption) const;
    // Makes Row the list's current row and its only selected one.
    void SelectRow(int Row) const;
    // Where Row stands in the list's viewport.
    QRect RowRect(int Row) const;
    // Waits until the filter box's search has shown its result.
    void WaitForFilter() const;

    TTempDir FDir;
    TRegistryFolder FRegistry;
    TScriptedPrompts FPrompts;
    TUiPromptsScope FPromptsScope;
    std::unique_ptr<TfrmMain> FForm;
};
