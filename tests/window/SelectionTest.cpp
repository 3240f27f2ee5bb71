// Runs over some entries: the selected files and folders ("Auswahl...", the
// list's context menu), a folder's subtree ("Ordner entpacken..."), and what
// every run says afterwards.
#include "FileListModel.h"
#include "FilterBox.h"
#include "MenuItem.h"
#include "RunPanel.h"
#include "RunReport.h"
#include "SprBuilder.h"
#include "SprReader.h"
#include "StatusBar.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace fs = std::filesystem;

namespace {

using TFiles = std::map<std::string, std::string>;

// The order matters: an entry's place here is its index in the archive, and the cancel test
// enlarges entries[3], "d\sub\tief\e.txt". The entry "anders\x" stands between two of tief's
// files, so a folder's entries are not one unbroken stretch. Contents of one to three bytes let
// the sums be checked by hand.
TEntries Fixture() {
    return {{"d\\a.txt", "A"},        {"d\\b.txt", "BB"},
            {"d\\sub\\c.txt", "CCC"}, {"d\\sub\\tief\\e.txt", "E"},
            {"anders\\x", "X"},       {"d\\sub\\tief\\f", "F"}};
}

class Selection : public TWindowTest {
  protected:
    // Folder names nodes below the archive's own; an empty list selects the archive node itself.
    // The function returns void because ASSERT_TRUE leaves it with a plain return.
    void Load(const TEntries& Entries, const QStringList& Folder) {
        CreateForm();
        Open(MakeArchive("a.spr", Entries));
        ASSERT_TRUE(FForm->ArchiveLoaded());
        FForm->tvDirectories->SetCurrentNode(Node(Folder));
    }

    // Clears once and then adds row by row with Select, so the rows pile up; ClearAndSelect inside
    // the loop would keep only the last one. The flag Rows widens each index from column 0 to its
    // whole row. A caption that the list does not show fails here, before an invalid index is
    // used.
    void SelectRows(const QStringList& Captions) const {
        FForm->lvFiles->clearSelection();
        for (const QString& caption : Captions) {
            const int row = Row(caption);
            ASSERT_GE(row, 0) << caption.toStdString();
            FForm->lvFiles->selectionModel()->select(FForm->Files().index(row, 0),
                                                     QItemSelectionModel::Select |
                                                         QItemSelectionModel::Rows);
        }
    }

    // Chooses Out(), made first, in the folder dialog of the next run.
    void ChooseOut() {
        fs::create_directories(Out());
        // One queued answer serves one folder dialog, so this is called before every run that is
        // to ask for a folder.
        FPrompts.FolderAnswers.push_back(QString::fromStdString(Out().string()));
    }

    fs::path Out() const { return FDir.Path() / "aus"; }
};

// Written maps each expected path, relative to Out() and with forward slashes, to the file's
// content. Name also becomes the end of the test's name, so it has to be unique within its suite
// and made of letters, digits and underscores.
struct TSelectionCase {
    const char* Name;
    QStringList Rows;
    TFiles Written;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// bytes of the struct.
void PrintTo(const TSelectionCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class SelectionRun : public Selection, public testing::WithParamInterface<TSelectionCase> {};

// With their paths below the folder shown, by the menu and the context menu.
TEST_P(SelectionRun, WritesTheSelectedFilesAndFolders) {
    Load(Fixture(), {"d"});
    // Both commands run in the same window on the same archive and have to give the same files.
    for (TMenuItem* command : {FForm->Auswahl1, FForm->Auswahlentpacken1}) {
        // Without this the second command would meet the files of the first and could pass without
        // writing anything.
        fs::remove_all(Out());
        SelectRows(GetParam().Rows);
        ChooseOut();
        command->Action()->trigger();
        // The whole map is compared, so a file too many fails just as a missing one does. The
        // files are read as soon as trigger() returns, which means that the run has to be over by
        // then.
        EXPECT_EQ(FilesBelow(Out()), GetParam().Written) << command->Name().toStdString();
    }
    // Both lists have gathered over the two runs, so one check here covers both commands.
    EXPECT_TRUE(FPrompts.Messages.isEmpty());
    EXPECT_TRUE(FPrompts.Errors.isEmpty());
}

// The paths start at the folder shown, "d": its entry "d\sub\tief\f" is expected as "sub/tief/f".
// Choosing "sub" brings in files at both levels below it.
INSTANTIATE_TEST_SUITE_P(
    Window, SelectionRun,
    testing::Values(
        TSelectionCase{"OneFile", {"b.txt"}, {{"b.txt", "BB"}}},
        TSelectionCase{"TwoFiles", {"a.txt", "b.txt"}, {{"a.txt", "A"}, {"b.txt", "BB"}}},
        TSelectionCase{"AFolderWithAllBelowIt",
                       {"sub"},
                       {{"sub/c.txt", "CCC"}, {"sub/tief/e.txt", "E"}, {"sub/tief/f", "F"}}},
        TSelectionCase{
            "AFolderAndAFile",
            {"b.txt", "sub"},
            {{"b.txt", "BB"}, {"sub/c.txt", "CCC"}, {"sub/tief/e.txt", "E"}, {"sub/tief/f", "F"}}}),
    [](const testing::TestParamInfo<TSelectionCase>& Info) { return Info.param.Name; });

// With a filter the rows can come from different folders, so the paths are kept from the archive's
// root: "d/a.txt" here, where the same file chosen in the unfiltered folder gives "a.txt". The
// entries "anders\x" and "d\sub\tief\f" do not contain ".txt" and stay out.
TEST_F(Selection, AFiltersResultKeepsTheWholePaths) {
    Load(Fixture(), {"d"});
    QTest::keyClicks(FForm->edFilter, ".txt");
    // Selecting before the search is done could pick rows of the list as it was before the filter.
    WaitForFilter();
    FForm->lvFiles->selectAll();
    ChooseOut();
    FForm->Auswahl1->Action()->trigger();
    EXPECT_EQ(FilesBelow(Out()), (TFiles{{"d/a.txt", "A"},
                                         {"d/b.txt", "BB"},
                                         {"d/sub/c.txt", "CCC"},
                                         {"d/sub/tief/e.txt", "E"}}));
}

// No folder answer is queued, so a dialog would fail the test inside the prompts as well as in the
// count. Out() has not been made either, so its existence would show that something was written.
TEST_F(Selection, NothingSelectedAsksForNothing) {
    Load(Fixture(), {"d"});
    FForm->lvFiles->clearSelection();
    FForm->Auswahl1->Action()->trigger();
    EXPECT_EQ(FPrompts.FolderRequests, 0);
    EXPECT_FALSE(fs::exists(Out()));
}

// Node is the path of node names below the archive node, as Load takes it.
struct TFolderCase {
    const char* Name;
    QStringList Node;
    TFiles Written;
};

void PrintTo(const TFolderCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class FolderRun : public Selection, public testing::WithParamInterface<TFolderCase> {};

// The folder lands in the chosen one with everything below it; the archive
// node's is the whole archive.
TEST_P(FolderRun, WritesTheFolderWithItsSubtree) {
    Load(Fixture(), GetParam().Node);
    ChooseOut();
    // The command takes its folder from the tree's current node, which Load has set.
    FForm->Ordnerentpacken1->Action()->trigger();
    EXPECT_EQ(FilesBelow(Out()), GetParam().Written);
}

// Only the chosen folder's own name is kept and its parents are dropped: for {"d", "sub", "tief"}
// the entry "d\sub\tief\f" lands as "tief/f". The archive node adds no name of its own, so its
// files keep their full paths.
INSTANTIATE_TEST_SUITE_P(
    Window, FolderRun,
    testing::Values(
        TFolderCase{"Nested",
                    {"d", "sub"},
                    {{"sub/c.txt", "CCC"}, {"sub/tief/e.txt", "E"}, {"sub/tief/f", "F"}}},
        TFolderCase{"Deepest", {"d", "sub", "tief"}, {{"tief/e.txt", "E"}, {"tief/f", "F"}}},
        TFolderCase{"TheArchive",
                    {},
                    {{"d/a.txt", "A"},
                     {"d/b.txt", "BB"},
                     {"d/sub/c.txt", "CCC"},
                     {"d/sub/tief/e.txt", "E"},
                     {"anders/x", "X"},
                     {"d/sub/tief/f", "F"}}}),
    [](const testing::TestParamInfo<TFolderCase>& Info) { return Info.param.Name; });

// The tree's context menu acts on the node it was opened on, not on the one
// selected.
TEST_F(Selection, TheTreesContextMenuExtractsTheNodeUnderTheMouse) {
    // The selected node differs from the one clicked, so a command that went by the selection
    // would write "anders/x" and fail.
    Load(Fixture(), {"anders"});
    TDirTreeView* tree = FForm->tvDirectories;
    const QPoint at = tree->visualRect(tree->Nodes().IndexOf(Node({"d", "sub", "tief"}))).center();
    // The timer is set before the signal is emitted because the emit returns only once the menu
    // has closed; the lambda runs in the event loop that turns meanwhile. Its captures by
    // reference stay valid for that reason.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->actions(), QList<QAction*>{FForm->Ordnerentpacken1->Action()});
        ChooseOut();
        // Triggered while the menu is still open, so that the command works on the node the menu
        // belongs to.
        FForm->Ordnerentpacken1->Action()->trigger();
        // Ends the menu's event loop; otherwise the emit below would not come back.
        menu->close();
    });
    emit tree->customContextMenuRequested(at);
    EXPECT_EQ(FilesBelow(Out()), (TFiles{{"tief/e.txt", "E"}, {"tief/f", "F"}}));
    EXPECT_EQ(tree->CurrentNode(), Node({"anders"}));
}

// --- What a run says afterwards ------------------------------------------------

TEST_F(Selection, ARunSumsUpInTheStatusLineThenTheCountComesBack) {
    Load(Fixture(), {"d"});
    // A short notice time lets the test see the notice go without a long wait.
    FForm->StatusBar1->SetNoticeTime(50);
    SelectRows({"a.txt", "b.txt"});
    ChooseOut();
    FForm->Auswahl1->Action()->trigger();
    // The sizes are those of the two contents, "A" and "BB": 1 + 2 = 3 bytes.
    const QString summary = "2 Dateien (3 Bytes) nach " +
                            QDir::toNativeSeparators(QString::fromStdString(Out().string())) +
                            " entpackt";
    EXPECT_EQ(FForm->StatusBar1->Text(), summary);
    // The notice only covers the count of the archive's six entries; the simple text beneath it is
    // unchanged and shows again when the notice is gone.
    EXPECT_EQ(FForm->StatusBar1->SimpleText(), "6 Dateien");
    EXPECT_TRUE(QTest::qWaitFor([&] { return FForm->StatusBar1->Notice().isEmpty(); }, 5000));
    EXPECT_EQ(FForm->StatusBar1->Text(), "6 Dateien");
}

TEST_F(Selection, ACancelledRunSaysHowManyOfHowManyWereWritten) {
    TEntries entries = Fixture();
    // The third entry is large: its name is drawn, in a pass of its own,
    // before it is written, and Cancel is clicked then.
    entries[3].second = std::string(300 * 1024, 'E');
    Load(entries, {"d"});
    // The folder is selected first, yet "a.txt" is among the files written: the run follows the
    // archive's order, not the order of selection. The four files are entries 0, 2, 3 and 5, and
    // Cancel comes at entry 3, after two are written.
    SelectRows({"sub", "a.txt"});
    ChooseOut();
    // The caption is the entry's whole path with forward slashes, not the path below Out(). The
    // watcher needs the window's label, so it is made after Load and before the run.
    TWhenDrawn cancel(*FForm, "d/sub/tief/e.txt", [this] { FForm->btCancel->click(); });
    FForm->Auswahl1->Action()->trigger();
    EXPECT_TRUE(cancel.Done);
    EXPECT_EQ(FForm->StatusBar1->Notice(), "Abgebrochen: 2 von 4 Dateien entpackt");
    EXPECT_EQ(FilesBelow(Out()), (TFiles{{"a.txt", "A"}, {"sub/c.txt", "CCC"}}));
}

TEST(RunSummaryText, SaysWhatWasWrittenWhereAndWhatWasNot) {
    TTempDir dir;
    TSprBuilder builder;
    builder.AddPath("d\\gross.bin", "");
    builder.AddPath("d\\" + std::string(100, 'o') + "\\lang", "");
    builder.Write(dir.File("a.spr"));
    TSprReader reader;
    reader.OpenArchive(TDiskName(dir.File("a.spr")));
    // Fills in a summary by hand, so that large numbers can be tried without extracting anything.
    // The reader serves to turn the indices in CutOff into names.
    const auto summary = [&](int Total, int Written, std::uint64_t Bytes, TRunCounts Counts,
                             bool Cancelled, std::vector<int> CutOff = {}) {
        TSprExtractSummary s;
        s.Total = Total;
        s.Written = Written;
        s.Bytes = Bytes;
        s.Cancelled = Cancelled;
        s.CutOff = std::move(CutOff);
        return RunSummaryText(reader, s, Counts, "/ziel/ordner");
    };
    // 58,000,000 / 1,048,576 is about 55.3; the text uses the German decimal comma and thousands
    // point.
    EXPECT_EQ(summary(20000, 20000, 58'000'000, {}, false),
              "20.000 Dateien (55,3 MiB) nach /ziel/ordner entpackt");
    EXPECT_EQ(summary(1, 1, 1, {}, false), "1 Datei (1 Byte) nach /ziel/ordner entpackt");
    EXPECT_EQ(summary(0, 0, 0, {}, false), "0 Dateien (0 Bytes) nach /ziel/ordner entpackt");
    // The counts stand in the order skipped, kept, unknown method, damaged; a count of zero is
    // left out of the text.
    EXPECT_EQ(summary(10, 7, 700, {2, 1, 0, 1}, false),
              "7 Dateien (700 Bytes) nach /ziel/ordner entpackt, 2 übersprungen, 1 behalten, "
              "1 beschädigt");
    EXPECT_EQ(summary(40, 40, 4 << 20, {0, 0, 30, 2}, false),
              "40 Dateien (4,0 MiB) nach /ziel/ordner entpackt, 30 mit unbekanntem Verfahren, "
              "2 beschädigt");
    EXPECT_EQ(summary(20000, 8110, 1, {}, true), "Abgebrochen: 8.110 von 20.000 Dateien entpackt");
    // The noun goes with the total, not with the number written: 0 of 1 gives "Datei".
    EXPECT_EQ(summary(1, 0, 0, {}, true), "Abgebrochen: 0 von 1 Datei entpackt");
    EXPECT_EQ(summary(9, 3, 0, {1, 0, 0, 0}, true),
              "Abgebrochen: 3 von 9 Dateien entpackt, 1 übersprungen");
    // The entries cut off in the middle are named.
    EXPECT_EQ(summary(9, 3, 0, {}, true, {0}),
              "Abgebrochen: 3 von 9 Dateien entpackt, „d/gross.bin“ unvollständig und entfernt");
    // The first index in CutOff is named and the others are counted. The path has 2 + 100 + 5 =
    // 107 characters; its first 26 and last 53 are kept around the ellipsis, 80 in all.
    EXPECT_EQ(summary(9, 3, 0, {}, true, {1, 0}),
              "Abgebrochen: 3 von 9 Dateien entpackt, „d/" + QString(26 - 2, 'o') + "…" +
                  QString(48, 'o') + "/lang“ und 1 weitere unvollständig und entfernt");
}

TEST(RunProblemsText, NamesAFewShortenedPathsOfEachKindAndCountsTheRest) {
    TTempDir dir;
    TSprBuilder builder;
    // Entries 0 to 7 get the names weg0 to weg7, and the long path after them is entry 8.
    for (int i = 0; i < 8; ++i)
        builder.AddPath("d\\weg" + std::to_string(i), "");
    builder.AddPath(std::string(100, 'o') + "\\lang", "");
    builder.Write(dir.File("a.spr"));
    TSprReader reader;
    reader.OpenArchive(TDiskName(dir.File("a.spr")));

    std::vector<TRunProblem> problems;
    // Seven of one kind are two more than the five that are named, which brings out the line "…
    // und 2 weitere."
    for (int i = 0; i < 7; ++i)
        problems.push_back({i, TRunProblemKind::Skipped, "weil"});
    // The kinds are added in another order than the text shows them: skipped, kept, unknown
    // method, damaged. Entries 2 and 3 are already among the skipped ones and are named again
    // under their second kind.
    problems.push_back({7, TRunProblemKind::Damaged, "kaputt"});
    problems.push_back({8, TRunProblemKind::Damaged, "auch"});
    problems.push_back(
        {2, TRunProblemKind::UnknownMethod, "Kompressionsverfahren unbekannt: ABCD"});
    // Without a reason the path stands alone, with no colon after it.
    problems.push_back({3, TRunProblemKind::Kept, ""});
    EXPECT_EQ(RunProblemsText(reader, problems),
              "7 Einträge wurden nicht entpackt:\n"
              "d/weg0: weil\nd/weg1: weil\nd/weg2: weil\nd/weg3: weil\nd/weg4: weil\n"
              "… und 2 weitere.\n\n"
              "1 vorhandene Datei wurde behalten:\nd/weg3\n\n"
              "1 Eintrag wurde leer angelegt, sein Kompressionsverfahren ist unbekannt:\n"
              "d/weg2: Kompressionsverfahren unbekannt: ABCD\n\n"
              "2 Einträge wurden entpackt, sind aber beschädigt:\n"
              "d/weg7: kaputt\n" +
                  QString(26, 'o') + "…" + QString(48, 'o') + "/lang: auch");
    EXPECT_EQ(RunProblemsText(reader, {}), "");
    EXPECT_EQ(RunProblemsText(reader, {{3, TRunProblemKind::Damaged, "kaputt"}}),
              "1 Eintrag wurde entpackt, ist aber beschädigt:\nd/weg3: kaputt");
    EXPECT_EQ(
        RunProblemsText(reader, {{3, TRunProblemKind::Kept, ""}, {4, TRunProblemKind::Kept, ""}}),
        "2 vorhandene Dateien wurden behalten:\nd/weg3\nd/weg4");
}

} // namespace
