// Commands chosen while a load runs its message-loop passes.
#include "MenuItem.h"
#include "StatusBar.h"
#include "WindowTestSupport.h"

#include <QCoreApplication>
#include <QTest>
#include <QTreeWidget>

namespace {

class Reentry : public TWindowTest {
  protected:
    // Runs During in the first message-loop pass of the next load.
    static void DuringTheNextLoad(std::function<void()> During) {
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
    DuringTheNextLoad([&] {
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
    // The pass for b runs after both entries of a were placed.
    DuringTheNextLoad([&] {
        DuringTheNextLoad([&] {
            FForm->tvDirectories->setCurrentItem(Node({"a"}));
            rows = ListRows();
        });
    });
    Open(archive);
    EXPECT_EQ(rows, QStringList({"1 1 0", "2 2 1"}));
}

TEST_F(Reentry, ACloseDuringALoadTakesEffectWhenTheLoadHasReturned) {
    const QString archive = MakeArchive("a.spr", ThreeDirectories());
    CreateForm();
    bool closed = true;
    DuringTheNextLoad([&] {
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

TEST_F(Reentry, ACloseOutsideALoadTakesEffectAtOnce) {
    CreateForm();
    FForm->Beenden1->Action()->trigger();
    EXPECT_FALSE(FForm->isVisible());
}

} // namespace
