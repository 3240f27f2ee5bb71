// Commands chosen while a load or an extract-all runs its message-loop passes.
#include "MenuItem.h"
#include "RunPanel.h"
#include "SprBuilder.h"
#include "StatusBar.h"
#include "WindowTestSupport.h"

#include <QCoreApplication>
#include <QFrame>
#include <QProgressBar>
#include <QTest>
#include <QThread>
#include <filesystem>

namespace {

class Reentry : public TWindowTest {
  protected:
    // Runs During in the first message-loop pass of the next command.
    static void DuringTheNextPass(std::function<void()> During) {
        QMetaObject::invokeMethod(qApp, std::move(During), Qt::QueuedConnection);
    }

    TEntries ThreeDirectories() const {
        return {{"a\\1", ""}, {"b\\2", ""}, {"c\\3", ""}, {"a\\4", ""}};
    }
};

TEST_F(Reentry, OpenAndRecentFilesAreUnavailableWhileALoadRuns) {
    const QString earlier = MakeArchive("alt.spr", {{"x\\y", ""}});
    const QString archive = MakeArchive("a.spr", ThreeDirectories());
    CreateForm();
    Open(earlier);
    ASSERT_TRUE(FForm->Erneutffnen1->Enabled());

    bool ran = false;
    DuringTheNextPass([&] {
        ran = true;
        EXPECT_EQ(FForm->StatusBar1->SimpleText(), "Archiv wird geladen... (0/4)");
        EXPECT_FALSE(FForm->tvDirectories->updatesEnabled());
        EXPECT_FALSE(FForm->ffnen1->Enabled());
        EXPECT_FALSE(FForm->Erneutffnen1->Enabled());
        // The user's ways to a second load: the shortcut and the menu items.
        QTest::keyClick(FForm.get(), Qt::Key_O, Qt::ControlModifier);
        FForm->ffnen1->Action()->trigger();
        FForm->Erneutffnen1->Action()->trigger();
    });
    Open(archive);
    ASSERT_TRUE(ran);
    EXPECT_EQ(FPrompts.FileRequests.size(), 2u);
    EXPECT_EQ(TreeShape(), "a.spr\n  a: 0 3\n  b: 1\n  c: 2\n");
    EXPECT_TRUE(FForm->ArchiveLoaded());
    EXPECT_TRUE(FForm->ffnen1->Enabled());
    EXPECT_TRUE(FForm->Erneutffnen1->Enabled());
    EXPECT_EQ(RecentEntries(), QStringList({archive, earlier}));
}

TEST_F(Reentry, SelectingANodeDuringALoadListsWhatIsPlacedSoFar) {
    const QString archive = MakeArchive("a.spr", {{"a\\1", "x"}, {"a\\2", "yy"}, {"b\\3", ""}});
    CreateForm();
    QStringList rows;
    // A load runs a pass at most once a frame, when a directory gets its
    // first entry: the first pass comes for a, and the next for b, after
    // both entries of a were placed, once a frame has gone by.
    DuringTheNextPass([&] {
        QThread::msleep(20);
        DuringTheNextPass([&] {
            FForm->tvDirectories->SetCurrentNode(Node({"a"}));
            rows = ListRows();
        });
    });
    Open(archive);
    EXPECT_EQ(rows, QStringList({"1 1 0", "2 2 1"}));
}

// Many entries in one folder get their passes too, every hundred entries
// once a frame has gone by, not only when a folder shows up.
TEST_F(Reentry, ALoadOfOneLargeFolderRunsPassesAsItGoes) {
    TEntries entries;
    for (int i = 0; i < 250; ++i)
        entries.push_back({"a\\f" + std::to_string(i), ""});
    const QString archive = MakeArchive("a.spr", entries);
    CreateForm();
    QString status;
    DuringTheNextPass([&] {
        QThread::msleep(20);
        DuringTheNextPass([&] { status = FForm->StatusBar1->SimpleText(); });
    });
    Open(archive);
    EXPECT_EQ(status, "Archiv wird geladen... (100/250)");
}

// Opening an archive whose file table takes a while to read and unscramble
// (a header before 32 MiB of nothing, which claim to be the table) runs
// passes meanwhile, before anything of it is loaded.
TEST_F(Reentry, AnOpenThatTakesLongerThanAFrameRunsPasses) {
    constexpr std::uint32_t Size = 32u << 20;
    TSprBuilder builder;
    builder.SetHeaderWord(SprLayoutD.FileCount, Size / sizeof(TSprFileRecord));
    builder.SetHeaderWord(SprLayoutD.FileTableOffset, SprHeaderSizeD);
    builder.SetHeaderWord(SprLayoutD.FileTableSize, Size - SprHeaderSizeD);
    const std::string file = FDir.File("gross.spr");
    builder.Write(file);
    std::filesystem::resize_file(file, Size);
    CreateForm();
    bool passed = false;
    DuringTheNextPass([&] {
        passed = true;
        EXPECT_EQ(FForm->StatusBar1->SimpleText(), "Archiv wird geladen...");
        EXPECT_FALSE(FForm->ArchiveLoaded());
        EXPECT_FALSE(FForm->ffnen1->Enabled());
    });
    Open(QString::fromStdString(file));
    EXPECT_TRUE(passed);
    EXPECT_TRUE(FForm->ArchiveLoaded());
}

TEST_F(Reentry, ACloseDuringALoadTakesEffectWhenTheLoadHasReturned) {
    const QString archive = MakeArchive("a.spr", ThreeDirectories());
    CreateForm();
    bool closed = true;
    DuringTheNextPass([&] {
        closed = FForm->close();
        EXPECT_TRUE(FForm->isVisible());
    });
    Open(archive);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(FForm->isVisible());
    EXPECT_TRUE(FForm->ArchiveLoaded());
    EXPECT_EQ(FForm->StatusBar1->SimpleText(), "4 Dateien");

    QCoreApplication::processEvents();
    EXPECT_FALSE(FForm->isVisible());
    // The end writes the list with the archive that the load completed.
    DestroyForm();
    EXPECT_EQ(StoredRecentFiles(), QStringList{archive});
}

// Extract-all runs a message-loop pass when its panel is up, before the first
// entry is written, and then at least every 50 ms while it works.
TEST_F(Reentry, DuringExtractAllOnlyWhatReadsTheArchiveIsAvailable) {
    const QString earlier = MakeArchive("alt.spr", {{"x\\y", ""}});
    const QString archive =
        MakeArchive("a.spr", {{"a\\1", "eins"}, {"b\\2", "zwei"}, {"a\\3", "drei"}});
    CreateForm();
    Open(earlier);
    Open(archive);
    const QString shape = TreeShape();
    const std::filesystem::path out = FDir.Path() / "aus";
    const QString single = QString::fromStdString(FDir.File("einzeln"));

    bool ran = false;
    DuringTheNextPass([&] {
        ran = true;
        EXPECT_FALSE(FForm->ffnen1->Enabled());
        EXPECT_FALSE(FForm->Erneutffnen1->Enabled());
        EXPECT_FALSE(FForm->Allfiles1->Enabled());
        EXPECT_FALSE(FForm->Auswahl1->Enabled());
        EXPECT_FALSE(FForm->Ordnerentpacken1->Enabled());
        EXPECT_TRUE(FForm->Selectedfile1->Enabled());
        // The ways to a load or a second run do nothing.
        QTest::keyClick(FForm.get(), Qt::Key_O, Qt::ControlModifier);
        QTest::keyClick(FForm.get(), Qt::Key_A, Qt::ControlModifier);
        FForm->ffnen1->Action()->trigger();
        FForm->Erneutffnen1->Action()->trigger();
        FForm->Allfiles1->Action()->trigger();
        // What only reads works: the tree, the list and the single file.
        FForm->tvDirectories->SetCurrentNode(Node({"b"}));
        EXPECT_EQ(ListRows(), QStringList{"2 4 1"});
        SelectRow(0);
        FPrompts.FileAnswers.push_back(single);
        FForm->Selectedfile1->Action()->trigger();
    });
    ExtractAll(out);
    ASSERT_TRUE(ran);
    EXPECT_EQ(ReadFileBytes(single.toStdString()), "zwei");
    EXPECT_EQ(FilesBelow(out), (std::map<std::string, std::string>{
                                   {"a/1", "eins"}, {"b/2", "zwei"}, {"a/3", "drei"}}));
    EXPECT_EQ(FPrompts.FileRequests.size(), 3u); // two opens and the single file
    EXPECT_EQ(FPrompts.FolderRequests, 1);
    EXPECT_EQ(TreeShape(), shape);
    EXPECT_EQ(RecentEntries(), QStringList({archive, earlier}));
    EXPECT_TRUE(FForm->ffnen1->Enabled());
    EXPECT_TRUE(FForm->Erneutffnen1->Enabled());
    EXPECT_TRUE(FForm->Allfiles1->Enabled());
    EXPECT_TRUE(FPrompts.Errors.isEmpty());
}

// A close during a run asks whether to cancel it; "Weiter entpacken" lets it
// go to its end, and the close waits for it.
TEST_F(Reentry, ACloseDuringExtractAllAsksAndWaitsForTheRunToEnd) {
    const QString archive = MakeArchive("a.spr", {{"a\\1", "eins"}, {"a\\2", "zwei"}});
    CreateForm();
    Open(archive);
    const std::filesystem::path out = FDir.Path() / "aus";
    bool closed = true;
    DuringTheNextPass([&] {
        FPrompts.Answers.push_back("Weiter entpacken");
        closed = FForm->close();
        EXPECT_TRUE(FForm->isVisible());
    });
    ExtractAll(out);
    ASSERT_EQ(FPrompts.Questions.size(), 1u);
    EXPECT_EQ(FPrompts.Questions[0].Text, "Es wird noch entpackt. Soll das Entpacken abgebrochen "
                                          "und das Programm beendet werden?");
    EXPECT_EQ(FPrompts.Questions[0].Buttons,
              QStringList({"Abbrechen und beenden", "Weiter entpacken"}));
    EXPECT_FALSE(closed);
    EXPECT_TRUE(FForm->isVisible());
    EXPECT_EQ(FilesBelow(out),
              (std::map<std::string, std::string>{{"a/1", "eins"}, {"a/2", "zwei"}}));
    EXPECT_FALSE(FForm->pnExtract->isVisible());
    QCoreApplication::processEvents();
    EXPECT_TRUE(FForm->isVisible());
}

// "Abbrechen und beenden" cancels the run, and the window closes once the
// run has returned, without a message about the run.
TEST_F(Reentry, ACloseDuringExtractAllThatCancelsEndsTheProgramCleanly) {
    const QString archive =
        MakeArchive("a.spr", {{"..\\weg", "eins"}, {"a\\gross", std::string(300 * 1024, 'g')}});
    CreateForm();
    Open(archive);
    const std::filesystem::path out = FDir.Path() / "aus";
    // After the first entry was skipped, which the message would name.
    TWhenDrawn closing(*FForm, "a/gross", [&] {
        FPrompts.Answers.push_back("Abbrechen und beenden");
        FForm->close();
        // A second close while the first waits asks nothing more.
        FForm->close();
    });
    ExtractAll(out);
    EXPECT_TRUE(closing.Done);
    EXPECT_EQ(FPrompts.Questions.size(), 1u);
    EXPECT_TRUE(FilesBelow(out).empty());
    EXPECT_TRUE(FPrompts.Messages.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_FALSE(FForm->isVisible());
}

TEST_F(Reentry, ACloseOutsideALoadTakesEffectAtOnce) {
    CreateForm();
    FForm->Beenden1->Action()->trigger();
    EXPECT_FALSE(FForm->isVisible());
}

} // namespace
