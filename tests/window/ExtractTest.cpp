// The extraction commands: one file through the save dialog, every file below
// a folder with the progress panel and Cancel, and what goes wrong on the way.
// Everything is really written, into the test's folder.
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
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <map>

namespace fs = std::filesystem;

namespace {

const QString Refusal = QStringLiteral("Bitte zuerst eine Archivdatei öffnen.");

using TFiles = std::map<std::string, std::string>;

QString Text(const fs::path& Path) {
    const std::u8string text = Path.u8string();
    return QString::fromUtf8(reinterpret_cast<const char*>(text.data()), qsizetype(text.size()));
}

// Posts a click on Widget, to be dispatched by the next message-loop pass as
// the user's click would be.
void PostClick(QWidget* Widget) {
    const QPointF at = QRectF(Widget->rect()).center();
    const QPointF global = Widget->mapToGlobal(at);
    QCoreApplication::postEvent(Widget, new QMouseEvent(QEvent::MouseButtonPress, at, global,
                                                        Qt::LeftButton, Qt::LeftButton, {}));
    QCoreApplication::postEvent(Widget, new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                        Qt::LeftButton, Qt::NoButton, {}));
}

// A double-click as the user makes it: press and release, then the double
// click and its release. (QTest's mouseDClick on a widget sends the double
// click alone, so nothing would be selected first.)
void DoubleClick(QWidget* Widget, QPoint At) {
    QTest::mouseClick(Widget, Qt::LeftButton, {}, At);
    QTest::mouseDClick(Widget, Qt::LeftButton, {}, At);
    QTest::mouseRelease(Widget, Qt::LeftButton, {}, At);
}

// What the panel shows at each callback of extract-all. At[k] runs during the
// callback of entry k (counting from 1), before its message-loop pass.
class TRunWatch {
  public:
    struct TStep {
        QString Label;
        int Position;
        bool PanelShown;
        QRect Panel;
    };

    explicit TRunWatch(TfrmMain& Form) {
        QObject::connect(
            Form.pbProgress, &QProgressBar::valueChanged, &FContext, [this, &Form](int Value) {
                // A run starts by setting the bar to 0; each
                // callback adds one.
                if (Value <= 0)
                    return;
                Steps.push_back({Form.lbExtract->Caption(), Value, Form.pnExtract->isVisible(),
                                 Form.pnExtract->geometry()});
                if (const auto action = At.find(Value); action != At.end())
                    action->second();
            });
    }

    QStringList Labels() const {
        QStringList labels;
        for (const TStep& step : Steps)
            labels << step.Label;
        return labels;
    }

    std::vector<TStep> Steps;
    std::map<int, std::function<void()>> At;

  private:
    QObject FContext;
};

// Records a widget being shown and hidden.
class TShowings : public QObject {
  public:
    explicit TShowings(QWidget* Widget) { Widget->installEventFilter(this); }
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
        ASSERT_TRUE(FForm->ArchiveLoaded());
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
        TFiles files;
        for (int i = First; i <= Last; ++i)
            files["d/" + std::to_string(i)] = std::to_string(i);
        return files;
    }

    void SelectFile(const QStringList& Dir, const QString& Caption) {
        FForm->tvDirectories->setCurrentItem(Node(Dir));
        const int row = Row(Caption);
        ASSERT_GE(row, 0) << Caption.toStdString();
        SelectRow(row);
    }

    void DoubleClickList(QPoint At) { DoubleClick(FForm->lvFiles->viewport(), At); }

    // Resizes the window so that its outer size, frame included, is Outer.
    void SetOuterSize(QSize Outer) {
        const QSize frame = FForm->frameGeometry().size() - FForm->size();
        FForm->resize(Outer - frame);
        QCoreApplication::processEvents();
        ASSERT_EQ(FForm->frameGeometry().size(), Outer);
    }

    fs::path Out() const { return FDir.Path() / "aus"; }

    // The status texts written since the load, in order.
    QStringList FStatusTexts;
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
    FPrompts.FileAnswers.push_back(QString::fromStdString(FDir.File("fehlt.spr")));
    FForm->ffnen1->Action()->trigger();
    ASSERT_EQ(FPrompts.Errors.size(), 1);
    ASSERT_TRUE(FForm->ArchiveLoaded());
    ASSERT_EQ(RowCount(), 1);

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
    std::string EntryPath; // Windows-1252
    QStringList Dir;
    QString Caption;
    QString Status;
};

class SingleFile : public Extract, public testing::WithParamInterface<TSingleCase> {};

TEST_P(SingleFile, OffersTheNameAndShowsThePathWhileItWrites) {
    const TSingleCase& c = GetParam();
    Load(MakeArchive("a.spr", {{"gfx\\logo.png", "logo"}, {c.EntryPath, "Inhalt"}}));
    SelectFile(c.Dir, c.Caption);
    // The dialog's name reaches the file system as it was chosen.
    const QString dest = QString::fromStdString(FDir.File("Zieldatei-äö.bin"));
    FPrompts.FileAnswers.push_back(dest);
    FForm->Selectedfile1->Action()->trigger();

    ASSERT_EQ(FPrompts.FileRequests.size(), 2u);
    EXPECT_EQ(FPrompts.FileRequests[1].Kind, TFileDialog::TKind::Save);
    EXPECT_EQ(FPrompts.FileRequests[1].FileName, c.Caption);
    EXPECT_EQ(FStatusTexts, QStringList({c.Status, "2 Dateien"}));
    EXPECT_EQ(FForm->StatusBar1->Notice(), "1 Datei (6 Bytes) nach " +
                                               QDir::toNativeSeparators(Text(FDir.Path())) +
                                               " entpackt");
    EXPECT_EQ(ReadFileBytes(dest.toStdString()), "Inhalt");
    EXPECT_TRUE(FPrompts.Messages.isEmpty());
    EXPECT_TRUE(FPrompts.Errors.isEmpty());
}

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
    FForm->tvDirectories->setCurrentItem(Node({"d"}));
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
    FForm->tvDirectories->setCurrentItem(Node({"d"}));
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
    EXPECT_TRUE(FStatusTexts.isEmpty());
}

// An archive whose entry d\b names the packing method ABCD.
TSprBuilder WithUnknownMethod(bool Neighbours) {
    TSprBuilder builder;
    if (Neighbours)
        builder.AddPath("d\\a", "A");
    TSprBuilder::TFile& odd = builder.File(builder.AddPath("d\\b", ""));
    odd.Method = "ABCD";
    odd.Data = "12345";
    odd.UnpackedSize = 5;
    if (Neighbours)
        builder.AddPath("d\\c", "C");
    return builder;
}

TEST_F(Extract, AnUnknownMethodIsToldWhileTheFileIsWrittenAndLeavesItEmpty) {
    Load(WriteArchive("a.spr", WithUnknownMethod(false)));
    SelectFile({"d"}, "b");
    const QString dest = QString::fromStdString(FDir.File("b.out"));
    WriteFileBytes(dest.toStdString(), "altes");
    FPrompts.FileAnswers.push_back(dest);
    QString statusMeanwhile;
    FPrompts.WhileShown = [&] { statusMeanwhile = FForm->StatusBar1->SimpleText(); };
    FForm->Selectedfile1->Action()->trigger();

    EXPECT_EQ(FPrompts.Messages, QStringList{"Kompressionsverfahren unbekannt: ABCD"});
    EXPECT_EQ(statusMeanwhile, "Extracting d\\b...");
    EXPECT_EQ(ReadFileBytes(dest.toStdString()), "");
    EXPECT_EQ(FForm->StatusBar1->SimpleText(), "1 Dateien");
    EXPECT_TRUE(FForm->StatusBar1->Notice().endsWith(" entpackt, 1 beschädigt"))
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
    EXPECT_EQ(statusMeanwhile, "2 Dateien");
    EXPECT_TRUE(FForm->ArchiveLoaded());
}

// --- All files -------------------------------------------------------------

TEST_F(Extract, AllFilesCallsBackOncePerEntryAndWritesTheTree) {
    const std::string longText(5000, 'z');
    TSprBuilder builder;
    builder.AddPath("gfx\\menu\\start.png", "PNG");
    builder.AddPath("gfx\\logo.png", "");
    builder.AddPath("daten\\Gr\xF6\xDF"
                    "e.txt",
                    "gross");
    TSprBuilder::TFile& packed = builder.File(builder.AddPath("text\\lang.txt", ""));
    packed.Method = "SLZX";
    packed.Data = SlzxCompress(longText);
    packed.UnpackedSize = std::uint32_t(longText.size());
    Load(WriteArchive("a.spr", builder));
    TRunWatch run(*FForm);
    ExtractAll(Out());

    EXPECT_EQ(run.Labels(), QStringList({"gfx\\menu\\start.png", "gfx\\logo.png",
                                         "daten\\Größe.txt", "text\\lang.txt"}));
    for (std::size_t k = 0; k < run.Steps.size(); ++k) {
        EXPECT_EQ(run.Steps[k].Position, int(k) + 1);
        EXPECT_TRUE(run.Steps[k].PanelShown);
    }
    EXPECT_FALSE(FForm->pnExtract->isVisible());
    EXPECT_EQ(FForm->pbProgress->maximum(), 4);
    EXPECT_EQ(FForm->pbProgress->value(), 4);
    EXPECT_EQ(FilesBelow(Out()), (TFiles{{"gfx/menu/start.png", "PNG"},
                                         {"gfx/logo.png", ""},
                                         {"daten/Größe.txt", "gross"},
                                         {"text/lang.txt", longText}}));
    // The folder stands in the status line while the run goes on, and the
    // summary after it.
    EXPECT_EQ(FStatusTexts, QStringList({"Entpacken nach " + Text(Out()) + " ...", "4 Dateien"}));
    EXPECT_EQ(FForm->StatusBar1->Notice(), "4 Dateien (4,9 kB) nach " + Text(Out()) + " entpackt");
    EXPECT_TRUE(FPrompts.Messages.isEmpty());
    EXPECT_TRUE(FPrompts.Errors.isEmpty());
}

// Most texts of a fast run are never drawn (no screen shows them all), but
// the name of a large entry is up while it is written.
TEST_F(Extract, TheNameOfALargeEntryIsDrawnBeforeItIsWritten) {
    const std::string large(300 * 1024, 'g');
    Load(MakeArchive(
        "a.spr",
        {{"d\\1", "1"}, {"d\\2", "2"}, {"d\\3", "3"}, {"d\\gross", large}, {"d\\4", "4"}}));
    TDrawnCaptions drawn(FForm->lbExtract);
    ExtractAll(Out());
    EXPECT_TRUE(drawn.Captions.contains("d\\gross")) << drawn.Captions.join(", ").toStdString();
    EXPECT_EQ(FilesBelow(Out()).at("d/gross"), large);
}

class CancelAt : public Extract, public testing::WithParamInterface<int> {};

TEST_P(CancelAt, StopsBeforeTheEntryWhosePassSawTheClick) {
    const int k = GetParam();
    Load(MakeArchive("a.spr", Numbered(4)));
    TRunWatch run(*FForm);
    run.At[k] = [&] { PostClick(FForm->btCancel); };
    ExtractAll(Out());

    EXPECT_EQ(run.Steps.size(), std::size_t(k));
    EXPECT_EQ(FForm->pbProgress->value(), k);
    EXPECT_EQ(FilesBelow(Out()), NumberedFiles(1, k - 1));
    EXPECT_FALSE(FForm->pnExtract->isVisible());
    EXPECT_TRUE(FPrompts.Messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Window, CancelAt, testing::Values(1, 2, 4));

TEST_F(Extract, ARunAfterACancelledOneGoesToTheEnd) {
    Load(MakeArchive("a.spr", Numbered(3)));
    {
        TRunWatch run(*FForm);
        run.At[2] = [&] { PostClick(FForm->btCancel); };
        ExtractAll(Out());
        ASSERT_EQ(FilesBelow(Out()), NumberedFiles(1, 1));
    }
    TRunWatch run(*FForm);
    ExtractAll(Out());
    EXPECT_EQ(run.Steps.size(), 3u);
    EXPECT_EQ(FForm->pbProgress->value(), 3);
    EXPECT_EQ(FilesBelow(Out()), NumberedFiles(1, 3));
}

TEST_F(Extract, AnArchiveWithoutEntriesShowsThePanelAndHidesItAtOnce) {
    Load(MakeArchive("leer.spr", {}));
    TShowings panel(FForm->pnExtract);
    TRunWatch run(*FForm);
    ExtractAll(Out());
    EXPECT_EQ(panel.Events, QStringList({"shown", "hidden"}));
    EXPECT_EQ(FForm->pbProgress->minimum(), 0);
    EXPECT_EQ(FForm->pbProgress->maximum(), 0);
    EXPECT_TRUE(run.Steps.empty());
    EXPECT_FALSE(fs::exists(Out()));
}

TEST_F(Extract, ACancelledFolderDialogShowsNoPanel) {
    Load(MakeArchive("a.spr", Numbered(1)));
    TShowings panel(FForm->pnExtract);
    FPrompts.FolderAnswers.push_back(std::nullopt);
    FForm->Allfiles1->Action()->trigger();
    FPrompts.FolderAnswers.push_back(QString());
    FForm->Allfiles1->Action()->trigger();
    EXPECT_EQ(FPrompts.FolderRequests, 2);
    EXPECT_TRUE(panel.Events.isEmpty());
}

TEST_F(Extract, ThePanelIsCentredOnTheOuterSizeTruncatingTowardZero) {
    Load(MakeArchive("a.spr", Numbered(1)));
    const struct {
        QSize Outer;
        QPoint Place;
    } cases[] = {
        {{744, 541}, {231, 226}}, // the layout's size
        {{745, 542}, {232, 226}}, {{282, 400}, {0, 155}}, {{280, 400}, {0, 155}}, // -1 / 2 is 0
        {{278, 400}, {-1, 155}},                                                  // -3 / 2 is -1
    };
    for (const auto& c : cases) {
        SetOuterSize(c.Outer);
        TRunWatch run(*FForm);
        ExtractAll(Out());
        ASSERT_EQ(run.Steps.size(), 1u);
        EXPECT_EQ(run.Steps[0].Panel, QRect(c.Place, QSize(281, 89)))
            << c.Outer.width() << "x" << c.Outer.height();
    }
}

TEST_F(Extract, ResizingTheWindowDuringARunDoesNotMoveThePanel) {
    Load(MakeArchive("a.spr", Numbered(2)));
    SetOuterSize({744, 541});
    TRunWatch run(*FForm);
    run.At[1] = [&] { FForm->resize(FForm->size() + QSize(100, 60)); };
    ExtractAll(Out());
    ASSERT_EQ(run.Steps.size(), 2u);
    EXPECT_EQ(run.Steps[0].Panel.topLeft(), QPoint(231, 226));
    EXPECT_EQ(run.Steps[1].Panel.topLeft(), QPoint(231, 226));
}

TEST_F(Extract, AnErrorDuringARunHidesThePanelRestoresTheCountAndReachesTheErrorBox) {
    Load(MakeArchive("a.spr", Numbered(3)));
    // A folder where entry 2 should go: its file cannot be created.
    fs::create_directories(Out() / "d" / "2");
    bool panelMeanwhile = true;
    QString statusMeanwhile;
    FPrompts.WhileShown = [&] {
        panelMeanwhile = FForm->pnExtract->isVisible();
        statusMeanwhile = FForm->StatusBar1->SimpleText();
    };
    TRunWatch run(*FForm);
    ExtractAll(Out());

    EXPECT_EQ(FPrompts.Errors,
              QStringList{"Datei " + Text(Out() / "d" / "2") + " kann nicht erstellt werden."});
    EXPECT_FALSE(panelMeanwhile);
    EXPECT_EQ(statusMeanwhile, "3 Dateien");
    EXPECT_EQ(run.Steps.size(), 2u);
    EXPECT_EQ(FilesBelow(Out()), NumberedFiles(1, 1));
    // The window is usable again: commands back, and a run goes through once
    // the obstacle is gone.
    EXPECT_TRUE(FForm->ffnen1->Enabled());
    EXPECT_TRUE(FForm->Allfiles1->Enabled());
    fs::remove(Out() / "d" / "2");
    ExtractAll(Out());
    EXPECT_EQ(FilesBelow(Out()), NumberedFiles(1, 3));
    EXPECT_EQ(FPrompts.Errors.size(), 1);
}

TEST_F(Extract, AnUnknownMethodDuringARunIsToldAndTheRunGoesOn) {
    Load(WriteArchive("a.spr", WithUnknownMethod(true)));
    QString labelMeanwhile;
    TDrawnCaptions drawn(FForm->lbExtract);
    FPrompts.WhileShown = [&] {
        labelMeanwhile = FForm->lbExtract->Caption();
        // The box's own message loop draws the panel behind it.
        QCoreApplication::processEvents();
    };
    TRunWatch run(*FForm);
    ExtractAll(Out());
    EXPECT_EQ(FPrompts.Messages, QStringList{"Kompressionsverfahren unbekannt: ABCD"});
    EXPECT_EQ(labelMeanwhile, "d\\b");
    EXPECT_TRUE(drawn.Captions.contains("d\\b")) << drawn.Captions.join(", ").toStdString();
    EXPECT_EQ(run.Steps.size(), 3u);
    EXPECT_EQ(FilesBelow(Out()), (TFiles{{"d/a", "A"}, {"d/b", ""}, {"d/c", "C"}}));
}

struct TSkipCase {
    const char* Name;
    TEntries Entries;
    QString Message;
};

class Skipped : public Extract, public testing::WithParamInterface<TSkipCase> {};

TEST_P(Skipped, EntriesLeavingTheFolderAreNamedInOneMessageAfterTheRun) {
    Load(MakeArchive("a.spr", GetParam().Entries));
    bool panelMeanwhile = true;
    FPrompts.WhileShown = [&] { panelMeanwhile = FForm->pnExtract->isVisible(); };
    TRunWatch run(*FForm);
    ExtractAll(Out());
    EXPECT_EQ(FPrompts.Messages, QStringList{GetParam().Message});
    EXPECT_FALSE(panelMeanwhile);
    EXPECT_EQ(run.Steps.size(), GetParam().Entries.size());
    EXPECT_EQ(FilesBelow(Out()), (TFiles{{"d/a", "A"}, {"d/c", "C"}}));
    EXPECT_EQ(FilesBelow(FDir.Path()).count("weg"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Window, Skipped,
    testing::Values(TSkipCase{"One",
                              {{"d\\a", "A"}, {"..\\weg", "X"}, {"d\\c", "C"}},
                              "1 Eintrag wurde nicht entpackt:\n"
                              "..\\weg: der Pfad führt auf keine Datei im Zielordner"},
                    TSkipCase{
                        "Two",
                        {{"d\\a", "A"}, {"..\\weg", "X"}, {"d\\..\\..\\weg", "Y"}, {"d\\c", "C"}},
                        "2 Einträge wurden nicht entpackt:\n"
                        "..\\weg: der Pfad führt auf keine Datei im Zielordner\n"
                        "d\\..\\..\\weg: der Pfad führt auf keine Datei im Zielordner"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
