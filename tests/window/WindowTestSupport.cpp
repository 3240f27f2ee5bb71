/*
 * Lets a test work the main window as a user would, with dialogs and questions answered from
 * queues. A test queues its answers first and then triggers a command; the prompts record each
 * request, take the answer at the front and fail the test when none is left. The fixture sets up
 * the registry folder and the prompts before a window exists and destroys the window before they
 * go. Helpers that reach into the window need CreateForm to have run. What the tree and the list
 * show is read through their models and returned as plain strings for comparison.
 */
#include "WindowTestSupport.h"

#include "DirNode.h"
#include "FileListModel.h"
#include "FolderDialog.h"
#include "MenuItem.h"
#include "ProgressLabel.h"
#include "Registry.h"
#include "SprBuilder.h"

#include <QTest>
#include <QTreeView>

namespace {

// Has to match the key under which the window keeps its list, or the two would not see each
// other's values.
const QString RecentFilesKey = QStringLiteral("\\Software\\Zarnovik Archiv-Explorer");

} // namespace

bool TScriptedPrompts::ExecuteFileDialog(TFileDialog& Dialog) {
    // Recorded before the answer is looked up, so that the file name is the one the dialog was
    // opened with and an unexpected dialog is on record too.
    FileRequests.push_back({Dialog.Kind(), Dialog.Filter(), Dialog.FileName()});
    if (FileAnswers.empty()) {
        ADD_FAILURE() << "a file dialog that the test did not expect";
        return false;
    }
    // Copied, because pop_front destroys the element. An answer without a value is a planned
    // cancel, unlike an empty queue, which fails the test.
    const std::optional<QString> answer = FileAnswers.front();
    FileAnswers.pop_front();
    if (!answer)
        return false;
    Dialog.SetFileName(*answer);
    return true;
}

bool TScriptedPrompts::ExecuteFolderDialog(TPBFolderDialog& Dialog) {
    ++FolderRequests;
    if (FolderAnswers.empty()) {
        ADD_FAILURE() << "a folder dialog that the test did not expect";
        return false;
    }
    const std::optional<QString> answer = FolderAnswers.front();
    FolderAnswers.pop_front();
    if (!answer)
        return false;
    Dialog.SetFolder(*answer);
    return true;
}

void TScriptedPrompts::ShowMessage(const QString& Text) {
    Messages << Text;
    // Runs after the text is recorded, so the callback can already find it in the list.
    if (WhileShown)
        WhileShown();
}

void TScriptedPrompts::ShowWarning(const QString& Text) {
    Warnings << Text;
    if (WhileShown)
        WhileShown();
}

void TScriptedPrompts::ShowError(const QString& Text) {
    Errors << Text;
    if (WhileShown)
        WhileShown();
}

QString TScriptedPrompts::Ask(const QString& Text, const QStringList& Buttons) {
    Questions.push_back({Text, Buttons});
    if (WhileShown)
        WhileShown();
    if (Answers.empty()) {
        ADD_FAILURE() << "a question that the test did not expect: " << Text.toStdString();
        // The test has failed by now, but the caller still needs an answer: it gets the last
        // button, or an empty string if there are no buttons, since value() allows an index out of
        // range.
        return Buttons.value(Buttons.size() - 1);
    }
    const QString answer = Answers.front();
    Answers.pop_front();
    // A caption that is not among the buttons fails the test but is still returned; an ASSERT
    // cannot be used in a function that returns a value.
    EXPECT_TRUE(Buttons.contains(answer))
        << answer.toStdString() << " is no button of: " << Text.toStdString();
    return answer;
}

TWhenDrawn::TWhenDrawn(TfrmMain& Form, QString Caption, std::function<void()> Act)
    : FForm(Form), FCaption(std::move(Caption)), FAct(std::move(Act)) {
    // Qt drops the filter when either object is destroyed, so it is not removed by hand.
    Form.lbExtract->installEventFilter(this);
}

bool TWhenDrawn::eventFilter(QObject*, QEvent* Event) {
    if (Event->type() == QEvent::Paint && !Done && FForm.lbExtract->Caption() == FCaption) {
        // Set before FAct runs: the action may cause the label to be painted again with the same
        // caption, and it must not run twice.
        Done = true;
        FAct();
    }
    // Returning false lets the label go on to paint itself.
    return false;
}

TRegistryFolder::TRegistryFolder(const std::string& Folder) {
    TRegistry::SetStorageFolder(QString::fromStdString(Folder));
}

// The storage folder is a static setting and would outlast this object, so it is replaced here.
TRegistryFolder::~TRegistryFolder() {
    TRegistry::SetStorageFolder(QString());
}

// Members are built in the order of their declaration, which puts FDir before FRegistry and
// FPrompts before FPromptsScope; each second one uses the first.
TWindowTest::TWindowTest() : FRegistry(FDir.File("registry")), FPromptsScope(FPrompts) {}

TWindowTest::~TWindowTest() {
    // The window goes while the registry folder and the prompts are still in place, so whatever it
    // stores or asks at its end stays within the test.
    DestroyForm();
}

// The order of Entries settles their indices, counted from 0, by which the tests refer to them.
QString TWindowTest::MakeArchive(const std::string& Name, const TEntries& Entries) const {
    TSprBuilder builder;
    for (const auto& [path, content] : Entries)
        builder.AddPath(path, content);
    const std::string file = FDir.File(Name);
    builder.Write(file);
    return QString::fromStdString(file);
}

void TWindowTest::CreateForm() {
    // If a window still exists, the new one is built before the old one is destroyed; call
    // DestroyForm first where the new one is to read what the old one stored.
    FForm = std::make_unique<TfrmMain>();
    FForm->show();
}

void TWindowTest::DestroyForm() {
    FForm.reset();
}

void TWindowTest::Open(const QString& FileName) {
    // Queued before the trigger because the dialog is answered while the command runs. Answers
    // left over from earlier would be taken first.
    FPrompts.FileAnswers.push_back(FileName);
    FForm->ffnen1->Action()->trigger();
}

void TWindowTest::ExtractAll(const std::filesystem::path& Folder) {
    // A folder that the user chooses in the dialog exists already.
    std::filesystem::create_directories(Folder);
    // Goes through UTF-8 so that the name does not depend on the narrow encoding; the cast is
    // needed because u8string holds char8_t.
    const std::u8string folder = Folder.u8string();
    FPrompts.FolderAnswers.push_back(
        QString::fromUtf8(reinterpret_cast<const char*>(folder.data()), qsizetype(folder.size())));
    FForm->Allfiles1->Action()->trigger();
}

QStringList TWindowTest::RecentEntries() const {
    QStringList captions;
    for (int i = 0; i < FForm->Erneutffnen1->Count(); ++i)
        captions << FForm->Erneutffnen1->Items(i)->Caption();
    return captions;
}

QStringList TWindowTest::StoredRecentFiles() const {
    TRegistry registry;
    QStringList names;
    // With false the key is not created, so a missing one gives an empty list.
    if (!registry.OpenKey(RecentFilesKey, false))
        return names;
    // Stops at the first number missing: with MRU1, MRU2 and MRU4 stored, two names come back.
    for (int n = 1; registry.ValueExists(QStringLiteral("MRU%1").arg(n)); ++n)
        names << registry.ReadString(QStringLiteral("MRU%1").arg(n)).value_or(QString());
    return names;
}

void TWindowTest::StoreRecentFiles(const QStringList& FileNames) const {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(RecentFilesKey, true));
    for (int n = 0; n < FileNames.size(); ++n)
        registry.WriteString(QStringLiteral("MRU%1").arg(n + 1), FileNames[n]);
    registry.CloseKey();
}

// Walked through the model, as the view sees the nodes.
QString TWindowTest::TreeShape() const {
    const TDirTreeModel& nodes = FForm->tvDirectories->Nodes();
    QString shape;
    // A stack of nodes still to visit, each with its level. Rows are pushed last to first, so that
    // the first is popped first and the lines come out from top to bottom, children right after
    // their parent.
    std::vector<std::pair<QModelIndex, int>> pending;
    for (int row = nodes.rowCount(); row-- > 0;)
        pending.emplace_back(nodes.index(row, 0), 0);
    while (!pending.empty()) {
        const auto [index, level] = pending.back();
        pending.pop_back();
        // Two spaces per level: a node "x" at level 2 with entries 0 and 1 gives four spaces and
        // "x: 0 1". An empty entry list still gets its colon; only a null one has none.
        shape += QString(level * 2, QLatin1Char(' ')) + index.data().toString();
        if (const TEntryList* entries = TDirTreeModel::NodeOf(index)->EntryList()) {
            shape += QLatin1Char(':');
            for (const std::int32_t e : *entries)
                shape += QLatin1Char(' ') + QString::number(e);
        }
        shape += QLatin1Char('\n');
        for (int row = nodes.rowCount(index); row-- > 0;)
            pending.emplace_back(nodes.index(row, 0, index), level + 1);
    }
    return shape;
}

TDirNode* TWindowTest::Node(const QStringList& Path) const {
    const TDirTreeModel& nodes = FForm->tvDirectories->Nodes();
    // The walk starts at the first top-level node, which is also the result for an empty Path.
    QModelIndex node = nodes.index(0, 0);
    for (const QString& name : Path) {
        // Stays invalid when no child has the name; the remaining names are then passed over, and
        // NodeOf receives an invalid index.
        QModelIndex next;
        for (int i = 0; node.isValid() && i < nodes.rowCount(node) && !next.isValid(); ++i)
            if (nodes.index(i, 0, node).data().toString() == name)
                next = nodes.index(i, 0, node);
        node = next;
    }
    return TDirTreeModel::NodeOf(node);
}

QString TWindowTest::Shown(const TDirNode* Node, int Role) const {
    return FForm->tvDirectories->Nodes().IndexOf(Node).data(Role).toString();
}

QStringList TWindowTest::ListRows() const {
    const TFileListModel& files = FForm->Files();
    QStringList rows;
    for (int i = 0; i < files.rowCount(); ++i) {
        const auto text = [&](int Column, int Role = Qt::DisplayRole) {
            return files.data(files.index(i, Column), Role).toString();
        };
        rows << text(TFileListModel::ColName) + QLatin1Char(' ') + text(TFileListModel::ColSize) +
                    QLatin1Char(' ') + text(TFileListModel::ColName, Qt::UserRole);
    }
    return rows;
}

int TWindowTest::RowCount() const {
    return FForm->Files().rowCount();
}

int TWindowTest::Row(const QString& Caption) const {
    const TFileListModel& files = FForm->Files();
    for (int i = 0; i < files.rowCount(); ++i)
        if (files.data(files.index(i, TFileListModel::ColName), Qt::DisplayRole) == Caption)
            return i;
    return -1;
}

void TWindowTest::SelectRow(int Row) const {
    FForm->lvFiles->selectionModel()->setCurrentIndex(FForm->Files().index(Row, 0),
                                                      QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
}

void TWindowTest::WaitForFilter() const {
    // The wait keeps the event loop turning, so that the search can finish, and fails the test
    // after ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !FForm->Filtering(); }, 10'000));
}

QRect TWindowTest::RowRect(int Row) const {
    return FForm->lvFiles->visualRect(FForm->Files().index(Row, 0));
}
