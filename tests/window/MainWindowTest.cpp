// The window as it starts: components, layout, menus and shortcuts, the
// recent-files submenu, About and Exit.
#include "Application.h"
#include "FileListModel.h"
#include "FilterBox.h"
#include "FolderDialog.h"
#include "MenuItem.h"
#include "ProgressLabel.h"
#include "RunPanel.h"
#include "StatusBar.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTest>
#include <QTranslator>
#include <QTreeView>

namespace {

// Pins down the main window from outside: pixel layout, list header, splitter, tab order, menus,
// shortcuts and the remembered archives. The Application tests look at the program-wide title,
// icon and key names and create no window. The window tests call CreateForm themselves, because
// remembered archives have to be stored before the window exists, and what it leaves behind is
// read back after DestroyForm. FPrompts stands in for the user: answers are queued in it before a
// command runs, and the requests and messages it records are compared afterwards. ClientRect
// supplies the coordinates that the layout checks share.
class MainWindow : public TWindowTest {
  protected:
    // Where Widget lies in the client area: below the menu bar, status bar
    // included.
    QRect ClientRect(const QWidget* Widget) const {
        // Both points are mapped to the window before they are subtracted, so the result holds for
        // a widget at any nesting depth. The menu bar's height drops out, which lets the tests
        // name fixed rows such as 468 whatever height the style gives the bar.
        const QPoint origin = FForm->centralWidget()->mapTo(FForm.get(), QPoint(0, 0));
        return QRect(Widget->mapTo(FForm.get(), QPoint(0, 0)) - origin, Widget->size());
    }
};

TEST(Application, IsSetUpWithTitleIconAndGermanTexts) {
    EXPECT_EQ(TApplication::Title(), "Zarnovik Archiv-Explorer");
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    // The 32 x 32 picture first, then the other sizes of the icon theme.
    QList<QSize> sizes;
    for (const int size : {32, 16, 22, 24, 48, 64, 128, 256})
        sizes << QSize(size, size);
    // The lists are compared in order, so the right sizes in another sequence fail too.
    EXPECT_EQ(icon.availableSizes(), sizes);
    // NativeText goes through the installed translators. PortableText would give "Ctrl+O" in every
    // language and prove nothing here.
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_O).toString(QKeySequence::NativeText), "Strg+O");
    EXPECT_EQ(QKeySequence(Qt::ALT | Qt::Key_Return).toString(QKeySequence::NativeText),
              "Alt+Eingabe");
}

// Qt's German translation is only recommended by the package: without it the
// menus still name the keys in German.
TEST(Application, NamesTheKeysInGermanWithoutQtsTranslation) {
    // Qt's own translation comes from a file; the program's key names do not.
    const QList<QTranslator*> translators = qApp->findChildren<QTranslator*>();
    // Only translators loaded from a file are taken out. One without a file path stays installed
    // and has to supply the German key names on its own.
    for (QTranslator* translator : translators)
        if (!translator->filePath().isEmpty())
            QCoreApplication::removeTranslator(translator);
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_O).toString(QKeySequence::NativeText), "Strg+O");
    EXPECT_EQ(QKeySequence(Qt::ALT | Qt::Key_Return).toString(QKeySequence::NativeText),
              "Alt+Eingabe");
    EXPECT_EQ(
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete).toString(QKeySequence::NativeText),
        "Strg+Umschalt+Entf");
    // Back in their order: the last installed is asked first.
    for (QTranslator* translator : translators)
        QCoreApplication::removeTranslator(translator);
    // The loop above also took out the translators that had stayed during the test, so none is
    // installed twice here. The application object outlives this test, so later tests depend on
    // the set being complete again.
    for (QTranslator* translator : translators)
        QCoreApplication::installTranslator(translator);
}

TEST_F(MainWindow, HasItsCaptionSizeAndLayout) {
    CreateForm();
    // The caption carries the version number, while TApplication::Title() is the bare name.
    EXPECT_EQ(FForm->windowTitle(), "Zarnovik Archiv-Explorer 1.1");
    // QIcon has no equality operator. Equal cache keys show that both icons share the same data.
    EXPECT_TRUE(FForm->windowIcon().cacheKey() == QApplication::windowIcon().cacheKey());
    // The numbers fit together: a tree of 201 and a splitter handle of 1 put the files at 202, and
    // 202 + 534 gives the client width of 736. Below them, 468 + 19 gives a client height of 487.
    EXPECT_EQ(ClientRect(FForm->tvDirectories), QRect(0, 0, 201, 468));
    // The filter box above the list.
    EXPECT_EQ(ClientRect(FForm->pnFiles), QRect(202, 0, 534, 468));
    EXPECT_EQ(ClientRect(FForm->edFilter).topLeft(), QPoint(202, 0));
    EXPECT_EQ(ClientRect(FForm->edFilter).width(), 534);
    // The filter box's height depends on font and style, so it is read from the widget. The list
    // has to start right under it and fill the rest of the 468 pixels.
    EXPECT_EQ(ClientRect(FForm->lvFiles),
              QRect(202, FForm->edFilter->height(), 534, 468 - FForm->edFilter->height()));
    EXPECT_EQ(ClientRect(FForm->StatusBar1), QRect(0, 468, 736, 19));
    EXPECT_EQ(FForm->StatusBar1->SimpleText(), "");
    EXPECT_TRUE(FForm->StatusBar1->isSizeGripEnabled());
    EXPECT_EQ(FForm->pnExtract->geometry(), QRect(240, 184, 341, 105));
    EXPECT_FALSE(FForm->pnExtract->isVisible());
    EXPECT_EQ(FForm->lbExtract->geometry(), QRect(16, 8, 309, 13));
    EXPECT_EQ(FForm->lbBytes->geometry(), QRect(16, 24, 309, 13));
    EXPECT_EQ(FForm->pbProgress->geometry(), QRect(24, 44, 293, 16));
    EXPECT_EQ(FForm->pbProgress->minimum(), 0);
    EXPECT_EQ(FForm->pbProgress->maximum(), 100);
    // Centred in the panel: 133 + 75 leaves another 133 of its 341 pixels on the right.
    EXPECT_EQ(FForm->btCancel->geometry(), QRect(133, 70, 75, 25));
    EXPECT_EQ(FForm->btCancel->text(), "Abbrechen");
    EXPECT_EQ(FForm->tvDirectories->indentation(), 19);
    EXPECT_EQ(FForm->tvDirectories->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(FForm->lvFiles->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(FForm->lvFiles->selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(MainWindow, IsCentredOnTheScreen) {
    CreateForm();
    const QRect screen = FForm->screen()->availableGeometry();
    // Halving odd sizes rounds, so the two centres may differ by a pixel in each direction, which
    // makes a distance of 2 in all.
    const QPoint offset = FForm->geometry().center() - screen.center();
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

TEST_F(MainWindow, ResizingKeepsTheTreeWidthAndTheStatusBarAtTheBottom) {
    CreateForm();
    // The extra 100 pixels of width must all go to the files, 534 to 634, and the extra 50 of
    // height to the panes, 468 to 518. The status bar moves down by 50 and keeps its 19. The
    // extraction panel keeps its place and is not centred anew.
    FForm->resize(FForm->width() + 100, FForm->height() + 50);
    QCoreApplication::processEvents();
    EXPECT_EQ(ClientRect(FForm->tvDirectories), QRect(0, 0, 201, 518));
    EXPECT_EQ(ClientRect(FForm->pnFiles), QRect(202, 0, 634, 518));
    EXPECT_EQ(ClientRect(FForm->StatusBar1), QRect(0, 518, 836, 19));
    EXPECT_EQ(FForm->pnExtract->geometry(), QRect(240, 184, 341, 105));
}

TEST_F(MainWindow, TheFileListHasItsColumnsWithMinimumWidths) {
    CreateForm();
    QTreeView* list = FForm->lvFiles;
    QHeaderView* header = list->header();
    const struct {
        QString Caption;
        bool Right;
    } columns[] = {{"Dateiname", false}, {"Größe", true},    {"Gepackt", true},
                   {"Verhältnis", true}, {"Methode", false}, {"Ordner", false}};
    ASSERT_EQ(list->model()->columnCount(), 6);
    EXPECT_FALSE(header->isHidden());
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(list->model()->headerData(c, Qt::Horizontal).toString(), columns[c].Caption);
        const auto alignment = list->model()->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole);
        // A column may return no alignment at all, which counts as not right-aligned. The check
        // for a valid value keeps that case apart from one that has flags set.
        EXPECT_EQ(alignment.isValid() && (alignment.value<Qt::Alignment>() & Qt::AlignRight),
                  columns[c].Right)
            << c;
    }
    // The folder column belongs to a filter's result.
    EXPECT_TRUE(list->isColumnHidden(TFileListModel::ColFolder));
    EXPECT_TRUE(header->sectionsClickable());
    EXPECT_TRUE(list->isSortingEnabled());
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

    // Widths below the minimum of 20 are raised to it, even 19, and 120 is taken as it is. Column
    // 4 shows that the limit is not special to column 1.
    const struct {
        int Column, Width, Expected;
    } drags[] = {{1, 5, 20}, {1, 19, 20}, {1, 120, 120}, {4, 3, 20}};
    for (const auto& drag : drags) {
        header->resizeSection(drag.Column, drag.Width);
        EXPECT_EQ(header->sectionSize(drag.Column), drag.Expected)
            << drag.Column << " dragged to " << drag.Width;
    }
}

// At the first start's size every column is in sight, the largest size
// unshortened, and the name column takes what is left, with the window.
TEST_F(MainWindow, AtTheFirstStartsSizeAllColumnsAreInSight) {
    // Rows enough for the vertical scroll bar, which takes its share.
    TEntries entries;
    for (int i = 0; i < 100; ++i)
        entries.emplace_back("d\\datei" + std::to_string(i), "x");
    CreateForm();
    Open(MakeArchive("a.spr", entries));
    FForm->tvDirectories->SetCurrentNode(Node({"d"}));
    QTreeView* list = FForm->lvFiles;
    QHeaderView* header = list->header();
    // The scroll bar comes with the list's delayed layout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->verticalScrollBar()->isVisible(); }));
    int width = 0;
    for (int c = 0; c < TFileListModel::ColumnCount; ++c)
        if (!list->isColumnHidden(c))
            width += header->sectionSize(c);
    EXPECT_LE(width, list->viewport()->width());
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    const QFontMetrics metrics(list->font());
    for (const int c : {TFileListModel::ColSize, TFileListModel::ColPacked})
        EXPECT_GT(header->sectionSize(c), metrics.horizontalAdvance("4.294.967.295")) << c;
    EXPECT_GT(header->sectionSize(TFileListModel::ColMethod),
              metrics.horizontalAdvance("gespeichert"));
    EXPECT_GE(header->sectionSize(TFileListModel::ColName), 150);

    const int name = header->sectionSize(TFileListModel::ColName);
    FForm->resize(FForm->width() + 100, FForm->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(header->sectionSize(TFileListModel::ColName), name + 100);
}

// Drags the splitter's handle so that the tree would be Width wide.
void DragSplitter(QSplitter* Splitter, int Width) {
    // Handle 1 lies between the first and the second pane. QSplitter also has a handle 0, but that
    // one is always hidden.
    QSplitterHandle* handle = Splitter->handle(1);
    const QPoint grab(0, handle->height() / 2);
    QTest::mousePress(handle, Qt::LeftButton, {}, grab);
    // Width counts from the splitter's left edge, while mouse events need the handle's own
    // coordinates. The handle was grabbed at its x = 0, so no offset has to be added to land on
    // Width.
    const QPoint local = handle->mapFromParent(QPoint(Width, grab.y()));
    // The event names no button as its cause but reports the left one as held. The handle ignores
    // a move without the held button.
    QMouseEvent move(QEvent::MouseMove, local, handle->mapToGlobal(local), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &move);
    // The point was measured before the handle moved, so it no longer matches Width. That does no
    // harm with opaque resizing, where the move has already placed the panes and the release only
    // ends the drag. The caller checks opaqueResize first.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, local);
}

TEST_F(MainWindow, TheSplitterSnapsTheTreeShutAndKeepsThirtyPixelsOfList) {
    CreateForm();
    QSplitter* splitter = FForm->Splitter1;
    EXPECT_TRUE(splitter->opaqueResize());
    // The drags run one after another on the same splitter, so 150 after 25 and 60 after 2 also
    // show that a shut tree opens again. The edges are 31, which stays, against 30, which snaps to
    // 0, and 730, which stops at 705 because the 735 pixels shared by the panes must leave 30 for
    // the list.
    const struct {
        int Width, Tree;
    } drags[] = {{120, 120}, {31, 31}, {30, 0},    {10, 0},    {25, 0},   {150, 150},
                 {2, 0},     {60, 60}, {705, 705}, {730, 705}, {200, 200}};
    for (const auto& drag : drags) {
        DragSplitter(splitter, drag.Width);
        // A collapsed pane keeps its widget's size but gets no room.
        const QList<int> sizes = splitter->sizes();
        EXPECT_EQ(sizes[0], drag.Tree) << "dragged to " << drag.Width;
        EXPECT_EQ(sizes[1], 735 - drag.Tree) << "dragged to " << drag.Width;
        EXPECT_EQ(FForm->pnFiles->width(), sizes[1]);
    }
}

TEST_F(MainWindow, TabGoesFromTheTreeToTheFilterAndTheListAndToCancelWhileThePanelIsShown) {
    CreateForm();
    FForm->activateWindow();
    // Without an active window QApplication::focusWidget() is null and the key clicks below would
    // have no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
    // Each Tab goes to whichever widget holds the focus at that moment, so the walk follows the
    // real chain. It starts at the tree every time, independent of where the previous walk ended.
    const auto tabs = [&](const std::vector<QWidget*>& Order) {
        FForm->tvDirectories->setFocus();
        for (QWidget* next : Order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
        }
    };
    tabs({FForm->edFilter, FForm->lvFiles, FForm->tvDirectories});
    FForm->pnExtract->show();
    // With the panel shown, Cancel comes after the list, where the first walk went straight back
    // to the tree.
    tabs({FForm->edFilter, FForm->lvFiles, FForm->btCancel});
}

struct TMenuRow {
    QString Caption;
    QString ShortCut;
};

TEST_F(MainWindow, HasItsMenuTree) {
    CreateForm();
    const QList<QAction*> bar = FForm->MainMenu1->actions();
    ASSERT_EQ(bar.size(), 3);
    EXPECT_EQ(bar[0], FForm->Datei1->Action());
    EXPECT_EQ(bar[1], FForm->Extract1->Action());
    EXPECT_EQ(bar[2], FForm->Help1->Action());

    // Reads captions and shortcuts from the items and not from their actions, so a separator
    // appears as "-" here. An item without a shortcut gives an empty string.
    const auto rows = [](const TMenuItem* Menu) {
        std::vector<std::pair<QString, QString>> result;
        for (int i = 0; i < Menu->Count(); ++i)
            result.emplace_back(Menu->Items(i)->Caption(),
                                Menu->Items(i)->ShortCut().toString(QKeySequence::NativeText));
        return result;
    };
    using TRows = std::vector<std::pair<QString, QString>>;
    EXPECT_EQ(FForm->Datei1->Caption(), "&Datei");
    EXPECT_EQ(rows(FForm->Datei1), (TRows{{"Ö&ffnen", "Strg+O"},
                                          {"Erneut öffnen", ""},
                                          {"-", ""},
                                          {"&Vorschau", "F3"},
                                          {"&Eigenschaften", "Alt+Eingabe"},
                                          {"Archiv &prüfen", ""},
                                          {"-", ""},
                                          {"&Beenden", ""}}));
    // A separator draws its line only: no "-" beside it.
    EXPECT_TRUE(FForm->N1->Action()->isSeparator());
    // The item keeps "-" as its caption, as the rows above show, but its action must not carry
    // that text.
    EXPECT_EQ(FForm->N1->Action()->text(), "");
    EXPECT_EQ(FForm->Extract1->Caption(), "&Entpacken");
    EXPECT_EQ(rows(FForm->Extract1), (TRows{{"Gewählte Datei...", "Strg+X"},
                                            {"Alle Dateien...", "Strg+A"},
                                            {"Auswahl...", ""}}));
    EXPECT_EQ(
        rows(FForm->pmFiles),
        (TRows{{"Vorschau", ""}, {"Eigenschaften", ""}, {"-", ""}, {"Auswahl entpacken...", ""}}));
    EXPECT_EQ(rows(FForm->pmDirectories), (TRows{{"Ordner entpacken...", ""}}));
    EXPECT_EQ(FForm->Help1->Caption(), "&Hilfe");
    EXPECT_EQ(rows(FForm->Help1), (TRows{{"Über...", ""}}));
}

TEST_F(MainWindow, ComponentsCarryTheirSettings) {
    CreateForm();
    EXPECT_EQ(FForm->OpenDialog1->Options(),
              TFileDialog::ofHideReadOnly | TFileDialog::ofEnableSizing);
    EXPECT_EQ(FForm->OpenDialog1->Kind(), TFileDialog::TKind::Open);
    EXPECT_EQ(FForm->SaveDialog1->Options(),
              TFileDialog::ofOverwritePrompt | TFileDialog::ofHideReadOnly |
                  TFileDialog::ofPathMustExist | TFileDialog::ofEnableSizing);
    EXPECT_EQ(FForm->SaveDialog1->Kind(), TFileDialog::TKind::Save);
    EXPECT_EQ(FForm->SaveDialog1->Filter(), "");
    EXPECT_EQ(FForm->PBFolderDialog1->Flags(),
              TPBFolderDialog::OnlyFileSystem | TPBFolderDialog::ShowPath);
    EXPECT_EQ(FForm->imFolders.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const QImage picture = FForm->imFolders.Picture(i).toImage();
        EXPECT_EQ(picture.size(), QSize(16, 16));
        EXPECT_TRUE(picture.hasAlphaChannel());
        // A transparent corner shows that the alpha channel is in use and the picture has no
        // filled background.
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << "picture " << i;
    }
    EXPECT_NE(FForm->imFolders.Picture(0).toImage(), FForm->imFolders.Picture(1).toImage());
}

// Counts how often each menu item's command ran.
struct TCommandCounter {
    // Looking up an item that never ran creates an entry of 0, so a missing run shows up as 0
    // against 1.
    std::map<const TMenuItem*, int> Runs;
    // Ends the connections with the counter.
    QObject Context;
    void Watch(const TMenuItem* Item) {
        QObject::connect(Item->Action(), &QAction::triggered, &Context,
                         [this, Item] { ++Runs[Item]; });
    }
};

TEST_F(MainWindow, ShortcutsReachTheMenuWhereverTheFocusIs) {
    CreateForm();
    Open(MakeArchive("a.spr", {{"d\\f", "x"}, {"d\\g", "y"}}));
    FForm->tvDirectories->SetCurrentNode(Node({"d"}));
    FForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));

    for (QWidget* focus : std::initializer_list<QWidget*>{FForm->tvDirectories, FForm->lvFiles}) {
        TCommandCounter counter;
        for (const TMenuItem* item : {FForm->ffnen1, FForm->Selectedfile1, FForm->Allfiles1})
            counter.Watch(item);
        focus->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), focus);
        FPrompts.FileAnswers.push_back(std::nullopt);
        FPrompts.FolderAnswers.push_back(std::nullopt);
        for (Qt::Key key : {Qt::Key_O, Qt::Key_X, Qt::Key_A})
            QTest::keyClick(focus, key, Qt::ControlModifier);
        const std::string where = focus->objectName().toStdString();
        EXPECT_EQ(counter.Runs[FForm->ffnen1], 1) << where;
        EXPECT_EQ(counter.Runs[FForm->Selectedfile1], 1) << where;
        EXPECT_EQ(counter.Runs[FForm->Allfiles1], 1) << where;
    }
    // Open's dialog and the folder dialog each time; no list item was
    // selected, so the single-file command asked for nothing.
    EXPECT_EQ(FPrompts.FileRequests.size(), 3u);
    EXPECT_EQ(FPrompts.FolderRequests, 2);
}

TEST_F(MainWindow, ErneutOeffnenIsGreyedOnAFirstStartAndEnabledAfterALoad) {
    CreateForm();
    EXPECT_FALSE(FForm->Erneutffnen1->Enabled());
    EXPECT_TRUE(RecentEntries().isEmpty());
    // On a first start the item has no submenu at all, not merely an empty one.
    EXPECT_EQ(FForm->Erneutffnen1->Action()->menu(), nullptr);

    const QString archive = MakeArchive("a.spr", {{"d\\f", ""}});
    Open(archive);
    EXPECT_TRUE(FForm->Erneutffnen1->Enabled());
    EXPECT_EQ(RecentEntries(), QStringList{archive});
}

TEST_F(MainWindow, AStartWithRememberedArchivesOffersThemInOrder) {
    StoreRecentFiles({"/daten/neu.spr", "/daten/R&D/alt.spr"});
    CreateForm();
    EXPECT_TRUE(FForm->Erneutffnen1->Enabled());
    // A single "&" in a menu text marks the next letter as a mnemonic and is not drawn. Doubling
    // it makes "R&D" appear as the folder is really named.
    EXPECT_EQ(RecentEntries(), QStringList({"/daten/neu.spr", "/daten/R&&D/alt.spr"}));
    QMenu* submenu = FForm->Erneutffnen1->Action()->menu();
    ASSERT_NE(submenu, nullptr);
    EXPECT_EQ(submenu->actions().size(), 2);
}

TEST_F(MainWindow, ExitWithNothingLoadedWritesTheListBackUnchanged) {
    // These archives are never opened here, so the stored list has to survive by being read at the
    // start and written back as it was.
    StoreRecentFiles({"/daten/eins.spr", "/daten/zwei.spr"});
    CreateForm();
    FForm->Beenden1->Action()->trigger();
    EXPECT_FALSE(FForm->isVisible());
    // Closing only hides the window, the object is still there. The stored list is looked at once
    // it is gone.
    DestroyForm();
    EXPECT_EQ(StoredRecentFiles(), QStringList({"/daten/eins.spr", "/daten/zwei.spr"}));
}

TEST_F(MainWindow, TheEndWritesTheArchivesLoaded) {
    const QString first = MakeArchive("eins.spr", {{"d\\f", ""}});
    const QString second = MakeArchive("zwei.spr", {{"d\\f", ""}});
    CreateForm();
    Open(first);
    Open(second);
    DestroyForm();
    // The archive loaded last comes first, so the order is the reverse of the loading order.
    EXPECT_EQ(StoredRecentFiles(), QStringList({second, first}));
}

TEST_F(MainWindow, AboutShowsTheApplicationsNameAndChangesNothing) {
    const QString archive = MakeArchive("a.spr", {{"d\\f", ""}});
    CreateForm();
    Open(archive);
    // Taken after loading, so that the comparison below covers a filled tree.
    const QString shape = TreeShape();
    FForm->AboutKelvatar1->Action()->trigger();
    EXPECT_EQ(FPrompts.Messages, QStringList{"Zarnovik Archiv-Explorer"});
    EXPECT_EQ(TreeShape(), shape);
    // The status text has no singular form: one file is still "1 Dateien".
    EXPECT_EQ(FForm->StatusBar1->SimpleText(), "1 Dateien");
    EXPECT_TRUE(FForm->ArchiveLoaded());
}

} // namespace
