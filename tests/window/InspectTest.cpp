// Looking inside the archive from the window: the preview (F3, the space bar,
// the context menu), "Eigenschaften", "Archiv prüfen" with the progress panel,
// and rows dragged out of the list.
#include "CheckResultDialog.h"
#include "DragOut.h"
#include "FileListModel.h"
#include "FilterBox.h"
#include "MenuItem.h"
#include "PreviewDialog.h"
#include "PreviewViews.h"
#include "PropertiesDialog.h"
#include "RunPanel.h"
#include "SprBuilder.h"
#include "StatusBar.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QUrl>

namespace {

const QString Refusal = QStringLiteral("Bitte zuerst eine Archivdatei öffnen.");

using TFiles = std::map<std::string, std::string>;

class Inspect : public TWindowTest {
  protected:
    void Load(const QString& Archive, const QStringList& Folder = {"d"}) {
        CreateForm();
        FForm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
        Open(Archive);
        ASSERT_TRUE(FForm->ArchiveLoaded());
        FForm->tvDirectories->SetCurrentNode(Node(Folder));
        FForm->lvFiles->setFocus();
    }
    QString Plain() const {
        return MakeArchive("a.spr", {{"d\\a.txt", "Hallo Welt\n"},
                                     {"d\\b.bin", std::string("\x00\x01\x02", 3)},
                                     {"d\\sub\\c.txt", "C"},
                                     {"d\\sub\\tief\\e.txt", "E"}});
    }
    // Two whole entries and two damaged ones.
    QString Damaged() const {
        TSprBuilder b;
        b.AddPath("d\\ganz.txt", "ganz");
        b.AddPackedPath("d\\kurz.txt", "hello world");
        b.File(1).UnpackedSize = 1000;
        b.AddPath("d\\fremd.bin", "12345");
        b.File(2).Method = "LZMA";
        b.AddPackedPath("d\\gepackt.txt", std::string(5000, 'p'));
        const std::string file = FDir.File("kaputt.spr");
        b.Write(file);
        return QString::fromStdString(file);
    }
    static void DuringTheNextPass(std::function<void()> During) {
        QMetaObject::invokeMethod(qApp, std::move(During), Qt::QueuedConnection);
    }
    // The rows' MIME data as a drag out of the list asks for it.
    std::unique_ptr<QMimeData> DragData() const {
        return std::unique_ptr<QMimeData>(
            FForm->Files().mimeData(FForm->lvFiles->selectionModel()->selectedIndexes()));
    }
    void SelectRows(const QStringList& Captions) const {
        FForm->lvFiles->clearSelection();
        for (const QString& caption : Captions)
            FForm->lvFiles->selectionModel()->select(FForm->Files().index(Row(caption), 0),
                                                     QItemSelectionModel::Select |
                                                         QItemSelectionModel::Rows);
    }
    static QStringList Names(const QMimeData& Data) {
        QStringList names;
        for (const QUrl& url : Data.urls())
            names << QFileInfo(url.toLocalFile()).fileName();
        return names;
    }
};

} // namespace

TEST_F(Inspect, CommandsRefuseWithoutAnArchive) {
    CreateForm();
    for (TMenuItem* command : {FForm->Vorschau1, FForm->Eigenschaften1, FForm->Archivprfen1})
        command->Action()->trigger();
    EXPECT_EQ(FPrompts.Messages, QStringList({Refusal, Refusal, Refusal}));
    EXPECT_FALSE(FForm->frmPreview->isVisible());
    EXPECT_FALSE(FForm->frmProperties->isVisible());
}

TEST_F(Inspect, PreviewOpensByKeyAndMenuAndFollowsTheCurrentFile) {
    Load(Plain());
    TfrmPreview* preview = FForm->frmPreview;
    SelectRow(Row("a.txt"));
    QTest::keyClick(FForm->lvFiles, Qt::Key_Space);
    ASSERT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->windowTitle(), "Vorschau – a.txt");
    EXPECT_EQ(preview->Kind(), TPreviewKind::Text);
    EXPECT_EQ(preview->vwText->RowText(0), "Hallo Welt");
    // The space bar left the selection as it was.
    EXPECT_EQ(FForm->lvFiles->selectionModel()->selectedRows().size(), 1);

    // Open, it shows the file the list moves to.
    SelectRow(Row("b.bin"));
    EXPECT_EQ(preview->windowTitle(), "Vorschau – b.bin");
    EXPECT_EQ(preview->Kind(), TPreviewKind::Binary);
    // A folder's row has nothing to show; the preview keeps the last file.
    SelectRow(Row("sub"));
    EXPECT_EQ(preview->windowTitle(), "Vorschau – b.bin");

    QTest::keyClick(preview->vwHex, Qt::Key_Escape);
    EXPECT_FALSE(preview->isVisible());
    SelectRow(Row("a.txt"));
    EXPECT_FALSE(preview->isVisible()) << "closed, it follows no more";

    FForm->activateWindow();
    FForm->lvFiles->setFocus();
    QTest::keyClick(FForm->lvFiles, Qt::Key_F3);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->windowTitle(), "Vorschau – a.txt");
    preview->hide();
    SelectRow(Row("b.bin"));
    FForm->Vorschau2->Action()->trigger();
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->Kind(), TPreviewKind::Binary);

    // Another archive: the preview showed one of the old.
    Open(MakeArchive("b.spr", {{"x\\y", ""}}));
    EXPECT_FALSE(preview->isVisible());
    EXPECT_TRUE(FPrompts.Messages.isEmpty());
}

TEST_F(Inspect, PropertiesOfTheArchiveAndTheCurrentFile) {
    Load(Plain());
    SelectRow(Row("a.txt"));
    QTest::keyClick(FForm->lvFiles, Qt::Key_Return, Qt::AltModifier);
    TfrmProperties* properties = FForm->frmProperties;
    ASSERT_TRUE(properties->isVisible());
    EXPECT_TRUE(properties->gbEntry->isVisible());
    QStringList shown;
    for (const QLabel* label : properties->findChildren<QLabel*>())
        shown << label->text();
    for (const char* value : {"4", "d/a.txt", "11 Bytes", "gespeichert"})
        EXPECT_TRUE(shown.contains(value)) << value;

    // A folder's row: the archive alone.
    SelectRow(Row("sub"));
    FForm->Eigenschaften2->Action()->trigger();
    EXPECT_FALSE(properties->gbEntry->isVisible());
    EXPECT_TRUE(properties->gbArchive->isVisible());
}

TEST_F(Inspect, CheckListsTheDamagedEntriesWithTheirReasons) {
    Load(Damaged());
    bool ran = false;
    DuringTheNextPass([&] {
        ran = true;
        EXPECT_TRUE(FForm->pnExtract->isVisible());
        EXPECT_EQ(FForm->pbProgress->maximum(), TRunPanel::Steps);
        EXPECT_EQ(FForm->StatusBar1->SimpleText(), "Archiv wird geprüft ...");
        // Nothing that would share the panel, unload the archive or read
        // through the reader behind the check's back.
        for (const TMenuItem* unavailable :
             {FForm->Archivprfen1, FForm->Allfiles1, FForm->Auswahl1, FForm->ffnen1})
            EXPECT_FALSE(unavailable->Enabled()) << unavailable->Name().toStdString();
        EXPECT_FALSE(FForm->lvFiles->dragEnabled());
        FForm->Archivprfen1->Action()->trigger();
    });
    FForm->Archivprfen1->Action()->trigger();
    ASSERT_TRUE(ran);
    EXPECT_FALSE(FForm->pnExtract->isVisible());
    EXPECT_EQ(FForm->pbProgress->value(), TRunPanel::Steps);
    EXPECT_TRUE(FForm->Archivprfen1->Enabled());
    EXPECT_TRUE(FForm->lvFiles->dragEnabled());

    TfrmCheckResult* result = FForm->frmCheckResult;
    ASSERT_TRUE(result->isVisible());
    EXPECT_EQ(result->windowTitle(), "Archiv prüfen – kaputt.spr");
    EXPECT_EQ(result->lbSummary->text(), "4 Dateien geprüft, 2 davon beschädigt.");
    EXPECT_EQ(FForm->StatusBar1->Notice(), "4 Dateien geprüft, 2 davon beschädigt.");
    const QAbstractItemModel* rows = result->lvDamaged->model();
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->index(0, 0).data().toString(), "d\\kurz.txt");
    EXPECT_EQ(rows->index(0, 1).data().toString(), "gepackte Daten enden nach 11 von 1000 Bytes");
    EXPECT_EQ(rows->index(1, 0).data().toString(), "d\\fremd.bin");
    EXPECT_EQ(rows->index(1, 1).data().toString(), "Kompressionsverfahren unbekannt: LZMA");
    // No box for the unknown method: the check names it in its list.
    EXPECT_TRUE(FPrompts.Messages.isEmpty());
}

TEST_F(Inspect, CheckOfAWholeArchiveSaysSoAndCancelSaysHowFarItCame) {
    Load(Plain());
    FForm->Archivprfen1->Action()->trigger();
    EXPECT_EQ(FPrompts.Messages, QStringList{"Keine Fehler gefunden."});
    EXPECT_FALSE(FForm->frmCheckResult->isVisible());

    // Cancelled while the first entry's name is up.
    FPrompts.Messages.clear();
    DuringTheNextPass([&] { QTest::mouseClick(FForm->btCancel, Qt::LeftButton); });
    FForm->Archivprfen1->Action()->trigger();
    EXPECT_EQ(FPrompts.Messages,
              QStringList{"Abgebrochen: 0 von 4 Dateien geprüft, keine Fehler gefunden."});
    EXPECT_FALSE(FForm->pnExtract->isVisible());
}

TEST_F(Inspect, ClosingTheWindowAsksAndStopsACheck) {
    Load(Plain());
    DuringTheNextPass([&] {
        FPrompts.Answers.push_back("Abbrechen und beenden");
        FForm->close();
    });
    FForm->Archivprfen1->Action()->trigger();
    ASSERT_EQ(FPrompts.Questions.size(), 1u);
    EXPECT_EQ(FPrompts.Questions[0].Buttons,
              QStringList({"Abbrechen und beenden", "Weiter prüfen"}));
    EXPECT_EQ(FForm->StatusBar1->Notice(),
              "Abgebrochen: 0 von 4 Dateien geprüft, keine Fehler gefunden.");
    // No box that would hold the close up.
    EXPECT_TRUE(FPrompts.Messages.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !FForm->isVisible(); }));
}

TEST_F(Inspect, DraggedRowsAreOfferedAsTheirFiles) {
    Load(Plain());
    EXPECT_TRUE(FForm->lvFiles->dragEnabled());
    EXPECT_TRUE(FForm->Files().flags(FForm->Files().index(0, 0)).testFlag(Qt::ItemIsDragEnabled));
    EXPECT_EQ(FForm->Files().supportedDragActions(), Qt::CopyAction);

    // A file and a sub-folder of the folder shown: themselves, the folder
    // with its tree.
    SelectRows({"a.txt", "sub"});
    std::unique_ptr<QMimeData> data = DragData();
    ASSERT_TRUE(data);
    EXPECT_EQ(Names(*data), QStringList({"a.txt", "sub"}));
    const QString folder = QFileInfo(data->urls()[0].toLocalFile()).path();
    EXPECT_EQ(FilesBelow(folder.toStdString()),
              (TFiles{{"a.txt", "Hallo Welt\n"}, {"sub/c.txt", "C"}, {"sub/tief/e.txt", "E"}}));

    // The filter's matches, each from a folder of its own, side by side.
    QTest::keyClicks(FForm->edFilter, ".txt");
    WaitForFilter();
    FForm->lvFiles->selectAll();
    data = DragData();
    ASSERT_TRUE(data);
    EXPECT_EQ(Names(*data), QStringList({"a.txt", "c.txt", "e.txt"}));
    EXPECT_TRUE(FPrompts.Messages.isEmpty());

    // No drag while a run goes on.
    bool ran = false;
    DuringTheNextPass([&] {
        ran = true;
        EXPECT_FALSE(FForm->lvFiles->dragEnabled());
        EXPECT_EQ(DragData(), nullptr);
    });
    FForm->Archivprfen1->Action()->trigger();
    EXPECT_TRUE(ran);
}

TEST_F(Inspect, WhatADragCouldNotWriteIsToldWhenTheDragIsOver) {
    Load(Damaged());
    SelectRows({"ganz.txt", "kurz.txt"});
    std::unique_ptr<QMimeData> data = DragData();
    ASSERT_TRUE(data);
    EXPECT_EQ(Names(*data), QStringList({"ganz.txt", "kurz.txt"}));
    QTest::qWait(10);
    EXPECT_TRUE(FPrompts.Messages.isEmpty()) << "not while the drag goes on";
    data.reset();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !FPrompts.Messages.isEmpty(); }));
    EXPECT_EQ(FPrompts.Messages,
              QStringList{"1 Eintrag wurde entpackt, ist aber beschädigt:\nd/kurz.txt: "
                          "gepackte Daten enden nach 11 von 1000 Bytes"});
}

// The list's own drag: pressed on a row and moved, the mouse starts it, and
// the rows go through DragRows (the offscreen platform ends the drag at once).
TEST_F(Inspect, TheMouseDragsRowsOutOfTheList) {
    Load(Damaged());
    const int row = Row("kurz.txt");
    SelectRow(row);
    QWidget* viewport = FForm->lvFiles->viewport();
    const QPoint from = RowRect(row).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    // The first move makes the view ready to drag, the next one starts it.
    QTest::mouseMove(viewport, from + QPoint(2, 2));
    QTest::mouseMove(viewport, from + QPoint(40, 40));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(40, 40));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !FPrompts.Messages.isEmpty(); }));
    EXPECT_TRUE(FPrompts.Messages[0].contains("d/kurz.txt: gepackte Daten enden nach 11"))
        << FPrompts.Messages[0].toStdString();
}
