// The file list: its columns, its orders by header clicks, the sub-folders on
// top, opening a folder from the list, and the filter box.
#include "FileListModel.h"
#include "FilterBox.h"
#include "FilterSearch.h"
#include "MenuItem.h"
#include "SizeTexts.h"
#include "SprBuilder.h"
#include "SprReader.h"
#include "StatusBar.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>

namespace {

// The helpers below work on FForm, so a test has to build the window, mostly through Load, before
// it calls any of them except WriteArchive.
class FileList : public TWindowTest {
  protected:
    // The file name is fixed, so two calls in one test write to the same path. The form takes the
    // path as a QString, hence the conversion.
    QString WriteArchive(const TSprBuilder& Builder) const {
        const std::string file = FDir.File("a.spr");
        Builder.Write(file);
        return QString::fromStdString(file);
    }

    // Builds the window, opens the archive and makes Folder the tree's current node, which fills
    // the list. An empty Folder stands for the archive's own node. The return type must stay void
    // because ASSERT_TRUE returns without a value, and it leaves only Load, not the calling test.
    void Load(const QString& Archive, const QStringList& Folder) {
        CreateForm();
        Open(Archive);
        ASSERT_TRUE(FForm->ArchiveLoaded());
        FForm->tvDirectories->SetCurrentNode(Node(Folder));
    }

    // Reads from the model rather than the view, so a column hidden in the header can be read too.
    // A role without a value yields an empty string.
    QString Cell(int Row, int Column, int Role = Qt::DisplayRole) const {
        const TFileListModel& files = FForm->Files();
        return files.data(files.index(Row, Column), Role).toString();
    }

    // The names of the rows, in order.
    QStringList Names() const {
        QStringList names;
        for (int row = 0; row < RowCount(); ++row)
            names << Cell(row, TFileListModel::ColName);
        return names;
    }

    void ClickHeader(int Column) const {
        QHeaderView* header = FForm->lvFiles->header();
        // The section's position is its left edge. The 5 pixels move the click inside it, since a
        // press right on a boundary can grab the handle that resizes columns. The event goes to
        // the viewport because a scroll area takes its mouse input there.
        const QPoint at(header->sectionViewportPosition(Column) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
};

// Entry d\Name with its record's sizes and method forced; the list reads them
// without unpacking anything.
void AddEntry(TSprBuilder& Builder, std::uint32_t Dir, const std::string& Name, std::uint32_t Size,
              const std::optional<std::string>& Method, std::size_t Packed) {
    // The whole name goes in as the name part, with extension and content left empty. The fields
    // are then overwritten, so UnpackedSize need not agree with Data.
    TSprBuilder::TFile& file = Builder.File(Builder.AddFile(Dir, Name, "", ""));
    file.UnpackedSize = Size;
    file.Method = Method;
    // Packed counts only when there is a method. A stored entry gets no data at all, yet the list
    // shows its unpacked size as the packed one.
    file.Data = std::string(Method ? Packed : 0, 'p');
}

// Five files and three sub-folders in d.
TSprBuilder SortFixture() {
    // The entries are added in an order that matches none of the expected ones, so a list that did
    // not sort would fail. Their packed sizes are 300, 20, 400, 5 and 0: bild.png comes after
    // datei2.txt by size (50 to 20) but before it by packed size (5 to 20), which tells the two
    // columns apart.
    TSprBuilder b;
    const auto d = b.AddDir("d");
    for (const char* sub : {"sub10", "sub2", "Sub1"})
        b.AddFile(b.AddDir(sub, d), "x", "", "");
    AddEntry(b, d, "datei10.txt", 300, std::nullopt, 0);
    AddEntry(b, d, "datei2.txt", 20, std::nullopt, 0);
    AddEntry(b, d, "Datei1.txt", 1000, "SLZX", 400);
    AddEntry(b, d, "bild.png", 50, "ABCD", 5);
    AddEntry(b, d, "leer", 0, std::nullopt, 0);
    return b;
}

struct TSortCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // only letters, digits and underscores.
    const char* Name;
    // Header clicks, in order.
    std::vector<int> Clicks;
    // The complete expected list from top to bottom, folders included.
    QStringList Rows;
};

// GoogleTest finds this overload by the argument's type, so it has to stay in the type's
// namespace. Without it a failure would print the struct as raw bytes.
void PrintTo(const TSortCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// FileList is already a fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class FileListSort : public FileList, public testing::WithParamInterface<TSortCase> {};

TEST_P(FileListSort, HeaderClicksSortFoldersStayOnTop) {
    Load(WriteArchive(SortFixture()), {"d"});
    for (const int column : GetParam().Clicks)
        ClickHeader(column);
    EXPECT_EQ(Names(), GetParam().Rows);
    const QHeaderView* header = FForm->lvFiles->header();
    // The arrow in the header and the order in the model are separate states, and a click has to
    // leave them in agreement.
    EXPECT_EQ(header->sortIndicatorSection(), FForm->Files().SortColumn());
    EXPECT_EQ(header->sortIndicatorOrder(), FForm->Files().SortOrder());
}

// Short column names keep the click lists below readable. Structs with members of the same names,
// such as TColumnsRow, hide them only within their own scope.
constexpr int Name = TFileListModel::ColName, Size = TFileListModel::ColSize,
              Packed = TFileListModel::ColPacked, Ratio = TFileListModel::ColRatio,
              Method = TFileListModel::ColMethod;

// Names ascending is the starting order, so the first click on Name already reverses it, while a
// click on another column starts ascending. Folders follow the direction only for Name; under the
// other columns they stay in ascending name order. Methods sort as ABCD, gespeichert, SLZX, which
// plain character codes would not give, as they put S before g.
INSTANTIATE_TEST_SUITE_P(
    Window, FileListSort,
    testing::Values(TSortCase{"NaturalNamesUntilAClick",
                              {},
                              {"Sub1", "sub2", "sub10", "bild.png", "Datei1.txt", "datei2.txt",
                               "datei10.txt", "leer"}},
                    TSortCase{"NameClickedReverses",
                              {Name},
                              {"sub10", "sub2", "Sub1", "leer", "datei10.txt", "datei2.txt",
                               "Datei1.txt", "bild.png"}},
                    TSortCase{"NameClickedTwiceAscendsAgain",
                              {Name, Name},
                              {"Sub1", "sub2", "sub10", "bild.png", "Datei1.txt", "datei2.txt",
                               "datei10.txt", "leer"}},
                    TSortCase{"Size",
                              {Size},
                              {"Sub1", "sub2", "sub10", "leer", "datei2.txt", "bild.png",
                               "datei10.txt", "Datei1.txt"}},
                    TSortCase{"SizeClickedTwiceDescends",
                              {Size, Size},
                              {"Sub1", "sub2", "sub10", "Datei1.txt", "datei10.txt", "bild.png",
                               "datei2.txt", "leer"}},
                    TSortCase{"Packed",
                              {Packed},
                              {"Sub1", "sub2", "sub10", "leer", "bild.png", "datei2.txt",
                               "datei10.txt", "Datei1.txt"}},
                    // An empty entry has no ratio; equal ratios keep the names' order.
                    TSortCase{"Ratio",
                              {Ratio},
                              {"Sub1", "sub2", "sub10", "leer", "bild.png", "Datei1.txt",
                               "datei2.txt", "datei10.txt"}},
                    TSortCase{"Method",
                              {Method},
                              {"Sub1", "sub2", "sub10", "bild.png", "datei2.txt", "datei10.txt",
                               "leer", "Datei1.txt"}},
                    TSortCase{"MethodDescendingKeepsNamesAscendingWithin",
                              {Method, Method},
                              {"Sub1", "sub2", "sub10", "Datei1.txt", "datei2.txt", "datei10.txt",
                               "leer", "bild.png"}},
                    TSortCase{"ANewColumnStartsAscending",
                              {Size, Size, Packed},
                              {"Sub1", "sub2", "sub10", "leer", "bild.png", "datei2.txt",
                               "datei10.txt", "Datei1.txt"}}),
    [](const testing::TestParamInfo<TSortCase>& Info) { return Info.param.Name; });

// A header click must not leave the current row or the selection on other
// entries: "Eigenschaften" or Strg+X would then act on a file nobody chose.
TEST_F(FileList, HeaderClicksKeepTheCurrentRowAndTheSelectionOnTheirEntries) {
    Load(WriteArchive(SortFixture()), {"d"});
    const auto caption = [this](int Row) {
        return FForm->Files().data(FForm->Files().index(Row, 0), Qt::DisplayRole).toString();
    };
    QItemSelectionModel* selection = FForm->lvFiles->selectionModel();
    // NoUpdate moves the current row without touching the selection, so the two are set up, and
    // can go wrong, independently.
    selection->setCurrentIndex(FForm->Files().index(Row("datei2.txt"), 0),
                               QItemSelectionModel::NoUpdate);
    // A folder, the current file and another file are chosen. The Rows flag matters because
    // selectedRows() reports only rows that are selected across all columns.
    for (const char* chosen : {"sub2", "datei2.txt", "leer"})
        selection->select(FForm->Files().index(Row(chosen), 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The current entry really does move: datei2.txt starts in row 5, goes to row 4 by ascending
    // size and to row 6 by descending size. A view that merely kept its row number would fail.
    for (const int column : {Size, Size, Method, Name, Name}) {
        ClickHeader(column);
        EXPECT_EQ(caption(FForm->lvFiles->currentIndex().row()), "datei2.txt");
        QStringList selected;
        for (const QModelIndex& row : selection->selectedRows())
            selected.append(caption(row.row()));
        // selectedRows() promises no order, and the rows move with each click, so the names are
        // sorted before comparing.
        selected.sort();
        EXPECT_EQ(selected, QStringList({"datei2.txt", "leer", "sub2"})) << column;
    }
}

// The sizes run against each other: in eins the files a, bb and ccc have 3, 2 and 1 bytes, in zwei
// 1, 2 and 3. The same ascending order by size therefore shows the names in opposite order in the
// two folders.
TEST_F(FileList, TheChosenOrderStaysForTheNextFolder) {
    TEntries entries;
    for (const char* name : {"a", "bb", "ccc"}) {
        entries.push_back({std::string("eins\\") + name, std::string(4 - std::strlen(name), 'x')});
        entries.push_back({std::string("zwei\\") + name, std::string(std::strlen(name), 'x')});
    }
    Load(MakeArchive("a.spr", entries), {"eins"});
    ClickHeader(Size);
    EXPECT_EQ(Names(), QStringList({"ccc", "bb", "a"}));
    FForm->tvDirectories->SetCurrentNode(Node({"zwei"}));
    EXPECT_EQ(Names(), QStringList({"a", "bb", "ccc"}));
    // By size and by name zwei looks the same, so the check above cannot tell them apart. This
    // click can: it reverses the rows only if Size was still the sorting column, whereas a newly
    // chosen column would start ascending.
    ClickHeader(Size);
    EXPECT_EQ(Names(), QStringList({"ccc", "bb", "a"}));
}

// The columns' state is kept with the window's layout, the order among it.
TEST_F(FileList, TheNextStartKeepsTheChosenOrder) {
    const QString archive = WriteArchive(SortFixture());
    Load(archive, {"d"});
    // Two clicks give a descending order, which differs from the start order in both column and
    // direction, so the second window cannot match it by default.
    ClickHeader(Size);
    ClickHeader(Size);
    FForm->close();
    DestroyForm();

    Load(archive, {"d"});
    EXPECT_EQ(FForm->lvFiles->header()->sortIndicatorSection(), Size);
    EXPECT_EQ(FForm->lvFiles->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(Names(), QStringList({"Sub1", "sub2", "sub10", "Datei1.txt", "datei10.txt",
                                    "bild.png", "datei2.txt", "leer"}));
}

// One expected row: the text of each column, then the tool tips of the two size columns.
struct TColumnsRow {
    QString Name, Size, Packed, Ratio, Method, SizeTip, PackedTip;
};

TEST_F(FileList, ColumnsShowSizesRatioAndMethod) {
    TSprBuilder b;
    const auto d = b.AddDir("d");
    // The sizes are forced because no test could hold real contents of this length: 4294967295 is
    // the largest value of the 32-bit field.
    AddEntry(b, d, "gross.bin", 1234567, std::nullopt, 0);
    AddEntry(b, d, "Datei1.txt", 1000, "SLZX", 400);
    AddEntry(b, d, "bild.png", 50, "ABCD", 5);
    AddEntry(b, d, "leer", 0, std::nullopt, 0);
    // Four null bytes give no readable method and show as "unbekannt". In the next entry the
    // explicit length 4 keeps the null inside the string; the list shows the part before it, "SL".
    AddEntry(b, d, "null", 10, std::string(4, '\0'), 3);
    AddEntry(b, d, "halb", 1, std::string("SL\0X", 4), 1);
    AddEntry(b, d, "riesig", 4294967295u, "SLZX", 4096);
    b.AddFile(d, "echt", ".txt", "Inhalt");
    Load(WriteArchive(b), {"d"});

    // The rows stand in name order, the list's order before any click. For riesig, 4096 of
    // 4294967295 bytes is about 0.0001 %, which rounds to "0 %"; leer has no ratio, so its cell is
    // empty rather than "0 %".
    const std::vector<TColumnsRow> expected{
        {"bild.png", "50", "5", "10 %", "ABCD", "50 Bytes", "5 Bytes"},
        {"Datei1.txt", "1.000", "400", "40 %", "SLZX", "1.000 Bytes", "400 Bytes"},
        {"echt.txt", "6", "6", "100 %", "gespeichert", "6 Bytes", "6 Bytes"},
        {"gross.bin", "1.234.567", "1.234.567", "100 %", "gespeichert", "1,2 MiB", "1,2 MiB"},
        {"halb", "1", "1", "100 %", "SL", "1 Byte", "1 Byte"},
        {"leer", "0", "0", "", "gespeichert", "0 Bytes", "0 Bytes"},
        {"null", "10", "3", "30 %", "unbekannt", "10 Bytes", "3 Bytes"},
        {"riesig", "4.294.967.295", "4.096", "0 %", "SLZX", "4,0 GiB", "4,0 KiB"},
    };
    // The loop uses the row number as an index into expected, so a differing count has to stop the
    // test here.
    ASSERT_EQ(RowCount(), int(expected.size()));
    for (int row = 0; row < RowCount(); ++row) {
        const TColumnsRow& e = expected[std::size_t(row)];
        const QStringList seen{Cell(row, Name),
                               Cell(row, Size),
                               Cell(row, Packed),
                               Cell(row, Ratio),
                               Cell(row, Method),
                               Cell(row, Size, Qt::ToolTipRole),
                               Cell(row, Packed, Qt::ToolTipRole)};
        EXPECT_EQ(seen, QStringList(
                            {e.Name, e.Size, e.Packed, e.Ratio, e.Method, e.SizeTip, e.PackedTip}));
    }
    const auto alignment = [&](int Column) {
        return FForm->Files().data(FForm->Files().index(0, Column), Qt::TextAlignmentRole);
    };
    // The value can combine horizontal and vertical flags, so only the AlignRight bit is tested.
    // The name column gives no value and leaves the alignment to the view.
    for (const int column : {Size, Packed, Ratio})
        EXPECT_TRUE(alignment(column).value<Qt::Alignment>() & Qt::AlignRight) << column;
    EXPECT_FALSE(alignment(Name).isValid());
}

// Units step by 1024 while digits are grouped by thousands, so 1023 is still "1.023 Bytes" and
// 1024 is "1,0 KiB". 4294967295 lies one byte below 4 GiB and rounds to "4,0 GiB". ByteCountText
// adds the readable size only once it is no longer in bytes.
TEST(SizeTexts, GroupDigitsAndNameUnits) {
    const struct {
        std::uint64_t Value;
        QString Grouped, Readable, ByteCount;
    } cases[] = {
        {0, "0", "0 Bytes", "0 Bytes"},
        {1, "1", "1 Byte", "1 Byte"},
        {999, "999", "999 Bytes", "999 Bytes"},
        {1023, "1.023", "1.023 Bytes", "1.023 Bytes"},
        {1024, "1.024", "1,0 KiB", "1.024 Bytes (1,0 KiB)"},
        {1234567, "1.234.567", "1,2 MiB", "1.234.567 Bytes (1,2 MiB)"},
        {4294967295u, "4.294.967.295", "4,0 GiB", "4.294.967.295 Bytes (4,0 GiB)"},
        {5000000000000u, "5.000.000.000.000", "4,5 TiB", "5.000.000.000.000 Bytes (4,5 TiB)"}};
    for (const auto& c : cases) {
        EXPECT_EQ(GroupedNumber(c.Value), c.Grouped);
        EXPECT_EQ(ReadableSize(c.Value), c.Readable);
        EXPECT_EQ(ByteCountText(c.Value), c.ByteCount);
    }
    // The packed size comes first. The result is rounded to the nearest whole number (66.7 becomes
    // 67), is not capped at 100, and is empty for an unpacked size of 0, where a division would
    // have no result.
    EXPECT_EQ(PackingRatio(1, 3), "33 %");
    EXPECT_EQ(PackingRatio(2, 3), "67 %");
    EXPECT_EQ(PackingRatio(31, 10), "310 %");
    EXPECT_EQ(PackingRatio(5, 0), "");
}

TEST_F(FileList, SubFoldersStandOnTopWithTheFolderPicture) {
    Load(MakeArchive("a.spr", {{"d\\b.txt", "1"}, {"d\\z\\x", ""}, {"d\\a\\y", ""}}), {"d"});
    // Each row reads name, size, entry number. Folders have no size and the number -1; b.txt was
    // added first, so it is entry 0 although it stands last.
    EXPECT_EQ(ListRows(), QStringList({"a  -1", "z  -1", "b.txt 1 0"}));
    const QIcon icon =
        FForm->Files().data(FForm->Files().index(0, Name), Qt::DecorationRole).value<QIcon>();
    // QIcon has no comparison, so both are rendered at the same size and compared as images.
    EXPECT_EQ(icon.pixmap(16).toImage(), FForm->imFolders.Picture(1).toImage());
    const QIcon file =
        FForm->Files().data(FForm->Files().index(2, Name), Qt::DecorationRole).value<QIcon>();
    EXPECT_FALSE(file.isNull());
    EXPECT_NE(file.pixmap(16).toImage(), icon.pixmap(16).toImage());
    // The model hands out the tree's own node for a folder row, which is what lets the list open
    // it. EntryAt gives -1 there, so callers must check before using it as an entry number.
    EXPECT_EQ(FForm->Files().FolderAt(1), Node({"d", "z"}));
    EXPECT_EQ(FForm->Files().EntryAt(1), -1);
    EXPECT_EQ(FForm->Files().EntryAt(2), 0);
}

// Opening a folder row, by double-click or Enter, selects its node in the tree.
TEST_F(FileList, AFolderRowOpensByDoubleClickOrEnter) {
    Load(
        MakeArchive("a.spr", {{"d\\b.txt", "1"}, {"d\\unter\\x", "22"}, {"d\\unter\\tief\\y", ""}}),
        {"d"});
    // The position is taken once, before the first click, so both events hit the same spot.
    const auto doubleClick = [&](int Row) {
        const QPoint at = RowRect(Row).center();
        QTest::mouseClick(FForm->lvFiles->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(FForm->lvFiles->viewport(), Qt::LeftButton, {}, at);
    };
    doubleClick(Row("unter"));
    EXPECT_EQ(FForm->tvDirectories->CurrentNode(), Node({"d", "unter"}));
    EXPECT_EQ(ListRows(), QStringList({"tief  -1", "x 2 1"}));

    // Key_Return is the main key; the extracting test below sends Key_Enter, the one on the number
    // pad, so both are covered.
    FForm->lvFiles->setFocus();
    SelectRow(Row("tief"));
    QTest::keyClick(FForm->lvFiles, Qt::Key_Return);
    EXPECT_EQ(FForm->tvDirectories->CurrentNode(), Node({"d", "unter", "tief"}));
    EXPECT_EQ(ListRows(), QStringList({"y 0 2"}));
    // Load already caused one file request by opening the archive. A second would mean that the
    // folder row was treated as a file to extract.
    EXPECT_TRUE(FPrompts.FileRequests.size() == 1) << "only the open dialog";
}

TEST_F(FileList, EnterOnAFileExtractsItLikeADoubleClick) {
    Load(MakeArchive("a.spr", {{"d\\b.txt", "Inhalt"}}), {"d"});
    const QString dest = QString::fromStdString(FDir.File("kopie.txt"));
    // The answer has to be queued before the key press, because the dialog's request is met while
    // the key is being handled.
    FPrompts.FileAnswers.push_back(dest);
    SelectRow(0);
    QTest::keyClick(FForm->lvFiles, Qt::Key_Enter);
    // Request 0 is the open dialog from Load, request 1 the one for saving. The assertion guards
    // the index used next.
    ASSERT_EQ(FPrompts.FileRequests.size(), 2u);
    EXPECT_EQ(FPrompts.FileRequests[1].FileName, "b.txt");
    EXPECT_EQ(ReadFileBytes(dest.toStdString()), "Inhalt");
}

// --- The filter box ---------------------------------------------------------

TEntries FilterFixture() {
    // Names are stored as single bytes, with \xdf for the sharp s. The literal is split after it
    // because a hex escape takes in every hex digit that follows, and the "e" is one. The order
    // here fixes the entry numbers 0 to 6 that later tests expect, and the content lengths fix the
    // sizes.
    return {{"bilder\\urlaub\\Strand.png", "1"},
            {"bilder\\Stra\xdf"
             "e.jpg",
             "22"},
            {"texte\\liesmich.txt", "333"},
            {"texte\\alt\\LIESMICH.bak", "4444"},
            {"a\\b.png", "55555"},
            {"a\\datei2", ""},
            {"a\\datei10", ""}};
}

struct TFilterCase {
    // Also the end of the test's name, with the same limits as in TSortCase.
    const char* Name;
    QString Pattern;
    // "name in folder" per row.
    QStringList Rows;
};

void PrintTo(const TFilterCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class Filter : public FileList, public testing::WithParamInterface<TFilterCase> {
  protected:
    // The folder is part of the row text because a flat list can show files from different
    // folders; its path is joined with "/", as in "LIESMICH.bak in texte/alt".
    QStringList FlatRows() const {
        QStringList rows;
        for (int row = 0; row < RowCount(); ++row)
            rows << Cell(row, Name) + " in " + Cell(row, TFileListModel::ColFolder);
        return rows;
    }
};

TEST_P(Filter, ShowsTheMatchesOfTheWholeArchiveFlatWithTheirFolder) {
    // The tree stands on texte, yet several cases expect rows only from other folders, which shows
    // that the search is not bound to the current one.
    Load(MakeArchive("a.spr", FilterFixture()), {"texte"});
    QTest::keyClicks(FForm->edFilter, GetParam().Pattern);
    // The search runs on another thread, so the rows may be read only after this wait.
    WaitForFilter();
    EXPECT_TRUE(FForm->Files().Flat());
    EXPECT_FALSE(FForm->lvFiles->isColumnHidden(TFileListModel::ColFolder));
    // Qt reports size 0 for a hidden section, so the width also confirms that the column is really
    // shown.
    EXPECT_EQ(FForm->lvFiles->header()->sectionSize(TFileListModel::ColFolder), 200);
    EXPECT_EQ(FlatRows(), GetParam().Rows);
    EXPECT_EQ(FForm->StatusBar1->SimpleText(),
              QString::number(GetParam().Rows.size()) + " Treffer");
}

// A pattern may match any part of a name, with or without wildcards: "stra?" finds Strand.png,
// where more text follows. Case is ignored letter by letter, so "SSE.JPG" does not find
// Straße.jpg, although ß in capitals is often written SS.
INSTANTIATE_TEST_SUITE_P(
    Window, Filter,
    testing::Values(
        TFilterCase{"AnyCase", "lies", {"LIESMICH.bak in texte/alt", "liesmich.txt in texte"}},
        TFilterCase{"Wildcards", "*.png", {"b.png in a", "Strand.png in bilder/urlaub"}},
        TFilterCase{
            "OneCharacter", "stra?", {"Strand.png in bilder/urlaub", "Straße.jpg in bilder"}},
        TFilterCase{"NoMatch", "SSE.JPG", {}},
        TFilterCase{"SharpS", QStringLiteral("ße"), {"Straße.jpg in bilder"}},
        TFilterCase{"NaturalOrder", "datei", {"datei2 in a", "datei10 in a"}},
        TFilterCase{"FolderNamesDoNotMatch", "urlaub", {}}),
    [](const testing::TestParamInfo<TFilterCase>& Info) { return Info.param.Name; });

TEST_F(FileList, EscOrAnEmptyBoxOrAFolderInTheTreeEndsTheFilter) {
    Load(MakeArchive("a.spr", FilterFixture()), {"texte"});
    const QStringList folder = ListRows();
    // The ways run one after another in the same window, so each must restore the plain folder
    // view completely or the next one starts from a wrong state.
    const struct {
        const char* Name;
        std::function<void()> End;
    } ways[] = {
        {"Esc", [&] { QTest::keyClick(FForm->edFilter, Qt::Key_Escape); }},
        {"emptied", [&] { FForm->edFilter->clear(); }},
        {"backspace",
         [&] {
             // One key press for each letter of "png"; the last one empties the box.
             for (int i = 0; i < 3; ++i)
                 QTest::keyClick(FForm->edFilter, Qt::Key_Backspace);
         }},
    };
    // Taken before any filter is typed, as the text that has to come back.
    const QString count = FForm->StatusBar1->SimpleText();
    for (const auto& way : ways) {
        QTest::keyClicks(FForm->edFilter, "png");
        WaitForFilter();
        ASSERT_TRUE(FForm->Files().Flat()) << way.Name;
        // No wait follows, so ending a filter has to restore the list at once and not through
        // another search.
        way.End();
        // The hit count goes with the filter.
        EXPECT_EQ(FForm->StatusBar1->SimpleText(), count) << way.Name;
        EXPECT_EQ(FForm->edFilter->text(), "") << way.Name;
        EXPECT_FALSE(FForm->Files().Flat()) << way.Name;
        EXPECT_TRUE(FForm->lvFiles->isColumnHidden(TFileListModel::ColFolder)) << way.Name;
        EXPECT_EQ(ListRows(), folder) << way.Name;
    }

    QTest::keyClicks(FForm->edFilter, "png");
    WaitForFilter();
    // The tree wins over the filter: choosing a folder empties the box and shows that folder, not
    // texte, where the filter was started.
    FForm->tvDirectories->SetCurrentNode(Node({"a"}));
    EXPECT_EQ(FForm->edFilter->text(), "");
    EXPECT_EQ(ListRows(), QStringList({"b.png 5 4", "datei2 0 5", "datei10 0 6"}));
}

// Typing a filter and ending it must not move the current row or the
// selection to other entries; what the new rows do not show drops out.
TEST_F(FileList, FilteringKeepsTheCurrentRowAndTheSelectionOnTheirEntries) {
    Load(MakeArchive("a.spr", FilterFixture()), {"texte"});
    QItemSelectionModel* selection = FForm->lvFiles->selectionModel();
    const auto caption = [this](int Row) { return Cell(Row, Name); };
    const auto selected = [&] {
        QStringList names;
        for (const QModelIndex& row : selection->selectedRows())
            names.append(caption(row.row()));
        names.sort();
        return names;
    };
    // Both rows are selected but only liesmich.txt is current, so the folder alt can drop out of
    // the filtered list while the current row has to survive.
    selection->setCurrentIndex(FForm->Files().index(Row("liesmich.txt"), 0),
                               QItemSelectionModel::NoUpdate);
    for (const char* chosen : {"alt", "liesmich.txt"})
        selection->select(FForm->Files().index(Row(chosen), 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);

    // Found after an entry that goes before it in name order.
    QTest::keyClicks(FForm->edFilter, "lies");
    WaitForFilter();
    ASSERT_EQ(Row("liesmich.txt"), 1);
    EXPECT_EQ(caption(FForm->lvFiles->currentIndex().row()), "liesmich.txt");
    EXPECT_EQ(selected(), QStringList{"liesmich.txt"});

    // A pattern that no longer shows it leaves no row current or selected.
    QTest::keyClicks(FForm->edFilter, "mich.b");
    WaitForFilter();
    ASSERT_EQ(ListRows().size(), 1);
    EXPECT_FALSE(FForm->lvFiles->currentIndex().isValid());
    EXPECT_TRUE(selected().isEmpty());

    QTest::keyClick(FForm->edFilter, Qt::Key_Escape);
    QTest::keyClicks(FForm->edFilter, "*.txt");
    WaitForFilter();
    // Now the way back is tested. Under "*.txt" the file is row 0; in the folder it is row 1,
    // below alt, so keeping the row number would land on the folder.
    selection->setCurrentIndex(FForm->Files().index(Row("liesmich.txt"), 0),
                               QItemSelectionModel::SelectCurrent | QItemSelectionModel::Rows);
    FForm->edFilter->clear();
    ASSERT_FALSE(FForm->Files().Flat());
    EXPECT_EQ(caption(FForm->lvFiles->currentIndex().row()), "liesmich.txt");
    EXPECT_EQ(selected(), QStringList{"liesmich.txt"});
}

// Backspace in the list or the tree, and Alt+Up anywhere in the window, go to
// the parent folder, with the folder just left as the current row; at the
// archive's node they do nothing.
TEST_F(FileList, BackspaceAndAltUpGoToTheParentFolder) {
    Load(MakeArchive("a.spr", FilterFixture()), {});
    // In the filter box Backspace edits the text, so from there the parent folder is reached with
    // Alt+Up.
    const struct {
        const char* Name;
        std::function<void()> Press;
    } ways[] = {
        {"Backspace in the list", [&] { QTest::keyClick(FForm->lvFiles, Qt::Key_Backspace); }},
        {"Backspace in the tree",
         [&] { QTest::keyClick(FForm->tvDirectories, Qt::Key_Backspace); }},
        {"Alt+Up in the filter box",
         [&] { QTest::keyClick(FForm->edFilter, Qt::Key_Up, Qt::AltModifier); }},
    };
    for (const auto& way : ways) {
        FForm->tvDirectories->SetCurrentNode(Node({"bilder", "urlaub"}));
        way.Press();
        EXPECT_EQ(FForm->tvDirectories->CurrentNode(), Node({"bilder"})) << way.Name;
        EXPECT_EQ(Cell(FForm->lvFiles->currentIndex().row(), TFileListModel::ColName), "urlaub")
            << way.Name;
        // From bilder the first press reaches the archive's node and the second finds no parent.
        // The current row must still be bilder afterwards, so that extra press may not reset the
        // list either.
        way.Press();
        way.Press();
        EXPECT_EQ(FForm->tvDirectories->CurrentNode(), Node({})) << way.Name;
        EXPECT_EQ(Cell(FForm->lvFiles->currentIndex().row(), TFileListModel::ColName), "bilder")
            << way.Name;
    }
}

TEST_F(FileList, StrgFGoesToTheBoxWhereStrgAAndStrgXEditItsText) {
    Load(MakeArchive("a.spr", FilterFixture()), {"texte"});
    FForm->activateWindow();
    // Keyboard focus is only reported for an active window, so the check of focusWidget() below
    // would fail without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
    FForm->edFilter->setText("lies");
    FForm->lvFiles->setFocus();
    QTest::keyClick(FForm->lvFiles, Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), FForm->edFilter);
    EXPECT_EQ(FForm->edFilter->selectedText(), "lies");

    // Strg+F has already selected the text. Without clearing that, the check after Strg+A would
    // pass even if the key did nothing.
    FForm->edFilter->deselect();
    QTest::keyClick(FForm->edFilter, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(FForm->edFilter->selectedText(), "lies");
    QTest::keyClick(FForm->edFilter, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(FForm->edFilter->text(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "lies");
    // Neither "Alle Dateien..." nor "Gewählte Datei..." ran.
    EXPECT_EQ(FPrompts.FolderRequests, 0);
    // The one request is the open dialog from Load.
    EXPECT_EQ(FPrompts.FileRequests.size(), 1u);
}

// The search runs on a thread of its own: a new one, or a stop, drops the
// result of the one before, and only the latest is delivered.
TEST_F(FileList, OnlyTheLatestSearchIsDelivered) {
    // Entry i is named datei(2999 - i): name order is the entries' reversed.
    TEntries entries;
    // The names are spread over the seven folders d0 to d6, and entry 0 is datei2999. Results in
    // entry order would thus be the reverse of name order and be noticed.
    for (int i = 0; i < 3000; ++i) {
        std::string path = "d";
        path += std::to_string(i % 7);
        path += "\\datei";
        path += std::to_string(2999 - i);
        entries.push_back({path, ""});
    }
    const std::string file = MakeArchive("a.spr", entries).toStdString();
    // Declared before the search and therefore destroyed after it, so the reader outlives any
    // search still running at the end of the test.
    TSprReader reader;
    reader.OpenArchive(TDiskName(file));

    TFilterSearch search(nullptr);
    std::vector<std::vector<std::int32_t>> delivered;
    QObject::connect(&search, &TFilterSearch::Found,
                     [&](const std::vector<std::int32_t>& Found) { delivered.push_back(Found); });
    // Started and replaced at once. "datei1" would match many entries and "datei2999" only entry
    // 0, so the delivered numbers show which search they came from.
    search.Start(reader, "datei1");
    search.Start(reader, "datei2999");
    EXPECT_TRUE(search.Busy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !search.Busy(); }, 10'000));
    // Handles whatever is still queued, so that a late result of the first search would be counted
    // as well.
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, (std::vector<std::vector<std::int32_t>>{{0}}));

    search.Start(reader, "datei");
    search.Stop();
    EXPECT_FALSE(search.Busy());
    // Gives a stopped search time to deliver by mistake; the count must stay at 1.
    QTest::qWait(50);
    EXPECT_EQ(delivered.size(), 1u);

    // In name order: datei290 to datei299, then datei2900 to datei2999.
    search.Start(reader, "datei29?");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !search.Busy(); }, 10'000));
    ASSERT_EQ(delivered.size(), 2u);
    // Number n belongs to entry 2999 - n, so 290 to 299 give the entries 2709 down to 2700, and
    // 2900 to 2999 give 99 down to 0: 110 hits in all. datei29 itself is missing because "?" needs
    // a character.
    std::vector<std::int32_t> expected;
    for (int number : {290, 2900})
        for (int k = 0; k < (number == 290 ? 10 : 100); ++k)
            expected.push_back(2999 - (number + k));
    EXPECT_EQ(delivered[1], expected);
}

} // namespace
