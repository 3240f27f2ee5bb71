// The extraction commands: one file through the save dialog, every file below
// a folder with the progress panel and Cancel, and what goes wrong on the way.
// Everything is really written, into the test's folder.
#include "FilterBox.h"
#include "MenuItem.h"
#include "ProgressLabel.h"
#include "RunPanel.h"
#include "SlzxEncoder.h"
#include "SprBuilder.h"
#include "SprReader.h"
#include "StatusBar.h"
#include "WindowTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <filesystem>
#include <functional>
#include <map>

namespace fs = std::filesystem;

namespace {

// Drives the extraction commands through the real window and compares the files on disk, the
// status line and the boxes with what is expected. Load opens an archive made by MakeArchive or
// TSprBuilder and then records the status texts; a test triggers a command or calls ExtractAll.
// Since a command returns only when its run is over, answers for FPrompts, event filters and
// queued lambdas must be in place before it starts. The event filters note what was shown or
// drawn, and TInsideEntry acts in the middle of a run.
const QString Refusal = QStringLiteral("Bitte zuerst eine Archivdatei öffnen.");

using TFiles = std::map<std::string, std::string>;

QString Text(const fs::path& Path) {
    // Goes through UTF-8, so that names such as Größe.txt do not depend on the platform's narrow
    // encoding. The cast is needed because u8string holds char8_t.
    const std::u8string text = Path.u8string();
    return QString::fromUtf8(reinterpret_cast<const char*>(text.data()), qsizetype(text.size()));
}

// A double-click as the user makes it: press and release, then the double
// click and its release. (QTest's mouseDClick on a widget sends the double
// click alone, so nothing would be selected first.)
void DoubleClick(QWidget* Widget, QPoint At) {
    QTest::mouseClick(Widget, Qt::LeftButton, {}, At);
    QTest::mouseDClick(Widget, Qt::LeftButton, {}, At);
    QTest::mouseRelease(Widget, Qt::LeftButton, {}, At);
}

// Acts inside the large entry Caption as the user would: its name is drawn
// in the pass before it is written, and time enough goes by then for the
// run's next tick to come inside the entry, once its first piece is written;
// at that tick the bar moves, and Act runs.
class TInsideEntry : public QObject {
  public:
    TInsideEntry(TfrmMain& Form, QString Caption, std::function<void()> Act)
        : FForm(Form), FCaption(std::move(Caption)), FAct(std::move(Act)) {
        Form.lbExtract->installEventFilter(this);
        // With this object as context the connection ends when the watcher is destroyed, as the
        // event filter does, so a later run cannot call into it.
        QObject::connect(Form.pbProgress, &QProgressBar::valueChanged, this, [this] {
            // Bar movements before the caption was drawn belong to earlier entries, and those
            // after the first one inside the entry no longer matter.
            if (!FEntered || Acted)
                return;
            // Set before Act runs: Act may let events through and move the bar again, which would
            // lead back in here.
            Acted = true;
            // Read before Act, which may cancel the run and so change the label.
            CaptionThen = FForm.lbExtract->Caption();
            FAct();
        });
    }
    bool Acted = false;
    QString CaptionThen;

  protected:
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::Paint && !FEntered && FForm.lbExtract->Caption() == FCaption) {
            // Set at the first drawing of the caption, so that a repaint of the same name does not
            // sleep a second time.
            FEntered = true;
            QThread::msleep(2 * SprTickInterval.count());
        }
        // False passes the event on, so the label is still drawn. The other filters below only
        // watch in the same way.
        return false;
    }

  private:
    TfrmMain& FForm;
    QString FCaption;
    std::function<void()> FAct;
    bool FEntered = false;
};

// The geometry of a widget each time it is shown.
class TShownAt : public QObject {
  public:
    explicit TShownAt(QWidget* Widget) : FWidget(Widget) { Widget->installEventFilter(this); }
    std::vector<QRect> Places;

  protected:
    bool eventFilter(QObject*, QEvent* Event) override {
        // Taken at the Show event itself: a panel that was moved into place only after being shown
        // would be recorded at its old place.
        if (Event->type() == QEvent::Show)
            Places.push_back(FWidget->geometry());
        return false;
    }

  private:
    QWidget* FWidget;
};

// Records a widget being shown and hidden.
class TShowings : public QObject {
  public:
    explicit TShowings(QWidget* Widget) { Widget->installEventFilter(this); }
    // In the order they came, so a panel that is hidden before and after a run can still be proved
    // to have been up in between.
    QStringList Events;

  protected:
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::Show)
            Events << "shown";
        else if (Event->type() == QEvent::Hide)
            Events << "hidden";
        return false;
    }
};

// The captions the progress label showed each time it was drawn.
class TDrawnCaptions : public QObject {
  public:
    explicit TDrawnCaptions(TProgressLabel* Label) : FLabel(Label) {
        Label->installEventFilter(this);
    }
    QStringList Captions;

  protected:
    bool eventFilter(QObject*, QEvent* Event) override {
        // Noted when the label is drawn, not when its caption is set: a name replaced before the
        // next paint does not appear here.
        if (Event->type() == QEvent::Paint)
            Captions << FLabel->Caption();
        return false;
    }

  private:
    TProgressLabel* FLabel;
};

class Extract : public TWindowTest {
  protected:
    void Load(const QString& Archive) {
        CreateForm();
        Open(Archive);
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(FForm->ArchiveLoaded());
        // Connected after Open, so that FStatusTexts holds nothing the load itself wrote and a
        // test can compare the whole list.
        QObject::connect(FForm->StatusBar1, &TStatusBar::SimpleTextChanged, &FStatusContext,
                         [this](const QString& Text) { FStatusTexts << Text; });
    }

    QString WriteArchive(const std::string& Name, const TSprBuilder& Builder) const {
        const std::string file = FDir.File(Name);
        Builder.Write(file);
        return QString::fromStdString(file);
    }

    // d\1 to d\Count with the contents "1" to "Count".
    TEntries Numbered(int Count) const {
        TEntries entries;
        for (int i = 1; i <= Count; ++i)
            entries.emplace_back("d\\" + std::to_string(i), std::to_string(i));
        return entries;
    }
    // What Numbered(Count) writes of its entries First to Last.
    static TFiles NumberedFiles(int First, int Last) {
        // The keys have slashes where the archive paths have backslashes, as FilesBelow gives
        // them. NumberedFiles(1, 1) is just d/1 with the contents "1"; a Last below First gives no
        // files.
        TFiles files;
        for (int i = First; i <= Last; ++i)
            files["d/" + std::to_string(i)] = std::to_string(i);
        return files;
    }

    void SelectFile(const QStringList& Dir, const QString& Caption) {
        FForm->tvDirectories->SetCurrentNode(Node(Dir));
        const int row = Row(Caption);
        ASSERT_GE(row, 0) << Caption.toStdString();
        SelectRow(row);
    }

    void DoubleClickList(QPoint At) { DoubleClick(FForm->lvFiles->viewport(), At); }

    // Resizes the window so that its outer size, frame included, is Outer.
    void SetOuterSize(QSize Outer) {
        // resize sets the size without the frame, so the frame's share is taken off first. With a
        // frame of 4 by 21, an outer size of 744 by 541 asks for 740 by 520.
        const QSize frame = FForm->frameGeometry().size() - FForm->size();
        FForm->resize(Outer - frame);
        // The new size may arrive as an event, so it is let in before the outer size is checked.
        QCoreApplication::processEvents();
        ASSERT_EQ(FForm->frameGeometry().size(), Outer);
    }

    fs::path Out() const { return FDir.Path() / "aus"; }

    // Runs During in the first message-loop pass of the next command.
    static void DuringTheNextPass(std::function<void()> During) {
        // Posted, not called: it waits until events are next processed. Queue it directly before
        // the command, or an earlier pass uses it up. Whatever the lambda captures by reference
        // has to live until the run is over.
        QMetaObject::invokeMethod(qApp, std::move(During), Qt::QueuedConnection);
    }

    // The status texts written since the load, in order.
    QStringList FStatusTexts;
    // Context of the connection made in Load. Declared after FStatusTexts, it is destroyed before
    // that list and before the window of the base class, so no status text written during teardown
    // reaches a dead list.
    QObject FStatusContext;
};

// --- Refusal ---------------------------------------------------------------

struct TWay {
    const char* Name;
    std::function<void(TfrmMain&)> Run;
};

TEST_F(Extract, BothCommandsRefuseWhileNoArchiveWasLoaded) {
    CreateForm();
    TShowings panel(FForm->pnExtract);
    const TWay ways[] = {
        {"Gewählte Datei...", [](TfrmMain& F) { F.Selectedfile1->Action()->trigger(); }},
        {"Alle Dateien...", [](TfrmMain& F) { F.Allfiles1->Action()->trigger(); }},
        {"Auswahl...", [](TfrmMain& F) { F.Auswahl1->Action()->trigger(); }},
        {"Ordner entpacken...", [](TfrmMain& F) { F.Ordnerentpacken1->Action()->trigger(); }},
        {"double-click on the empty list",
         [](TfrmMain& F) { DoubleClick(F.lvFiles->viewport(), QPoint(40, 20)); }},
    };
    for (const TWay& way : ways) {
        // Cleared for each way, so that every one has to give the refusal itself, and exactly
        // once. The dialogs are checked after the loop for all of them together.
        FPrompts.Messages.clear();
        way.Run(*FForm);
        EXPECT_EQ(FPrompts.Messages, QStringList{Refusal}) << way.Name;
    }
    EXPECT_TRUE(FPrompts.FileRequests.empty());
    EXPECT_EQ(FPrompts.FolderRequests, 0);
    EXPECT_TRUE(panel.Events.isEmpty());
}

TEST_F(Extract, AfterAFailedOpenTheCommandsActOnTheArchiveStillLoaded) {
    Load(MakeArchive("a.spr", {{"d\\f", "x"}}));
    SelectFile({"d"}, "f");
    // This answer is for the open dialog and names a file that was never written, so the open
    // fails while a.spr stays loaded.
    FPrompts.FileAnswers.push_back(QString::fromStdString(FDir.File("fehlt.spr")));
    FForm->ffnen1->Action()->trigger();
    ASSERT_EQ(FPrompts.Errors.size(), 1);
    ASSERT_TRUE(FForm->ArchiveLoaded());
    ASSERT_EQ(RowCount(), 1);

    // Nothing is selected again: the command has to find the selection made before the failed
    // open.
    FPrompts.FileAnswers.push_back(QString::fromStdString(FDir.File("f")));
    const std::size_t requests = FPrompts.FileRequests.size();
    FForm->Selectedfile1->Action()->trigger();
    EXPECT_TRUE(FPrompts.Messages.isEmpty());
    EXPECT_EQ(FPrompts.FileRequests.size(), requests + 1);
    EXPECT_EQ(ReadFileBytes(FDir.File("f")), "x");
}

// --- One file --------------------------------------------------------------

struct TSingleCase {
    const char* Name;
    // The bytes as they stand in the archive; Dir, Caption and Status give the same names as
    // Unicode.
    std::string EntryPath; // Windows-1252
    QStringList Dir;
    QString Caption;
    // The status text while the entry is written, with its full path in the archive.
    QString Status;
};

void PrintTo(const TSingleCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class SingleFile : public Extract, public testing::WithParamInterface<TSingleCase> {};

TEST_P(SingleFile, OffersTheNameAndShowsThePathWhileItWrites) {
    const TSingleCase& c = GetParam();
    Load(MakeArchive("a.spr", {{"gfx\\logo.png", "logo"}, {c.EntryPath, "Inhalt"}}));
    SelectFile(c.Dir, c.Caption);
    // The dialog's name reaches the file system as it was chosen.
    const QString dest = QString::fromStdString(FDir.File("Zieldatei-äö.bin"));
    FPrompts.FileAnswers.push_back(dest);
    FForm->Selectedfile1->Action()->trigger();

    // The first request belongs to opening the archive in Load, so the save dialog is the second,
    // at index 1.
    ASSERT_EQ(FPrompts.FileRequests.size(), 2u);
    EXPECT_EQ(FPrompts.FileRequests[1].Kind, TFileDialog::TKind::Save);
    EXPECT_EQ(FPrompts.FileRequests[1].FileName, c.Caption);
    // The whole list: the path during the writing, then the count again. Neither selecting the
    // entry nor the dialog may add a text. The summary goes to Notice and does not replace the
    // count.
    EXPECT_EQ(FStatusTexts, QStringList({c.Status, "2 Dateien"}));
    EXPECT_EQ(FForm->StatusBar1->Notice(), "1 Datei (6 Bytes) nach " +
                                               QDir::toNativeSeparators(Text(FDir.Path())) +
                                               " entpackt");
    EXPECT_EQ(ReadFileBytes(dest.toStdString()), "Inhalt");
    EXPECT_TRUE(FPrompts.Messages.isEmpty());
    EXPECT_TRUE(FPrompts.Errors.isEmpty());
}

// In Windows-1252 F6 is ö and DF is ß. The literal is split after \xDF because a hex escape takes
// in every hex digit that follows, and the e of "e.txt" is one.
INSTANTIATE_TEST_SUITE_P(Window, SingleFile,
                         testing::Values(TSingleCase{"NestedPath",
                                                     "gfx\\menu\\start.png",
                                                     {"gfx", "menu"},
                                                     "start.png",
                                                     "Extracting gfx\\menu\\start.png..."},
                                         TSingleCase{"Windows1252Name",
                                                     "daten\\Gr\xF6\xDF"
                                                     "e.txt",
                                                     {"daten"},
                                                     "Größe.txt",
                                                     "Extracting daten\\Größe.txt..."}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(Extract, ADoubleClickOnAnItemExtractsIt) {
    Load(MakeArchive("a.spr", {{"d\\a.txt", "A"}, {"d\\b.txt", "B"}}));
    FForm->tvDirectories->SetCurrentNode(Node({"d"}));
    // With nothing selected, the double-click has to select the item itself. It goes to the second
    // row, so extracting the first one by mistake would show in the name and the contents.
    FForm->lvFiles->clearSelection();
    const QString dest = QString::fromStdString(FDir.File("b-kopie.txt"));
    FPrompts.FileAnswers.push_back(dest);
    ASSERT_GE(Row("b.txt"), 0);
    DoubleClickList(RowRect(Row("b.txt")).center());
    ASSERT_EQ(FPrompts.FileRequests.size(), 2u);
    EXPECT_EQ(FPrompts.FileRequests[1].FileName, "b.txt");
    EXPECT_EQ(ReadFileBytes(dest.toStdString()), "B");
}

TEST_F(Extract, TheSingleFileCommandDoesNothingWithoutAnItemOrAName) {
    Load(MakeArchive("a.spr", {{"d\\a.txt", "A"}}));
    FForm->tvDirectories->SetCurrentNode(Node({"d"}));
    // Each way gives the number of new file dialogs it may open. The list has a single row, so a
    // point just above the lower edge of its viewport lies below the items.
    const struct {
        const char* Name;
        bool Select;
        std::function<void()> Run;
        std::size_t Dialogs;
    } ways[] = {
        {"menu, no item selected", false, [this] { FForm->Selectedfile1->Action()->trigger(); }, 0},
        {"double-click below the items", false,
         [this] { DoubleClickList(QPoint(40, FForm->lvFiles->viewport()->height() - 5)); }, 0},
        {"save dialog cancelled", true,
         [this] {
             // No value means the dialog was cancelled; it still counts as one dialog shown.
             FPrompts.FileAnswers.push_back(std::nullopt);
             FForm->Selectedfile1->Action()->trigger();
         },
         1},
    };
    for (const auto& way : ways) {
        FForm->lvFiles->clearSelection();
        if (way.Select)
            SelectRow(0);
        const std::size_t before = FPrompts.FileRequests.size();
        way.Run();
        EXPECT_EQ(FPrompts.FileRequests.size() - before, way.Dialogs) << way.Name;
    }
    EXPECT_TRUE(FPrompts.Messages.isEmpty());
    // Checked over all ways: even the cancelled dialog must not have put an entry's path in the
    // status line.
    EXPECT_TRUE(FStatusTexts.isEmpty());
}

// An archive whose entry d\b names the packing method ABCD.
TSprBuilder WithUnknownMethod(bool Neighbours) {
    TSprBuilder builder;
    if (Neighbours)
        builder.AddPath("d\\a", "A");
    // AddPath returns the index that File takes. All fields are set before the next entry is
    // added, so the reference is not used once the builder has grown.
    TSprBuilder::TFile& odd = builder.File(builder.AddPath("d\\b", ""));
    odd.Method = "ABCD";
    odd.Data = "12345";
    // Equal to the length of the data, so the method is the only thing wrong with this entry.
    odd.UnpackedSize = 5;
    if (Neighbours)
        builder.AddPath("d\\c", "C");
    return builder;
}

TEST_F(Extract, AnUnknownMethodIsToldWhileTheFileIsWrittenAndLeavesItEmpty) {
    Load(WriteArchive("a.spr", WithUnknownMethod(false)));
    SelectFile({"d"}, "b");
    const QString dest = QString::fromStdString(FDir.File("b.out"));
    // The old contents tell a file that was emptied from one that was never opened for writing.
    WriteFileBytes(dest.toStdString(), "altes");
    FPrompts.FileAnswers.push_back(dest);
    QString statusMeanwhile;
    // Runs while a box is up, so it catches the status line at that moment and not after the
    // command.
    FPrompts.WhileShown = [&] { statusMeanwhile = FForm->StatusBar1->SimpleText(); };
    FForm->Selectedfile1->Action()->trigger();

    EXPECT_EQ(FPrompts.Messages, QStringList{"Kompressionsverfahren unbekannt: ABCD"});
    // The message comes in the middle of writing, so the path still stands here. In the error test
    // below the count is already back when the box appears.
    EXPECT_EQ(statusMeanwhile, "Extracting d\\b...");
    EXPECT_EQ(ReadFileBytes(dest.toStdString()), "");
    EXPECT_EQ(FForm->StatusBar1->SimpleText(), "1 Dateien");
    EXPECT_TRUE(FForm->StatusBar1->Notice().endsWith(" entpackt, 1 mit unbekanntem Verfahren"))
        << FForm->StatusBar1->Notice().toStdString();
    EXPECT_TRUE(FPrompts.Errors.isEmpty());
}

TEST_F(Extract, AnErrorWritingOneFileRestoresTheCountAndReachesTheErrorBox) {
    Load(MakeArchive("a.spr", {{"d\\a.txt", "A"}, {"d\\b.txt", "B"}}));
    SelectFile({"d"}, "a.txt");
    // A folder where the file should go: it cannot be created.
    const QString dest = QString::fromStdString(FDir.File("ordner"));
    fs::create_directory(FDir.Path() / "ordner");
    FPrompts.FileAnswers.push_back(dest);
    QString statusMeanwhile;
    FPrompts.WhileShown = [&] { statusMeanwhile = FForm->StatusBar1->SimpleText(); };
    FForm->Selectedfile1->Action()->trigger();

    EXPECT_EQ(FPrompts.Errors, QStringList{"Datei " + dest + " kann nicht erstellt werden."});
    // The status line is put back before the error reaches the box, so the user does not read of a
    // file still being extracted behind it.
    EXPECT_EQ(statusMeanwhile, "2 Dateien");
    EXPECT_TRUE(FForm->ArchiveLoaded());
}

// --- All files -------------------------------------------------------------

TEST_F(Extract, AllFilesWritesTheTreeWithThePanelUpWhileItRuns) {
    const std::string longText(5000, 'z');
    TSprBuilder builder;
    builder.AddPath("gfx\\menu\\start.png", "PNG");
    builder.AddPath("gfx\\logo.png", "");
    // Split for the same reason as the name in the SingleFile cases: the e would be read into the
    // hex escape.
    builder.AddPath("daten\\Gr\xF6\xDF"
                    "e.txt",
                    "gross");
    TSprBuilder::TFile& packed = builder.File(builder.AddPath("text\\lang.txt", ""));
    packed.Method = "SLZX";
    packed.Data = SlzxCompress(longText);
    // The unpacked size has to be right, as the sizes shown in the panel and the summary count
    // unpacked bytes.
    packed.UnpackedSize = std::uint32_t(longText.size());
    Load(WriteArchive("a.spr", builder));
    bool ran = false;
    DuringTheNextPass([&] {
        ran = true;
        EXPECT_TRUE(FForm->pnExtract->isVisible());
        // The sum of the unpacked sizes: 3 + 0 + 5 + 5000 = 5008 bytes, and 5008 / 1024 is 4.89,
        // shown as 4,9 KiB. The total is known before the first entry is written.
        EXPECT_EQ(FForm->lbBytes->Caption(), "0 Bytes von 4,9 KiB");
        EXPECT_EQ(FForm->pbProgress->value(), 0);
    });
    ExtractAll(Out());

    // Without this, a run that never processed events would skip the checks in the lambda and
    // still pass.
    EXPECT_TRUE(ran);
    EXPECT_FALSE(FForm->pnExtract->isVisible());
    EXPECT_EQ(FForm->pbProgress->value(), FForm->pbProgress->maximum());
    EXPECT_EQ(FilesBelow(Out()), (TFiles{{"gfx/menu/start.png", "PNG"},
                                         {"gfx/logo.png", ""},
                                         {"daten/Größe.txt", "gross"},
                                         {"text/lang.txt", longText}}));
    // The folder stands in the status line while the run goes on, and the
    // summary after it.
    EXPECT_EQ(FStatusTexts, QStringList({"Entpacken nach " + Text(Out()) + " ...", "4 Dateien"}));
    EXPECT_EQ(FForm->StatusBar1->Notice(), "4 Dateien (4,9 KiB) nach " + Text(Out()) + " entpackt");
    EXPECT_TRUE(FPrompts.Messages.isEmpty());
    EXPECT_TRUE(FPrompts.Errors.isEmpty());
}

// Most names of a fast run are never drawn (no screen shows them all), but
// the name of a large entry is up while it is written.
TEST_F(Extract, TheNameOfALargeEntryIsDrawnBeforeItIsWritten) {
    const std::string large(300 * 1024, 'g');
    Load(MakeArchive(
        "a.spr",
        {{"d\\1", "1"}, {"d\\2", "2"}, {"d\\3", "3"}, {"d\\gross", large}, {"d\\4", "4"}}));
    // Attached after the load, so it holds only what was drawn during the run.
    TDrawnCaptions drawn(FForm->lbExtract);
    ExtractAll(Out());
    // The label shows the path with slashes, not with the archive's backslashes.
    EXPECT_TRUE(drawn.Captions.contains("d/gross")) << drawn.Captions.join(", ").toStdString();
    EXPECT_EQ(FilesBelow(Out()).at("d/gross"), large);
}

// Large packed entries are decoded beside the window's thread and come out
// whole, in any number.
TEST_F(Extract, LargePackedEntriesAreWrittenWhole) {
    std::string text;
    // The shift binds tighter than the comparison, so lines are added until the text reaches
    // 1048576 bytes. It passes that by less than one line, which is why three texts still read 3,0
    // MiB.
    for (int line = 0; text.size() < 1 << 20; ++line)
        text += "Zeile " + std::to_string(line) + ": Der Zwerg zählt die Schätze.\n";
    TSprBuilder builder;
    TFiles expected;
    for (int i = 0; i < 3; ++i) {
        // One more letter changes with each entry: the texts begin with "aeile", "abile" and
        // "abcle". If the contents of two entries were mixed up, the comparison would fail.
        text[std::size_t(i)] = char('a' + i);
        builder.AddPackedPath("d\\text" + std::to_string(i), text);
        expected["d/text" + std::to_string(i)] = text;
    }
    Load(WriteArchive("a.spr", builder));
    ExtractAll(Out());
    EXPECT_EQ(FilesBelow(Out()), expected);
    EXPECT_EQ(FForm->StatusBar1->Notice(), "3 Dateien (3,0 MiB) nach " + Text(Out()) + " entpackt");
    EXPECT_TRUE(FPrompts.Messages.isEmpty());
}

// The bar moves with the bytes: in the middle of the large entry it stands
// past the small one before it and short of the end.
TEST_F(Extract, TheBarMovesWithTheBytesInsideAnEntry) {
    const std::string large(4 << 20, 'g');
    Load(MakeArchive("a.spr", {{"d\\1", "1"}, {"d\\gross", large}, {"d\\3", "3"}}));
    // A value the bar cannot have, so an Act that never ran does not look like a bar at zero.
    int inside = -1;
    QString figures;
    TInsideEntry watch(*FForm, "d/gross", [&] {
        inside = FForm->pbProgress->value();
        figures = FForm->lbBytes->Caption();
    });
    ExtractAll(Out());
    ASSERT_TRUE(watch.Acted);
    // The entry before contributes 1 of 4194306 bytes, so a bar past zero has counted bytes of the
    // large entry while it was still being written.
    EXPECT_GT(inside, 0);
    EXPECT_LT(inside, TRunPanel::Steps);
    // Only the total is compared; how much is written by the first tick depends on the machine.
    EXPECT_TRUE(figures.endsWith(" von 4,0 MiB")) << figures.toStdString();
    EXPECT_EQ(FilesBelow(Out()).at("d/gross"), large);
}

// A large entry written beside the window's thread stays named while the
// small entries after it pass.
TEST_F(Extract, ThePanelNamesALargeEntryWhileItIsWritten) {
    // Bytes that hardly pack, so that a worker writes them.
    std::string large(8 << 20, '\0');
    std::uint32_t state = 3;
    for (char& c : large) {
        // The multiplication wraps at 32 bits, which unsigned arithmetic allows. The start value
        // is fixed, so every run packs the same bytes, and the top byte is taken because the low
        // bits of such a sequence repeat soon.
        state = state * 1664525 + 1013904223;
        c = char(state >> 24);
    }
    TSprBuilder builder;
    builder.AddPath("d\\1", "1");
    builder.AddPackedPath("d\\gross", large);
    for (int i = 2; i < 6; ++i)
        builder.AddPath("d\\" + std::to_string(i), std::to_string(i));
    Load(WriteArchive("a.spr", builder));
    // Nothing to do at that moment; the watcher is here for the caption it records.
    TInsideEntry watch(*FForm, "d/gross", [] {});
    ExtractAll(Out());
    ASSERT_TRUE(watch.Acted);
    EXPECT_EQ(watch.CaptionThen, "d/gross");
    EXPECT_EQ(FilesBelow(Out()).at("d/gross"), large);
    EXPECT_EQ(FForm->pbProgress->value(), TRunPanel::Steps);
}

struct TCancelWay {
    const char* Name;
    // Cancels the run from inside the large entry.
    std::function<void(TfrmMain&, TScriptedPrompts&)> Cancel;
    // The window closes once the run has returned.
    bool Closes;
};

void PrintTo(const TCancelWay& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class CancelInside : public Extract, public testing::WithParamInterface<TCancelWay> {};

// Abbrechen, Esc and closing the window stop the run inside an entry, not
// after it: the file cut off is removed and named.
TEST_P(CancelInside, ALargeEntryRemovesItAndNamesIt) {
    const std::string large(4 << 20, 'g');
    Load(MakeArchive("a.spr", {{"d\\1", "1"}, {"d\\gross", large}, {"d\\3", "3"}}));
    // The cancel comes from a slot of the progress bar, so the run is still on the stack when it
    // happens.
    TInsideEntry watch(*FForm, "d/gross", [&] { GetParam().Cancel(*FForm, FPrompts); });
    ExtractAll(Out());

    ASSERT_TRUE(watch.Acted);
    EXPECT_EQ(watch.CaptionThen, "d/gross");
    // d/1 was complete and stays, the cut-off file is gone, and d/3 was never begun.
    EXPECT_EQ(FilesBelow(Out()), (TFiles{{"d/1", "1"}}));
    EXPECT_EQ(FForm->StatusBar1->Notice(),
              "Abgebrochen: 1 von 3 Dateien entpackt, „d/gross“ unvollständig und entfernt");
    EXPECT_FALSE(FForm->pnExtract->isVisible());
    EXPECT_TRUE(FPrompts.Messages.isEmpty());
    // A window closed during the run goes only after the run has returned, so events are processed
    // once more before its visibility is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(FForm->isVisible(), !GetParam().Closes);
}

INSTANTIATE_TEST_SUITE_P(
    Window, CancelInside,
    testing::Values(TCancelWay{"Abbrechen",
                               [](TfrmMain& Form, TScriptedPrompts&) { Form.btCancel->click(); },
                               false},
                    TCancelWay{"Esc",
                               [](TfrmMain& Form, TScriptedPrompts&) {
                                   QTest::keyClick(Form.lvFiles, Qt::Key_Escape);
                               },
                               false},
                    TCancelWay{"EscInTheFilterBox",
                               [](TfrmMain& Form, TScriptedPrompts&) {
                                   // With the focus in the filter box, Esc still has to reach the
                                   // run.
                                   Form.edFilter->setFocus();
                                   QTest::keyClick(Form.edFilter, Qt::Key_Escape);
                               },
                               false},
                    TCancelWay{"ClosingTheWindow",
                               [](TfrmMain& Form, TScriptedPrompts& Prompts) {
                                   // The answer must be waiting before close is called, because
                                   // the question is asked inside it; the check after close relies
                                   // on that.
                                   Prompts.Answers.push_back("Abbrechen und beenden");
                                   Form.close();
                                   EXPECT_EQ(Prompts.Questions.size(), 1u);
                               },
                               true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(Extract, ACancelBeforeTheFirstEntryWritesNothingAndTheNextRunGoesToTheEnd) {
    Load(MakeArchive("a.spr", Numbered(3)));
    // This pass comes before the first entry, so no file is begun and the notice names none as
    // incomplete.
    DuringTheNextPass([&] { QTest::mouseClick(FForm->btCancel, Qt::LeftButton); });
    ExtractAll(Out());
    EXPECT_TRUE(FilesBelow(Out()).empty());
    EXPECT_EQ(FForm->StatusBar1->Notice(), "Abgebrochen: 0 von 3 Dateien entpackt");

    // The cancel must not carry over into the next run. The folder is still empty, so no question
    // about existing files comes up.
    ExtractAll(Out());
    EXPECT_EQ(FForm->pbProgress->value(), FForm->pbProgress->maximum());
    EXPECT_EQ(FilesBelow(Out()), NumberedFiles(1, 3));
}

TEST_F(Extract, AnArchiveWithoutEntriesShowsThePanelAndHidesItAtOnce) {
    Load(MakeArchive("leer.spr", {}));
    TShowings panel(FForm->pnExtract);
    ExtractAll(Out());
    EXPECT_EQ(panel.Events, QStringList({"shown", "hidden"}));
    // is_empty throws for a path that does not exist, so this also shows that the folder is there.
    EXPECT_TRUE(fs::is_empty(Out()));
    EXPECT_EQ(FForm->StatusBar1->Notice(), "0 Dateien (0 Bytes) nach " + Text(Out()) + " entpackt");
}

TEST_F(Extract, ACancelledFolderDialogShowsNoPanel) {
    Load(MakeArchive("a.spr", Numbered(1)));
    TShowings panel(FForm->pnExtract);
    FPrompts.FolderAnswers.push_back(std::nullopt);
    FForm->Allfiles1->Action()->trigger();
    // An empty name counts as a cancelled dialog, just as no answer does.
    FPrompts.FolderAnswers.push_back(QString());
    FForm->Allfiles1->Action()->trigger();
    EXPECT_EQ(FPrompts.FolderRequests, 2);
    EXPECT_TRUE(panel.Events.isEmpty());
}

// A folder typed in the folder dialog that does not exist yet is offered for
// creation, with the folders on its way, and then used.
TEST_F(Extract, AFolderThatDoesNotExistIsOfferedForCreation) {
    Load(MakeArchive("a.spr", Numbered(2)));
    // Two levels that do not exist yet, so creating only the last one would fail.
    const fs::path folder = FDir.Path() / "neu" / "tiefer";
    const QString question =
        "Den Ordner „" + Text(folder) + "“ gibt es noch nicht. Ordner anlegen?";
    TShowings panel(FForm->pnExtract);

    FPrompts.FolderAnswers.push_back(Text(folder));
    FPrompts.Answers.push_back("Abbrechen");
    FForm->Allfiles1->Action()->trigger();
    ASSERT_EQ(FPrompts.Questions.size(), 1u);
    EXPECT_EQ(FPrompts.Questions[0].Text, question);
    EXPECT_EQ(FPrompts.Questions[0].Buttons, QStringList({"Ordner anlegen", "Abbrechen"}));
    // The outer folder is checked, not the inner one: after a refusal no part of the path may have
    // been made.
    EXPECT_FALSE(fs::exists(FDir.Path() / "neu"));
    EXPECT_TRUE(panel.Events.isEmpty());

    FPrompts.FolderAnswers.push_back(Text(folder));
    FPrompts.Answers.push_back("Ordner anlegen");
    FForm->Allfiles1->Action()->trigger();
    EXPECT_EQ(FPrompts.Questions.size(), 2u);
    EXPECT_EQ(FilesBelow(folder), NumberedFiles(1, 2));
    EXPECT_TRUE(FPrompts.Errors.isEmpty());
}

TEST_F(Extract, AFolderThatCannotBeCreatedIsAnError) {
    Load(MakeArchive("a.spr", Numbered(1)));
    // A file where a folder on the way would have to be.
    WriteFileBytes(FDir.File("datei"), "x");
    // The question is still asked and answered with yes; the failure comes only from the attempt
    // to create the folder.
    const fs::path folder = FDir.Path() / "datei" / "neu";
    FPrompts.FolderAnswers.push_back(Text(folder));
    FPrompts.Answers.push_back("Ordner anlegen");
    FForm->Allfiles1->Action()->trigger();
    EXPECT_EQ(FPrompts.Errors,
              QStringList{"Der Ordner „" + Text(folder) + "“ kann nicht angelegt werden."});
    EXPECT_FALSE(FForm->pnExtract->isVisible());
}

TEST_F(Extract, ThePanelIsCentredOnTheOuterSizeTruncatingTowardZero) {
    Load(MakeArchive("a.spr", Numbered(1)));
    // Place is half of what is left after taking the panel's 341 by 105 from the outer size. For
    // 744 by 541 that is 403 / 2 = 201 and 436 / 2 = 218. One pixel more each way gives 404 / 2 =
    // 202 and 437 / 2 = 218. Below a width of 341 the rest is negative, and integer division
    // rounds it toward zero.
    const struct {
        QSize Outer;
        QPoint Place;
    } cases[] = {
        {{744, 541}, {201, 218}}, // the layout's size
        {{745, 542}, {202, 218}}, {{342, 400}, {0, 147}}, {{340, 400}, {0, 147}}, // -1 / 2 is 0
        {{338, 400}, {-1, 147}},                                                  // -3 / 2 is -1
    };
    int run = 0;
    for (const auto& c : cases) {
        SetOuterSize(c.Outer);
        // A new watcher for each case, so exactly one showing is expected in it.
        TShownAt panel(FForm->pnExtract);
        // Each run has its own folder; in a shared one the second run would ask about the file of
        // the first.
        ExtractAll(Out() / std::to_string(++run));
        ASSERT_EQ(panel.Places.size(), 1u);
        EXPECT_EQ(panel.Places[0], QRect(c.Place, QSize(341, 105)))
            << c.Outer.width() << "x" << c.Outer.height();
    }
}

TEST_F(Extract, ResizingTheWindowDuringARunDoesNotMoveThePanel) {
    Load(MakeArchive("a.spr", Numbered(2)));
    SetOuterSize({744, 541});
    DuringTheNextPass([&] { FForm->resize(FForm->size() + QSize(100, 60)); });
    ExtractAll(Out());
    // The place computed from the size at the start. Centred anew after the resize, the panel
    // would be at (251, 248).
    EXPECT_EQ(FForm->pnExtract->pos(), QPoint(201, 218));
}

TEST_F(Extract, AnErrorDuringARunHidesThePanelRestoresTheCountAndReachesTheErrorBox) {
    Load(MakeArchive("a.spr", Numbered(3)));
    // A folder where entry 2 should go: its file cannot be created.
    fs::create_directories(Out() / "d" / "2");
    // Starts as true, so the check below fails too if no box ever came up.
    bool panelMeanwhile = true;
    QString statusMeanwhile;
    FPrompts.WhileShown = [&] {
        panelMeanwhile = FForm->pnExtract->isVisible();
        statusMeanwhile = FForm->StatusBar1->SimpleText();
    };
    ExtractAll(Out());

    EXPECT_EQ(FPrompts.Errors,
              QStringList{"Datei " + Text(Out() / "d" / "2") + " kann nicht erstellt werden."});
    EXPECT_FALSE(panelMeanwhile);
    EXPECT_EQ(statusMeanwhile, "3 Dateien");
    // The error ends the run: the first file stays and entry 3 is not tried. The folder d/2 is no
    // file and so is not listed.
    EXPECT_EQ(FilesBelow(Out()), NumberedFiles(1, 1));
    // The window is usable again: commands back, and a run goes through once
    // the obstacle is gone.
    EXPECT_TRUE(FForm->ffnen1->Enabled());
    EXPECT_TRUE(FForm->Allfiles1->Enabled());
    fs::remove(Out() / "d" / "2");
    // d/1 is still there from the broken run, so the second one has to ask before it writes.
    FPrompts.Answers.push_back("Alle ersetzen");
    ExtractAll(Out());
    EXPECT_EQ(FilesBelow(Out()), NumberedFiles(1, 3));
    EXPECT_EQ(FPrompts.Errors.size(), 1);
}

// No box per entry during a run: one message at its end names them all, and
// its counts agree with the status line's.
TEST_F(Extract, UnknownMethodsDuringARunAreNamedInOneMessageAtTheEnd) {
    TSprBuilder builder;
    builder.AddPath("d\\a", "A");
    for (int i = 0; i < 30; ++i) {
        TSprBuilder::TFile& odd = builder.File(builder.AddPath("d\\odd" + std::to_string(i), ""));
        odd.Method = "ABCD";
        odd.Data = "12345";
        odd.UnpackedSize = 5;
    }
    builder.AddPackedPath("d\\kurz", "hello world");
    // Index 31, because d\a is 0 and the thirty odd entries are 1 to 30. The entry now claims 1000
    // bytes while its packed data give only the 11 of "hello world", the two numbers in the
    // message.
    builder.File(31).UnpackedSize = 1000;
    Load(WriteArchive("a.spr", builder));
    ExtractAll(Out());

    // Five names are listed and the rest is counted: 5 + 25 = 30. The damaged entry has its own
    // paragraph, since it was written as far as its data went.
    EXPECT_EQ(FPrompts.Messages,
              QStringList{"30 Einträge wurden leer angelegt, ihr Kompressionsverfahren ist "
                          "unbekannt:\n"
                          "d/odd0: Kompressionsverfahren unbekannt: ABCD\n"
                          "d/odd1: Kompressionsverfahren unbekannt: ABCD\n"
                          "d/odd2: Kompressionsverfahren unbekannt: ABCD\n"
                          "d/odd3: Kompressionsverfahren unbekannt: ABCD\n"
                          "d/odd4: Kompressionsverfahren unbekannt: ABCD\n"
                          "… und 25 weitere.\n\n"
                          "1 Eintrag wurde entpackt, ist aber beschädigt:\n"
                          "d/kurz: gepackte Daten enden nach 11 von 1000 Bytes"});
    EXPECT_TRUE(FForm->StatusBar1->Notice().endsWith(
        " entpackt, 30 mit unbekanntem Verfahren, 1 beschädigt"))
        << FForm->StatusBar1->Notice().toStdString();
    // 1 good, 30 empty and 1 damaged: no entry is left out on disk.
    EXPECT_EQ(FilesBelow(Out()).size(), 32u);
    EXPECT_EQ(FilesBelow(Out()).at("d/odd7"), "");
}

// --- Files that are there already -------------------------------------------------

struct TReplaceCase {
    const char* Name;
    // One answer for each question expected, so the length is also the expected number of
    // questions. At least one is needed, because the test reads the first question.
    QStringList Answers;
    // What the folder holds afterwards, and the status line's notice.
    TFiles After;
    // %1 stands for the target folder, which the test puts in with arg. The notice of a cancelled
    // run has no %1 and comes through arg unchanged.
    QString Notice;
    // The message at the end; empty when there is none.
    QString Message;
};

void PrintTo(const TReplaceCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class Replace : public Extract, public testing::WithParamInterface<TReplaceCase> {};

// The folder holds edited copies of d/a and d/b: each is asked about before
// it is replaced, unless an answer for all was given before in the run.
TEST_P(Replace, AsksBeforeAFileIsReplaced) {
    const TReplaceCase& c = GetParam();
    Load(MakeArchive("a.spr", Numbered(3)));
    fs::create_directories(Out() / "d");
    // Seven bytes against the one byte in the archive, the two sizes the question has to name.
    WriteFileBytes((Out() / "d" / "1").string(), "eigen-1");
    WriteFileBytes((Out() / "d" / "2").string(), "eigen-2");
    for (const QString& answer : c.Answers)
        FPrompts.Answers.push_back(answer);
    // The panel's entry while each question is up.
    QStringList labels;
    FPrompts.WhileShown = [&] {
        // WhileShown also runs for the message at the end. Comparing the counts takes a label only
        // when a new question has come: after two questions and two labels, the closing message
        // adds nothing.
        if (FPrompts.Questions.size() > std::size_t(labels.size()))
            labels << FForm->lbExtract->Caption();
    };
    ExtractAll(Out());

    ASSERT_EQ(FPrompts.Questions.size(), std::size_t(c.Answers.size()));
    const TScriptedPrompts::TQuestion& first = FPrompts.Questions[0];
    EXPECT_EQ(first.Buttons, QStringList({"Ersetzen", "Überspringen", "Alle ersetzen",
                                          "Alle überspringen", "Abbrechen"}));
    // The beginning and the end are compared separately, because the time of change between them
    // differs from run to run.
    EXPECT_TRUE(first.Text.startsWith("„" + Text(Out() / "d" / "1") +
                                      "“ gibt es schon.\n\nVorhanden: 7 Bytes, geändert am "))
        << first.Text.toStdString();
    EXPECT_TRUE(
        first.Text.endsWith("\nIm Archiv: 1 Byte\n\nSoll die vorhandene Datei ersetzt werden?"))
        << first.Text.toStdString();
    // The label already names the entry being asked about. With a single answer only d/1 is left
    // of the list.
    EXPECT_EQ(labels, QStringList({"d/1", "d/2"}).mid(0, c.Answers.size()));
    EXPECT_EQ(FilesBelow(Out()), c.After);
    EXPECT_EQ(FForm->StatusBar1->Notice(), c.Notice.arg(Text(Out())));
    EXPECT_EQ(FPrompts.Messages, c.Message.isEmpty() ? QStringList() : QStringList{c.Message});
}

// d/3 is not in the folder beforehand, so it is written without a question unless the run is
// cancelled. An answer for all is given at d/1 and settles d/2 as well, hence one answer in those
// cases. The kept files count neither in the number of files nor in the bytes of the notice.
INSTANTIATE_TEST_SUITE_P(
    Window, Replace,
    testing::Values(TReplaceCase{"EachReplaced",
                                 {"Ersetzen", "Ersetzen"},
                                 {{"d/1", "1"}, {"d/2", "2"}, {"d/3", "3"}},
                                 "3 Dateien (3 Bytes) nach %1 entpackt",
                                 ""},
                    TReplaceCase{"OneKept",
                                 {"Überspringen", "Ersetzen"},
                                 {{"d/1", "eigen-1"}, {"d/2", "2"}, {"d/3", "3"}},
                                 "2 Dateien (2 Bytes) nach %1 entpackt, 1 behalten",
                                 "1 vorhandene Datei wurde behalten:\nd/1"},
                    TReplaceCase{"AllReplaced",
                                 {"Alle ersetzen"},
                                 {{"d/1", "1"}, {"d/2", "2"}, {"d/3", "3"}},
                                 "3 Dateien (3 Bytes) nach %1 entpackt",
                                 ""},
                    TReplaceCase{"AllKept",
                                 {"Alle überspringen"},
                                 {{"d/1", "eigen-1"}, {"d/2", "eigen-2"}, {"d/3", "3"}},
                                 "1 Datei (1 Byte) nach %1 entpackt, 2 behalten",
                                 "2 vorhandene Dateien wurden behalten:\nd/1\nd/2"},
                    TReplaceCase{"Cancelled",
                                 {"Abbrechen"},
                                 {{"d/1", "eigen-1"}, {"d/2", "eigen-2"}},
                                 "Abgebrochen: 0 von 3 Dateien entpackt",
                                 ""}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(Extract, AnAnswerForAllHoldsUntilTheRunEnds) {
    Load(MakeArchive("a.spr", Numbered(2)));
    // Fills the empty folder, so this run has nothing to ask.
    ExtractAll(Out());
    FPrompts.Answers = {"Alle überspringen"};
    ExtractAll(Out());
    // Two files were in the way but only one question came. The list keeps growing over the runs,
    // so the next one brings it to two.
    EXPECT_EQ(FPrompts.Questions.size(), 1u);
    // The next run asks again.
    FPrompts.Answers = {"Alle ersetzen"};
    ExtractAll(Out());
    EXPECT_EQ(FPrompts.Questions.size(), 2u);
}

// --- Folders without files ------------------------------------------------------

TEST_F(Extract, FoldersWithoutFilesAreShownAndMadeByAllFiles) {
    TSprBuilder builder;
    builder.AddPath("d\\a", "A");
    const std::uint32_t leer = builder.AddDir("leer");
    // The inner call goes first and its index becomes the parent of the outer one, giving leer,
    // auch, innen from the top down.
    builder.AddDir("innen", builder.AddDir("auch", leer));
    Load(WriteArchive("a.spr", builder));
    EXPECT_EQ(TreeShape(), "a.spr\n  d: 0\n  leer\n    auch\n      innen\n");
    FForm->tvDirectories->SetCurrentNode(Node({"leer"}));
    EXPECT_EQ(ListRows(), QStringList{"auch  -1"});

    ExtractAll(Out());
    EXPECT_TRUE(fs::is_directory(Out() / "leer" / "auch" / "innen"));
    // FilesBelow lists only files, so the empty folders need the check above.
    EXPECT_EQ(FilesBelow(Out()), (TFiles{{"d/a", "A"}}));
}

struct TSkipCase {
    const char* Name;
    TEntries Entries;
    QString Message;
};

void PrintTo(const TSkipCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class Skipped : public Extract, public testing::WithParamInterface<TSkipCase> {};

TEST_P(Skipped, EntriesLeavingTheFolderAreNamedInOneMessageAfterTheRun) {
    Load(MakeArchive("a.spr", GetParam().Entries));
    // True at first, so a run without any message cannot pass for one whose panel was already
    // hidden.
    bool panelMeanwhile = true;
    FPrompts.WhileShown = [&] { panelMeanwhile = FForm->pnExtract->isVisible(); };
    ExtractAll(Out());
    EXPECT_EQ(FPrompts.Messages, QStringList{GetParam().Message});
    EXPECT_FALSE(panelMeanwhile);
    // d/c comes after the skipped entries, so it shows that the run went on past them.
    EXPECT_EQ(FilesBelow(Out()), (TFiles{{"d/a", "A"}, {"d/c", "C"}}));
    // The target is the folder aus, so one step up from it would put weg directly in the test's
    // folder.
    EXPECT_EQ(FilesBelow(FDir.Path()).count("weg"), 0u);
}

// In the second case d\..\..\weg goes into d, back to the target and then one step above it, so it
// leaves the folder although it begins inside.
INSTANTIATE_TEST_SUITE_P(
    Window, Skipped,
    testing::Values(TSkipCase{"One",
                              {{"d\\a", "A"}, {"..\\weg", "X"}, {"d\\c", "C"}},
                              "1 Eintrag wurde nicht entpackt:\n"
                              "../weg: der Pfad führt auf keine Datei im Zielordner"},
                    TSkipCase{
                        "Two",
                        {{"d\\a", "A"}, {"..\\weg", "X"}, {"d\\..\\..\\weg", "Y"}, {"d\\c", "C"}},
                        "2 Einträge wurden nicht entpackt:\n"
                        "../weg: der Pfad führt auf keine Datei im Zielordner\n"
                        "d/../../weg: der Pfad führt auf keine Datei im Zielordner"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
