// Loading an archive into the tree, the file list of a directory, the status
// texts and what a failed load leaves behind.
#include "DirNode.h"
#include "MenuItem.h"
#include "SprBuilder.h"
#include "SprReader.h"
#include "StatusBar.h"
#include "WindowTestSupport.h"

#include <QAbstractItemModelTester>
#include <QLocale>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <random>

namespace {

// One archive to build and the tree expected of it. Shape has a line per node: two spaces of
// indent per level, the name and, after a colon, the indices of the entries lying directly in that
// folder. A folder that holds just other folders has no colon, so the single entry
// gfx\menu\start.png gives a bare "gfx" and below it "menu: 0".
struct TTreeCase {
    const char* Name;
    TEntries Entries;
    const char* Shape;
};

// GoogleTest finds this overload through the type's namespace and prints a failing case by its
// name instead of dumping the bytes of the struct.
void PrintTo(const TTreeCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class TreeFromPaths : public TWindowTest, public testing::WithParamInterface<TTreeCase> {};

// The archive has to be called a.spr here, because the first line of each Shape is the file name.
// The look at the error list tells a load that was refused from one that built a wrong tree.
TEST_P(TreeFromPaths, FollowsTheEntryPaths) {
    CreateForm();
    Open(MakeArchive("a.spr", GetParam().Entries));
    EXPECT_EQ(TreeShape(), QString::fromUtf8(GetParam().Shape));
    EXPECT_TRUE(FPrompts.Errors.isEmpty());
}

// Indices count in archive order over all folders, which is why folder a reads "0 2 4" while b
// takes 1 and 3. A leading backslash gives a folder with an empty name. The literal with \xdf is
// split before the "e" since a hex escape swallows every hex digit that follows it. The names
// double as test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Window, TreeFromPaths,
    testing::Values(
        TTreeCase{
            "NestedDirectories", {{"gfx\\menu\\start.png", "x"}}, "a.spr\n  gfx\n    menu: 0\n"},
        TTreeCase{"FileBesideSubdirectory",
                  {{"gfx\\menu\\start.png", ""}, {"gfx\\logo.png", ""}},
                  "a.spr\n  gfx: 1\n    menu: 0\n"},
        TTreeCase{"SameNameUnderDifferentParents",
                  {{"a\\x\\one", ""}, {"b\\x\\two", ""}},
                  "a.spr\n  a\n    x: 0\n  b\n    x: 1\n"},
        TTreeCase{"SiblingsDifferingInCase",
                  {{"Gfx\\one", ""}, {"gfx\\two", ""}, {"Gfx\\three", ""}},
                  "a.spr\n  Gfx: 0 2\n  gfx: 1\n"},
        TTreeCase{"DirectoryNamedLikeTheArchive", {{"a.spr\\f", ""}}, "a.spr\n  a.spr: 0\n"},
        TTreeCase{"EmptyTopDirectory", {{"\\x\\f", ""}, {"\\g", ""}}, "a.spr\n  : 1\n    x: 0\n"},
        TTreeCase{"EmptyNameBetweenTwoBackslashes",
                  {{"a\\\\f", ""}, {"a\\g", ""}},
                  "a.spr\n  a: 1\n    : 0\n"},
        TTreeCase{
            "FirstMetOrder",
            {{"zeta\\one", ""}, {"alpha\\two", ""}, {"zeta\\b\\three", ""}, {"zeta\\a\\four", ""}},
            "a.spr\n  zeta: 0\n    b: 2\n    a: 3\n  alpha: 1\n"},
        TTreeCase{"EntryListsInEntryOrder",
                  {{"a\\1", ""}, {"b\\2", ""}, {"a\\3", ""}, {"b\\4", ""}, {"a\\5", ""}},
                  "a.spr\n  a: 0 2 4\n  b: 1 3\n"},
        TTreeCase{"Windows1252Names",
                  {{"Gr\xfc\xdf"
                    "e\\\x80.txt",
                    ""}},
                  "a.spr\n  Grüße: 0\n"}),
    [](const testing::TestParamInfo<TTreeCase>& Info) { return Info.param.Name; });

// The tree built from the folder records must be the one the walk over every
// entry path gives: random archives with backslashes inside folder names,
// names and suffixes, empty names, and folder indices past the table, against
// that walk done here over the reader's entry paths.
class TreeFromRecords : public TWindowTest {
  protected:
    // A node of the reference tree. Children stand in the order they were first met. HasList marks
    // a folder that has an entry directly in it and decides whether Shape writes the colon. The
    // unique_ptr keeps a child at its address while the vector beside it grows.
    struct TWalkNode {
        std::string Name;
        std::vector<std::unique_ptr<TWalkNode>> Children;
        std::vector<int> Entries;
        bool HasList = false;
    };

    // Follows Path down from Node and adds the folders it does not find. Each backslash closes one
    // folder name, and what is left after the last one is the entry's own name and makes no node:
    // "a\\f" with two backslashes goes through "a" and an empty name and drops "f". A path without
    // a backslash returns Node itself, so such an entry belongs to the archive node.
    static TWalkNode* Walk(TWalkNode* Node, std::string_view Path) {
        for (auto slash = Path.find('\\'); slash != std::string_view::npos;
             slash = Path.find('\\')) {
            const std::string_view name = Path.substr(0, slash);
            Path.remove_prefix(slash + 1);
            TWalkNode* next = nullptr;
            // Names are compared byte for byte, so "a" and "A" become two folders. A child is
            // added just when none matches, which keeps names unique below one parent.
            for (const auto& child : Node->Children)
                if (child->Name == name && next == nullptr)
                    next = child.get();
            if (next == nullptr) {
                Node->Children.push_back(std::make_unique<TWalkNode>());
                next = Node->Children.back().get();
                next->Name = std::string(name);
            }
            Node = next;
        }
        return Node;
    }

    // Has to write exactly the format TreeShape gives, as the two strings are compared whole.
    // Reading the bytes as Latin-1 is enough because the names used in this test are plain ASCII.
    static void Shape(const TWalkNode& Node, int Level, QString& Out) {
        Out += QString(Level * 2, QLatin1Char(' ')) + QString::fromLatin1(Node.Name);
        if (Node.HasList) {
            Out += QLatin1Char(':');
            for (const int e : Node.Entries)
                Out += QLatin1Char(' ') + QString::number(e);
        }
        Out += QLatin1Char('\n');
        for (const auto& child : Node.Children)
            Shape(*child, Level + 1, Out);
    }

    // Gets the entry paths from a reader of its own, so the expected tree owes nothing to the
    // window's. The root is named "a.spr" by hand to match the file name the test writes.
    static QString WalkedShape(const std::string& Archive) {
        TSprReader reader;
        reader.OpenArchive(TDiskName(Archive));
        TWalkNode root;
        root.Name = "a.spr";
        for (int i = 0; i < reader.FileCount(); ++i) {
            TWalkNode* node = Walk(&root, reader.GetFilePath(i).Bytes());
            node->HasList = true;
            node->Entries.push_back(i);
        }
        // The folders that hold nothing stand in the tree as well.
        for (const std::uint32_t dir : reader.EmptyFolders())
            Walk(&root, reader.GetDirPath(dir).Bytes());
        QString shape;
        Shape(root, 0, shape);
        return shape;
    }
};

// The fixed seed yields the same sequence of random numbers on each run, so a reported round can
// be repeated. One window takes all 40 archives in turn, which means that a load also has to clear
// away the tree of the round before.
TEST_F(TreeFromRecords, GivesTheTreeOfTheWalkOverEveryEntryPath) {
    // A single record named x\y turns into two levels once the path is cut at its backslashes, and
    // the empty name into a level without a name. "a" and "A" check that case keeps folders apart.
    const char* const names[] = {"a", "b", "A", "", "x\\y", "\\", "a\\", "\\b", "a\\\\b"};
    std::mt19937 random(13);
    const auto name = [&] { return std::string(names[random() % std::size(names)]); };
    CreateForm();
    for (int round = 0; round < 40; ++round) {
        TSprBuilder builder;
        const std::uint32_t dirs = 1 + random() % 12;
        // A parent is picked from the folders already added, 0 to d - 1, so the records form no
        // cycle. Asking for d == 0 first also keeps the modulo from dividing by zero.
        for (std::uint32_t d = 0; d < dirs; ++d)
            builder.AddDir(name(),
                           d == 0 || random() % 3 == 0 ? SprNoParent : std::uint32_t(random() % d));
        for (int e = 0; e < 30; ++e) {
            // About one entry in ten names a folder that does not exist: with 3 folders the valid
            // indices are 0 to 2, and this gives 8.
            const std::uint32_t dir =
                random() % 10 == 0 ? dirs + 5 : std::uint32_t(random() % dirs);
            // One suffix in four comes from the list of names as well, so a backslash in the
            // suffix can move an entry into a deeper folder.
            builder.AddFile(dir, name(), random() % 4 == 0 ? name() : ".txt", "");
        }
        const std::string file = FDir.File("a.spr");
        builder.Write(file);
        Open(QString::fromStdString(file));
        // Stops at the first round that differs, so that its message is not buried under those of
        // later rounds.
        ASSERT_EQ(TreeShape(), WalkedShape(file)) << "round " << round;
    }
}

class Browsing : public TWindowTest {};

TEST_F(Browsing, TheArchiveNodeIsNamedAfterTheFileAndSelectedExpanded) {
    CreateForm();
    Open(MakeArchive("demo.spr", {{"gfx\\menu\\start.png", ""}, {"snd\\a.wav", ""}}));
    TDirTreeView* tree = FForm->tvDirectories;
    ASSERT_EQ(tree->model()->rowCount(), 1);
    EXPECT_EQ(Shown(tree->ArchiveNode()), "demo.spr");
    EXPECT_EQ(tree->CurrentNode(), tree->ArchiveNode());
    // Qt keeps the current item and the selected items apart, and a node can be current without
    // being selected, so both are checked.
    EXPECT_TRUE(tree->selectionModel()->isSelected(tree->Nodes().IndexOf(tree->ArchiveNode())));
    EXPECT_TRUE(tree->IsExpanded(Node({})));
    EXPECT_TRUE(tree->IsExpanded(Node({"gfx"})));
    // The archive node holds no files; its folders stand in the list.
    EXPECT_EQ(ListRows(), QStringList({"gfx  -1", "snd  -1"}));
    // Guards against a load that turns repainting off while it builds the tree and leaves it off.
    EXPECT_TRUE(tree->updatesEnabled());
    EXPECT_TRUE(FForm->ArchiveLoaded());
}

// Deep folders make the tree scroll sideways rather than cut their names,
// and a node names itself whole in its tooltip, also past the 255 bytes its
// text shows.
TEST_F(Browsing, DeepFoldersScrollSidewaysAndNodesNameThemselvesInTooltips) {
    std::string path;
    for (int level = 0; level < 30; ++level)
        path += "ebene" + std::to_string(level) + "\\";
    const std::string longName(400, 'l');
    CreateForm();
    Open(MakeArchive("a.spr", {{path + "datei", "x"}, {longName + "\\datei", "y"}}));
    TDirTreeView* tree = FForm->tvDirectories;
    // Rows inside collapsed branches take no part in the layout, so the deep names have to be open
    // before the tree can become too wide for its view.
    tree->expandAll();
    const TDirNode* deepest = Node({});
    // Child(0) is the right way down at each step: the deep path is the first entry, and folders
    // stand in the order they were met. Thirty steps from the archive node end at ebene29.
    for (int level = 0; level < 30; ++level)
        deepest = deepest->Child(0);
    EXPECT_EQ(Shown(deepest, Qt::ToolTipRole), "ebene29");
    ASSERT_EQ(Node({})->ChildCount(), 2);
    const TDirNode* named = Node({})->Child(1);
    // The 400 letters are shown as 254 and an ellipsis, 255 characters together.
    EXPECT_EQ(Shown(named).size(), 255);
    EXPECT_EQ(Shown(named, Qt::ToolTipRole), QString::fromStdString(longName));
    // The scroll bar appears once the view has laid itself out, which takes a turn of the event
    // loop, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tree->horizontalScrollBar()->isVisible(); }));
}

// The tree's model keeps to what views expect of a model (Qt's own tester
// checks every change, and ends the test at the first fault) while a load
// builds it, a folder gets its first
// children, nodes are selected and collapsed, and the next load clears it.
TEST_F(Browsing, TheTreesModelHoldsToQtsRulesThroughLoadsAndClears) {
    CreateForm();
    // Attached while the tree is still empty, so that it sees the first load from its first row
    // on. As a local it is gone before the fixture's window, and the model it watches outlives it.
    QAbstractItemModelTester tester(&FForm->tvDirectories->Nodes(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    TEntries entries = {{"a\\b\\c\\d", "1"}, {"a\\x", "2"}, {"e\\f", "3"}, {"a\\b\\y", "4"}};
    for (int i = 0; i < 20; ++i)
        entries.push_back({"breit\\unter" + std::to_string(i) + "\\f", ""});
    Open(MakeArchive("a.spr", entries));
    // The current node is put inside the branch that the next line collapses, and the second load
    // then clears a tree that has both a current node and a collapsed one.
    FForm->tvDirectories->SetCurrentNode(Node({"a", "b"}));
    FForm->tvDirectories->Collapse(Node({"a"}));
    Open(MakeArchive("b.spr", {{"z\\w", ""}}));
    EXPECT_EQ(TreeShape(), "b.spr\n  z: 0\n");
}

TEST_F(Browsing, SelectingADirectoryListsItsFilesSortedWithSizesAndIndices) {
    // A QLocale made without arguments is a copy of the default. The German one is set before the
    // window is created, so that the window is built and filled under it.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CreateForm();
    TSprBuilder builder;
    builder.AddPath("gfx\\menu\\b.png", "12345");
    builder.AddPath("gfx\\menu\\A.png", "1");
    builder.AddPath("gfx\\other\\x", "");
    builder.AddPath("gfx\\menu\\\xe4rger.png", "12");
    builder.AddPath("gfx\\menu\\a.png", "");
    builder.AddPath("gfx\\menu\\huge.bin", "");
    // Entry 5 is huge.bin. The largest 32-bit size, 4,294,967,295, would come out as -1 if it
    // passed through a signed int on its way to the list.
    builder.File(5).UnpackedSize = 0xFFFFFFFF;
    builder.AddPath("gfx\\menu\\a.png", "123");
    builder.Write(FDir.File("a.spr"));
    Open(QString::fromStdString(FDir.File("a.spr")));

    FForm->tvDirectories->SetCurrentNode(Node({"gfx", "menu"}));
    const QStringList rows = ListRows();
    // Put back as soon as the rows are copied and before the checks: an ASSERT that fails leaves
    // the function at once, and later tests would run with the German locale.
    QLocale::setDefault(previous);
    // Two entries of the same name both stand in the list, in either order.
    ASSERT_EQ(rows.size(), 6) << rows.join('|').toStdString();
    // The names are equal, so the order of entries 4 and 6 is left open and the two rows are
    // compared as a set. The check on the size above makes sure that there are two rows to take.
    EXPECT_EQ(QSet<QString>(rows.begin(), rows.begin() + 2),
              QSet<QString>({"a.png 0 4", "a.png 3 6"}));
    // Index 2 is missing from the list, as that entry lies in gfx\other.
    EXPECT_EQ(rows.mid(2),
              QStringList({"A.png 1 1", "ärger.png 2 3", "b.png 5 0", "huge.bin 4.294.967.295 5"}));
}

// By code point the order would be A, B, a, b, Ä (65, 66, 97, 98, 196). German sorting keeps the
// letters together, lower case first, with Ä between A and b.
TEST_F(Browsing, TheListSortsByTheLocaleNotByCodePoints) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CreateForm();
    Open(MakeArchive("a.spr",
                     {{"d\\b", ""}, {"d\\B", ""}, {"d\\\xc4", ""}, {"d\\a", ""}, {"d\\A", ""}}));
    FForm->tvDirectories->SetCurrentNode(Node({"d"}));
    QStringList captions;
    // Takes the text before the first space, which is the whole caption because none of these
    // names has a space in it.
    for (const QString& row : ListRows())
        captions << row.section(' ', 0, 0);
    QLocale::setDefault(previous);
    EXPECT_EQ(captions, QStringList({"a", "A", "Ä", "b", "B"}));
}

TEST_F(Browsing, NodePicturesFollowTheExpandedStateWhenSelected) {
    CreateForm();
    Open(MakeArchive("a.spr", {{"gfx\\menu\\start.png", ""}, {"snd\\a.wav", ""}}));
    TDirNode* gfx = Node({"gfx"});
    TDirNode* menu = Node({"gfx", "menu"});
    TDirNode* snd = Node({"snd"});
    // After the load all three folders have picture 0, including menu and snd, which have nothing
    // to expand. Selecting them below is what changes it.
    for (TDirNode* node : {gfx, menu, snd}) {
        EXPECT_EQ(node->ImageIndex(), 0);
        EXPECT_EQ(node->SelectedIndex(), 0);
    }
    FForm->tvDirectories->SetCurrentNode(gfx);
    FForm->tvDirectories->SetCurrentNode(menu);
    FForm->tvDirectories->SetCurrentNode(snd);
    EXPECT_EQ(gfx->ImageIndex(), 0);  // has subdirectories and is expanded
    EXPECT_EQ(menu->ImageIndex(), 1); // has none
    EXPECT_EQ(snd->ImageIndex(), 1);
    // The current node is snd at this point, so selecting gfx again is a real change, now with the
    // folder collapsed: its picture goes from 0 to 1.
    FForm->tvDirectories->Collapse(gfx);
    FForm->tvDirectories->SetCurrentNode(gfx);
    EXPECT_EQ(gfx->ImageIndex(), 1);
    for (TDirNode* node : {gfx, menu, snd})
        EXPECT_EQ(node->SelectedIndex(), 0);

    // The icon shows the normal picture, and picture 0 while selected.
    const QIcon icon =
        FForm->tvDirectories->Nodes().IndexOf(menu).data(Qt::DecorationRole).value<QIcon>();
    // Compared as images because QImage has an equality by pixels and QPixmap has none.
    EXPECT_EQ(icon.pixmap(16, QIcon::Normal).toImage(), FForm->imFolders.Picture(1).toImage());
    EXPECT_EQ(icon.pixmap(16, QIcon::Selected).toImage(), FForm->imFolders.Picture(0).toImage());
}

// Every status text a load writes, in order.
QStringList StatusTexts(TfrmMain& Form, const std::function<void()>& Load) {
    QStringList texts;
    // Listening to the signal catches the texts that are replaced before they are ever painted,
    // which a look at the status bar after the load would miss.
    const auto connection = QObject::connect(Form.StatusBar1, &TStatusBar::SimpleTextChanged,
                                             [&texts](const QString& Text) { texts << Text; });
    Load();
    // The lambda holds a reference to the local list, so the connection must end before this
    // function returns.
    QObject::disconnect(connection);
    return texts;
}

// The number of entries to load and the status texts expected for it, in order. The last one is
// the count that stays in the status line, so the list must not be empty.
struct TProgressCase {
    int Entries;
    QStringList Texts;
};

void PrintTo(const TProgressCase& Case, std::ostream* Out) {
    *Out << Case.Entries << " entries";
}

class ProgressTexts : public TWindowTest, public testing::WithParamInterface<TProgressCase> {};

TEST_P(ProgressTexts, EveryHundredEntriesThenTheCount) {
    TEntries entries;
    // Spreads the entries over seven folders, d0 to d6, so that progress is counted over the whole
    // archive and not per folder.
    for (int i = 0; i < GetParam().Entries; ++i)
        entries.push_back({QStringLiteral("d%1\\f%2").arg(i % 7).arg(i).toStdString(), ""});
    const QString archive = MakeArchive("a.spr", entries);
    CreateForm();
    // The archive is built and the window created beforehand, which keeps any text written at the
    // start of the window out of the list.
    const QStringList texts = StatusTexts(*FForm, [&] { Open(archive); });
    EXPECT_EQ(texts, GetParam().Texts);
    EXPECT_EQ(FForm->StatusBar1->SimpleText(), GetParam().Texts.back());
}

// Progress is written at entry 0 and then at each full hundred: 250 entries give 0, 100 and 200
// and go on to the final count. An empty archive has no entry 0 and so no progress text. The count
// has no singular form, hence "1 Dateien".
INSTANTIATE_TEST_SUITE_P(
    Window, ProgressTexts,
    testing::Values(TProgressCase{0, {"Archiv wird geladen...", "0 Dateien"}},
                    TProgressCase{
                        1, {"Archiv wird geladen...", "Archiv wird geladen... (0/1)", "1 Dateien"}},
                    TProgressCase{250,
                                  {"Archiv wird geladen...", "Archiv wird geladen... (0/250)",
                                   "Archiv wird geladen... (100/250)",
                                   "Archiv wird geladen... (200/250)", "250 Dateien"}}),
    [](const testing::TestParamInfo<TProgressCase>& Info) {
        return "Entries" + std::to_string(Info.param.Entries);
    });

TEST_F(Browsing, AnEmptyArchiveShowsOnlyTheArchiveNode) {
    CreateForm();
    Open(MakeArchive("leer.spr", {}));
    EXPECT_EQ(TreeShape(), "leer.spr\n");
    EXPECT_EQ(FForm->StatusBar1->SimpleText(), "0 Dateien");
    EXPECT_EQ(RowCount(), 0);
    // Being loaded does not depend on having entries: an empty archive counts as open.
    EXPECT_TRUE(FForm->ArchiveLoaded());
}

TEST_F(Browsing, AFileThatIsNoArchiveIsRefused) {
    const std::string file = FDir.File("kein.spr");
    WriteFileBytes(file, "Hallo, Welt");
    CreateForm();
    Open(QString::fromStdString(file));
    EXPECT_EQ(FPrompts.Errors,
              QStringList{"Datei " + QString::fromStdString(file) + " ist kein Zarnovik-Archiv."});
    // A refused file must not get into the list of recent files, where it would be offered again.
    EXPECT_TRUE(RecentEntries().isEmpty());
    EXPECT_FALSE(FForm->ArchiveLoaded());
}

// A file that cannot be opened is opened beside the loaded archive, which
// stays as it was: tree, list, status line, commands and "Erneut öffnen".
TEST_F(Browsing, AFailedOpenKeepsTheLoadedArchive) {
    const QString good = MakeArchive("gut.spr", {{"gfx\\a.png", "1"}, {"gfx\\b.png", "22"}});
    const QString missing = QString::fromStdString(FDir.File("fehlt.spr"));
    const QString picture = QString::fromStdString(FDir.File("foto.png"));
    WriteFileBytes(picture.toStdString(), "\x89PNG\r\n\x1a\n");
    const QString gone = "Datei " + missing + " kann nicht geöffnet werden.";
    // The name is for the trace, followed by the step that fails and the error it must give. The
    // steps run later, inside the loop, and look up FForm at that moment, so each uses the window
    // of its own round. Items(1) is the missing file, because opening the good archive puts that
    // one at position 0.
    const std::vector<std::tuple<const char*, std::function<void()>, QString>> ways{
        {"Öffnen", [&] { Open(missing); }, gone},
        {"Erneut öffnen", [&] { FForm->Erneutffnen1->Items(1)->Action()->trigger(); }, gone},
        {"kein Archiv", [&] { Open(picture); }, "Datei " + picture + " ist kein Zarnovik-Archiv."},
    };
    for (const auto& [way, fail, error] : ways) {
        SCOPED_TRACE(way);
        // Stored before the window is created, so that its menu has the missing file to offer.
        StoreRecentFiles({missing});
        CreateForm();
        Open(good);
        FForm->tvDirectories->SetCurrentNode(Node({"gfx"}));
        ASSERT_EQ(RowCount(), 2);
        FPrompts.Errors.clear();
        // Taken after the good archive has been opened, so the comparison below shows what the
        // failed attempt alone does to the list.
        const QStringList recent = RecentEntries();

        fail();
        EXPECT_EQ(FPrompts.Errors, QStringList{error});
        EXPECT_EQ(TreeShape(), "gut.spr\n  gfx: 0 1\n");
        EXPECT_EQ(RowCount(), 2);
        EXPECT_EQ(FForm->StatusBar1->SimpleText(), "2 Dateien");
        EXPECT_TRUE(FForm->ArchiveLoaded());
        EXPECT_EQ(FForm->Reader().FileName().Utf8(), good.toStdString());
        EXPECT_EQ(RecentEntries(), recent);
        EXPECT_TRUE(FForm->ffnen1->Enabled());
        // Each way gets a window of its own, and nothing a failed attempt leaves behind can help
        // or hide the next one.
        DestroyForm();
    }
}

TEST_F(Browsing, AFailedOpenOnAFirstStartKeepsErneutOeffnenGreyed) {
    CreateForm();
    Open(QString::fromStdString(FDir.File("fehlt.spr")));
    EXPECT_EQ(FPrompts.Errors.size(), 1);
    EXPECT_FALSE(FForm->Erneutffnen1->Enabled());
    // With no archive opened yet, the failed name would be the sole entry. It is not remembered,
    // so the menu has nothing to offer and stays grey.
    EXPECT_TRUE(RecentEntries().isEmpty());
}

TEST_F(Browsing, ASecondArchiveReplacesTheFirst) {
    const QString first = MakeArchive("eins.spr", {{"alt\\x", ""}, {"alt\\y", ""}});
    const QString second = MakeArchive("zwei.spr", {{"neu\\z", ""}});
    CreateForm();
    Open(first);
    Open(second);
    EXPECT_EQ(TreeShape(), "zwei.spr\n  neu: 0\n");
    EXPECT_EQ(FForm->Reader().FileName().Utf8(), second.toStdString());
    EXPECT_EQ(FForm->StatusBar1->SimpleText(), "1 Dateien");
    EXPECT_EQ(RecentEntries(), QStringList({second, first}));

    // Opening the archive that is already open loads it again: the tree does not grow a second
    // time, and the name keeps its one place at the front of the list.
    Open(second);
    EXPECT_EQ(TreeShape(), "zwei.spr\n  neu: 0\n");
    EXPECT_EQ(RecentEntries(), QStringList({second, first}));
}

TEST_F(Browsing, CancellingTheOpenDialogChangesNothing) {
    const QString archive = MakeArchive("a.spr", {{"d\\f", "x"}});
    CreateForm();
    Open(archive);
    FForm->tvDirectories->SetCurrentNode(Node({"d"}));
    const QString shape = TreeShape();
    // An empty answer stands for a cancelled dialog. It has to be queued before the command is
    // triggered, because the dialog asks for it while the command runs.
    FPrompts.FileAnswers.push_back(std::nullopt);
    FForm->ffnen1->Action()->trigger();
    EXPECT_EQ(TreeShape(), shape);
    EXPECT_EQ(ListRows(), QStringList{"f 1 0"});
    EXPECT_EQ(FForm->StatusBar1->SimpleText(), "1 Dateien");
    EXPECT_TRUE(FForm->ArchiveLoaded());
}

TEST_F(Browsing, OpenSetsTheFilterAndOffersTheLastName) {
    const QString archive = MakeArchive("a.spr", {{"d\\f", ""}});
    CreateForm();
    Open(archive);
    FPrompts.FileAnswers.push_back(std::nullopt);
    FForm->ffnen1->Action()->trigger();
    // Open goes through the same dialog, so the first request is its own, with no name to offer
    // yet, and the second is the cancelled one. The check also guards the two accesses by index
    // below.
    ASSERT_EQ(FPrompts.FileRequests.size(), 2u);
    for (const auto& request : FPrompts.FileRequests) {
        EXPECT_EQ(request.Kind, TFileDialog::TKind::Open);
        EXPECT_EQ(request.Filter, "Zarnovik Archivdateien (*.spr)|*.spr");
    }
    EXPECT_EQ(FPrompts.FileRequests[0].FileName, "");
    EXPECT_EQ(FPrompts.FileRequests[1].FileName, archive);
}

TEST_F(Browsing, ARecentEntryOpensItsArchive) {
    const QString first = MakeArchive("eins.spr", {{"a\\x", ""}});
    const QString second = MakeArchive("zwei.spr", {{"b\\y", ""}});
    StoreRecentFiles({first, second});
    CreateForm();
    // Makes sure that position 1 is zwei.spr before the next line triggers it. Once opened, it
    // moves to the front.
    ASSERT_EQ(RecentEntries(), QStringList({first, second}));
    FForm->Erneutffnen1->Items(1)->Action()->trigger();
    EXPECT_EQ(TreeShape(), "zwei.spr\n  b: 0\n");
    EXPECT_EQ(RecentEntries(), QStringList({second, first}));
}

TEST_F(Browsing, ARecentEntryWhoseFileHasGoneStaysInTheList) {
    const QString gone = QString::fromStdString(FDir.File("weg.spr"));
    const QString other = MakeArchive("da.spr", {{"a\\x", ""}});
    StoreRecentFiles({other, gone});
    CreateForm();
    FForm->Erneutffnen1->Items(1)->Action()->trigger();
    EXPECT_EQ(FPrompts.Errors, QStringList{"Datei " + gone + " kann nicht geöffnet werden."});
    // Neither removed nor moved to the front: just a successful open changes the order, so the
    // entry works again when the file comes back.
    EXPECT_EQ(RecentEntries(), QStringList({other, gone}));
}

TEST(ArchivePathNamePart, TakesWhatFollowsTheLastBackslash) {
    // The backslash alone separates. A name without one is returned whole, a path that ends in one
    // gives an empty name, and "a/b" is a single name with a slash in it.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"gfx\\menu\\start.png", "start.png"},
        {"a\\b", "b"},
        {"ohne", "ohne"},
        {"endet\\", ""},
        {"\\x", "x"},
        {"", ""},
        {"a/b", "a/b"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(TArchivePath(path).NamePart().Bytes(), name) << path;
}

} // namespace
