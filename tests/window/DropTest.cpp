// Archives dropped from a file manager onto the window, delivered as the
// window system delivers them: a drag over a place in the window, then the
// drop there.
#include "MenuItem.h"
#include "WindowTestSupport.h"

#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>

namespace {

// Checks what the main window does with data dragged over it and dropped on it: which data and
// actions it takes, what it opens, and when it refuses. DragAndDrop hands a drag and then a drop
// at the same point to Qt's window system interface and returns both answers as one TDropResult.
// CreateForm has to come first, because the events need a window handle. An archive is opened only
// after its drop, so tests of accepted drops wait for the tree or the error box, while tests of
// refused drops let queued work run before they look for changes.
struct TDropResult {
    bool DragAccepted;
    Qt::DropAction DragAction;
    bool DropAccepted;
    Qt::DropAction DropAction;
};

class Drop : public TWindowTest {
  protected:
    // Drags Data over Where (a widget of the window, at its centre) and drops it there.
    TDropResult DragAndDrop(const QMimeData& Data, const QWidget* Where,
                            Qt::DropActions Actions = Qt::CopyAction | Qt::MoveAction) {
        QWindow* window = FForm->windowHandle();
        // The window system speaks in window coordinates, so the widget's centre is mapped up to
        // the form. mapTo needs Where to be a descendant of the form.
        const QPoint at = Where->mapTo(FForm.get(), Where->rect().center());
        // The answer is the return value of the call, so no event loop has to run between the drag
        // and the drop.
        const QPlatformDragQtResponse drag = QWindowSystemInterface::handleDrag(
            window, &Data, at, Actions, Qt::LeftButton, Qt::NoModifier);
        const QPlatformDropQtResponse drop = QWindowSystemInterface::handleDrop(
            window, &Data, at, Actions, Qt::LeftButton, Qt::NoModifier);
        return {drag.isAccepted(), drag.acceptedAction(), drop.isAccepted(), drop.acceptedAction()};
    }

    // Does not check that the files exist, which the test with a deleted archive relies on. The
    // caller owns the data; in the tests the temporary lives until the whole DragAndDrop
    // expression is done.
    static std::unique_ptr<QMimeData> Files(const QStringList& FileNames) {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& name : FileNames)
            urls << QUrl::fromLocalFile(name);
        data->setUrls(urls);
        return data;
    }

    // Lets queued work run; a dropped archive is opened after the drop.
    void Settle() { QTest::qWait(10); }
};

TEST_F(Drop, AnArchiveDroppedOnTheTreeOrTheListOpensAsOpenDoes) {
    const QString first = MakeArchive("eins.spr", {{"a\\1", "x"}});
    const QString second = MakeArchive("zwei.spr", {{"b\\2", "yy"}});
    CreateForm();

    const TDropResult onTree = DragAndDrop(*Files({first}), FForm->tvDirectories);
    EXPECT_TRUE(onTree.DragAccepted);
    EXPECT_TRUE(onTree.DropAccepted);
    // A copy: the file manager keeps its file.
    EXPECT_EQ(onTree.DropAction, Qt::CopyAction);
    ASSERT_TRUE(QTest::qWaitFor([this] { return FForm->ArchiveLoaded(); }));
    EXPECT_EQ(TreeShape(), "eins.spr\n  a: 0\n");

    EXPECT_TRUE(DragAndDrop(*Files({second}), FForm->lvFiles).DropAccepted);
    // ArchiveLoaded is already true from the first archive, so only the tree's text can tell that
    // the second one has replaced it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return TreeShape() == "zwei.spr\n  b: 0\n"; }));
    EXPECT_EQ(RecentEntries(), QStringList({second, first}));
    EXPECT_EQ(StoredRecentFiles(), QStringList({second, first}));
    EXPECT_TRUE(FPrompts.FileRequests.empty());
    EXPECT_TRUE(FPrompts.Errors.isEmpty());
}

TEST_F(Drop, OnlyALinkIsTakenWhenNoCopyIsOffered) {
    const QString archive = MakeArchive("eins.spr", {{"a\\1", "x"}});
    CreateForm();
    // A move is offered beside the link and has to be passed over: with a move the source would
    // give up its file.
    const TDropResult dropped =
        DragAndDrop(*Files({archive}), FForm->tvDirectories, Qt::LinkAction | Qt::MoveAction);
    EXPECT_TRUE(dropped.DropAccepted);
    EXPECT_EQ(dropped.DropAction, Qt::LinkAction);
    EXPECT_TRUE(QTest::qWaitFor([this] { return FForm->ArchiveLoaded(); }));
}

TEST_F(Drop, ADroppedFileThatIsGoneGivesTheErrorBox) {
    const QString gone = QString::fromStdString(FDir.File("weg.spr"));
    CreateForm();
    // The drop itself is still accepted; that the file is gone shows only when it is opened
    // afterwards.
    EXPECT_TRUE(DragAndDrop(*Files({gone}), FForm->tvDirectories).DropAccepted);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !FPrompts.Errors.isEmpty(); }));
    EXPECT_EQ(FPrompts.Errors, QStringList{"Datei " + gone + " kann nicht geöffnet werden."});
}

struct TRefusedCase {
    const char* Name;
    // A function and not finished data, because the cases are built when the suite is
    // instantiated, while the archive and the folder exist only once a test runs.
    std::function<std::unique_ptr<QMimeData>(const QString& Archive, const QString& Folder)> Data;
    Qt::DropActions Actions;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the bytes of
// the struct.
void PrintTo(const TRefusedCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class DropRefused : public Drop, public testing::WithParamInterface<TRefusedCase> {};

TEST_P(DropRefused, LeavesTheWindowAsItWas) {
    const TRefusedCase& Case = GetParam();
    const QString archive = MakeArchive("eins.spr", {{"a\\1", "x"}});
    CreateForm();
    const TDropResult dropped =
        DragAndDrop(*Case.Data(archive, QString::fromStdString(FDir.Path().string())),
                    FForm->tvDirectories, Case.Actions);
    EXPECT_FALSE(dropped.DragAccepted);
    EXPECT_FALSE(dropped.DropAccepted);
    // Without this pass the checks below would hold even if an opening had been queued and simply
    // not run yet.
    Settle();
    EXPECT_EQ(FForm->tvDirectories->ArchiveNode(), nullptr);
    EXPECT_TRUE(FPrompts.Errors.isEmpty());
    EXPECT_TRUE(RecentEntries().isEmpty());
}

// Takes finished URLs where Files takes local names, so that a web address can be passed too.
std::unique_ptr<QMimeData> Urls(const QList<QUrl>& Urls) {
    auto data = std::make_unique<QMimeData>();
    data->setUrls(Urls);
    return data;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DropRefused,
    testing::Values(
        TRefusedCase{"TwoFiles",
                     [](const QString& Archive, const QString&) {
                         // The archive is a good one and named twice, so only the number of URLs
                         // can be the reason for the refusal.
                         return Urls({QUrl::fromLocalFile(Archive), QUrl::fromLocalFile(Archive)});
                     },
                     Qt::CopyAction},
        TRefusedCase{"AFolder",
                     [](const QString&, const QString& Folder) {
                         return Urls({QUrl::fromLocalFile(Folder)});
                     },
                     Qt::CopyAction},
        TRefusedCase{"AWebAddress",
                     [](const QString&, const QString&) {
                         return Urls({QUrl("https://example.org/eins.spr")});
                     },
                     Qt::CopyAction},
        TRefusedCase{"PlainText",
                     [](const QString& Archive, const QString&) {
                         auto data = std::make_unique<QMimeData>();
                         data->setText(Archive);
                         return data;
                     },
                     Qt::CopyAction},
        TRefusedCase{"OnlyAMove",
                     [](const QString& Archive, const QString&) {
                         // The same data as an accepted drop; only the offered action differs.
                         return Urls({QUrl::fromLocalFile(Archive)});
                     },
                     Qt::MoveAction}),
    [](const testing::TestParamInfo<TRefusedCase>& Info) { return Info.param.Name; });

// The window's message-loop passes deliver drops as well; like "Öffnen", a
// drop must not unload the archive that is being loaded or extracted.
TEST_F(Drop, IsRefusedWhileALoadRuns) {
    const QString other = MakeArchive("anders.spr", {{"x\\1", ""}});
    const QString archive = MakeArchive("eins.spr", {{"a\\1", ""}, {"b\\2", ""}});
    CreateForm();
    std::optional<TDropResult> duringLoad;
    // Queued before Open, so it runs in a message-loop pass of the load. The optional stays empty
    // if no such pass came, and the assertion after Open then fails instead of letting the test
    // pass unproven.
    QMetaObject::invokeMethod(
        qApp, [&] { duringLoad = DragAndDrop(*Files({other}), FForm->tvDirectories); },
        Qt::QueuedConnection);
    Open(archive);
    ASSERT_TRUE(duringLoad);
    EXPECT_FALSE(duringLoad->DragAccepted);
    EXPECT_FALSE(duringLoad->DropAccepted);
    Settle();
    EXPECT_EQ(TreeShape(), "eins.spr\n  a: 0\n  b: 1\n");
    EXPECT_EQ(RecentEntries(), QStringList({archive}));
}

TEST_F(Drop, IsRefusedWhileExtractAllRuns) {
    const QString other = MakeArchive("anders.spr", {{"x\\1", ""}});
    const QString archive = MakeArchive("eins.spr", {{"a\\1", "1"}, {"b\\2", "2"}});
    CreateForm();
    Open(archive);
    std::optional<TDropResult> duringExtract;
    // Queued only after Open has returned; earlier, the load would have run it and the extraction
    // would go untested.
    QMetaObject::invokeMethod(
        qApp, [&] { duringExtract = DragAndDrop(*Files({other}), FForm->lvFiles); },
        Qt::QueuedConnection);
    ExtractAll(FDir.Path() / "ziel");
    ASSERT_TRUE(duringExtract);
    EXPECT_FALSE(duringExtract->DropAccepted);
    Settle();
    EXPECT_EQ(TreeShape(), "eins.spr\n  a: 0\n  b: 1\n");
    // After the run, drops are taken again.
    EXPECT_TRUE(DragAndDrop(*Files({other}), FForm->lvFiles).DropAccepted);
    EXPECT_TRUE(QTest::qWaitFor([&] { return TreeShape() == "anders.spr\n  x: 0\n"; }));
}

} // namespace
