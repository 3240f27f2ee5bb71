// The main window's layout: its components with their settings, how they are
// arranged, the recent-files list and the kept layout, and which handler each
// event runs.
#include "Application.h"
#include "CheckResultDialog.h"
#include "Dialogs.h"
#include "FileDrop.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "FilterBox.h"
#include "FilterSearch.h"
#include "FolderDialog.h"
#include "Main.h"
#include "MenuItem.h"
#include "PreviewDialog.h"
#include "ProgressLabel.h"
#include "PropertiesDialog.h"
#include "RunPanel.h"
#include "SnappingSplitter.h"
#include "StatusBar.h"
#include "TreeLines.h"
#include "Version.h"
#include "WindowState.h"
#include "adpMRU.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString WindowCaption = ApplicationTitle + QStringLiteral(" " KELVATAR_VERSION);
const QString RecentFilesKey = QStringLiteral("\\Software\\Zarnovik Archiv-Explorer");

// Client area: tree, splitter and list above a status bar.
constexpr int ClientWidth = 736;
constexpr int ClientHeight = 487;
constexpr int TreeWidth = 201;
constexpr int StatusBarHeight = 19;

// A column of the file list whose edge cannot be dragged below a minimum.
void KeepMinimumWidths(QHeaderView* Header, std::vector<int> Minimums) {
    Header->setMinimumSectionSize(*std::min_element(Minimums.begin(), Minimums.end()));
    QObject::connect(Header, &QHeaderView::sectionResized, Header,
                     [Header, Minimums](int Section, int, int NewSize) {
                         // A hidden column is 0 wide and keeps the width it
                         // comes back with.
                         if (Section < int(Minimums.size()) && NewSize < Minimums[Section] &&
                             !Header->isSectionHidden(Section))
                             Header->resizeSection(Section, Minimums[Section]);
                     });
}

// Columns of the file list: the widest text each shows (the name column
// takes the rest of the list's width), and the minimum width.
struct TColumnWidth {
    const char* Widest;
    int Minimum;
};
const TColumnWidth ColumnWidths[TFileListModel::ColumnCount] = {
    {"", 50},      {"4.294.967.295", 20}, {"4.294.967.295", 20},
    {"100 %", 20}, {"gespeichert", 20},   {"", 20}};
constexpr int FolderColumnWidth = 200;

// The width a column needs for Widest and for its header's caption with the
// sort mark beside it.
int ColumnWidth(const QTreeView* List, int Column) {
    const QFontMetrics list(List->font());
    const QFontMetrics header(List->header()->font());
    const int margins =
        2 * List->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, List) +
        2 * List->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, List);
    const QString caption =
        List->model()->headerData(Column, Qt::Horizontal, Qt::DisplayRole).toString();
    const int sortMark = List->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, List);
    return std::max(list.horizontalAdvance(QString::fromUtf8(ColumnWidths[Column].Widest)),
                    header.horizontalAdvance(caption) + sortMark) +
           margins + 4;
}

} // namespace

void TfrmMain::CreateComponents() {
    setObjectName(QStringLiteral("frmMain"));
    SetName(QStringLiteral("frmMain"));
    const auto menuItem = [this](const char* Name, const QString& Caption,
                                 const QKeySequence& ShortCut = {}) {
        auto* item = new TMenuItem(this);
        item->SetName(QString::fromLatin1(Name));
        item->SetCaption(Caption);
        item->SetShortCut(ShortCut);
        return item;
    };
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    Datei1 = menuItem("Datei1", QStringLiteral("&Datei"));
    ffnen1 = menuItem("ffnen1", QStringLiteral("Ö&ffnen"), QKeySequence(Qt::CTRL | Qt::Key_O));
    N1 = menuItem("N1", QStringLiteral("-"));
    Beenden1 = menuItem("Beenden1", QStringLiteral("&Beenden"));

    tvDirectories = new TDirTreeView(imFolders, client);
    tvDirectories->setObjectName(QStringLiteral("tvDirectories"));
    tvDirectories->setHeaderHidden(true);
    tvDirectories->setIndentation(19);
    // Every node is one line: the view need not measure each of them, nor
    // keep their heights (a folder may hold hundreds of thousands).
    tvDirectories->setUniformRowHeights(true);
    tvDirectories->setRootIsDecorated(true);
    auto* lines = new TTreeLinesStyle;
    lines->setParent(tvDirectories);
    tvDirectories->setStyle(lines);
    tvDirectories->setSortingEnabled(false);
    tvDirectories->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvDirectories->setSelectionMode(QAbstractItemView::SingleSelection);
    tvDirectories->setContextMenuPolicy(Qt::CustomContextMenu);
    // Hot tracking: the node under the mouse is highlighted.
    tvDirectories->setMouseTracking(true);
    tvDirectories->viewport()->setAttribute(Qt::WA_Hover);

    pnFiles = new QWidget(client);
    pnFiles->setObjectName(QStringLiteral("pnFiles"));
    edFilter = new TFilterBox(pnFiles);
    edFilter->setObjectName(QStringLiteral("edFilter"));
    lvFiles = new TFileListView(pnFiles);
    lvFiles->setObjectName(QStringLiteral("lvFiles"));
    FFiles =
        new TFileListModel(imFolders.Icon(1, 1), style()->standardIcon(QStyle::SP_FileIcon), this);
    lvFiles->setModel(FFiles);
    lvFiles->setRootIsDecorated(false);
    lvFiles->setItemsExpandable(false);
    lvFiles->setUniformRowHeights(true);
    lvFiles->setAllColumnsShowFocus(true);
    lvFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvFiles->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView* header = lvFiles->header();
    header->setSectionsMovable(false);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    std::vector<int> minimums;
    for (int column = 0; column < TFileListModel::ColumnCount; ++column)
        minimums.push_back(ColumnWidths[column].Minimum);
    KeepMinimumWidths(header, minimums);
    // A click on a header sorts by its column, a second click reverses; the
    // files stand by name until then.
    header->setSortIndicator(TFileListModel::ColName, Qt::AscendingOrder);
    lvFiles->setSortingEnabled(true);
    lvFiles->setColumnHidden(TFileListModel::ColFolder, true);

    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->SetOptions(TFileDialog::ofOverwritePrompt | TFileDialog::ofHideReadOnly |
                            TFileDialog::ofPathMustExist | TFileDialog::ofEnableSizing);

    pnExtract = new TRunPanel(client);
    pnExtract->setObjectName(QStringLiteral("pnExtract"));
    pbProgress = pnExtract->pbProgress;
    lbExtract = pnExtract->lbExtract;
    lbBytes = pnExtract->lbBytes;
    btCancel = pnExtract->btCancel;

    tvDirectories->setIconSize(imFolders.Picture(0).size());

    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->SetOptions(TFileDialog::ofHideReadOnly | TFileDialog::ofEnableSizing);

    Splitter1 = new TSplitter(Qt::Horizontal, client);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));

    Extract1 = menuItem("Extract1", QStringLiteral("&Entpacken"));
    Selectedfile1 = menuItem("Selectedfile1", QStringLiteral("Gewählte Datei..."),
                             QKeySequence(Qt::CTRL | Qt::Key_X));
    Allfiles1 = menuItem("Allfiles1", QStringLiteral("Alle Dateien..."),
                         QKeySequence(Qt::CTRL | Qt::Key_A));

    StatusBar1 = new TStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(StatusBarHeight);
    setStatusBar(StatusBar1);

    Help1 = menuItem("Help1", QStringLiteral("&Hilfe"));
    AboutKelvatar1 = menuItem("AboutKelvatar1", QStringLiteral("Über..."));

    PBFolderDialog1 = new TPBFolderDialog(this);
    PBFolderDialog1->setObjectName(QStringLiteral("PBFolderDialog1"));
    PBFolderDialog1->SetFlags(TPBFolderDialog::OnlyFileSystem | TPBFolderDialog::ShowPath);

    adpMRU1 = new TadpMRU(this);
    adpMRU1->SetName(QStringLiteral("adpMRU1"));

    Erneutffnen1 = menuItem("Erneutffnen1", QStringLiteral("Erneut öffnen"));
    Auswahl1 = menuItem("Auswahl1", QStringLiteral("Auswahl..."));
    pmFiles = menuItem("pmFiles", QString());
    Auswahlentpacken1 = menuItem("Auswahlentpacken1", QStringLiteral("Auswahl entpacken..."));
    pmDirectories = menuItem("pmDirectories", QString());
    Ordnerentpacken1 = menuItem("Ordnerentpacken1", QStringLiteral("Ordner entpacken..."));
    FFilterKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    Vorschau1 = menuItem("Vorschau1", QStringLiteral("&Vorschau"), QKeySequence(Qt::Key_F3));
    Eigenschaften1 = menuItem("Eigenschaften1", QStringLiteral("&Eigenschaften"));
    // Alt with either Enter key, as on Windows; the menu shows the first.
    Eigenschaften1->Action()->setShortcuts(
        {QKeySequence(Qt::ALT | Qt::Key_Return), QKeySequence(Qt::ALT | Qt::Key_Enter)});
    Archivprfen1 = menuItem("Archivprfen1", QStringLiteral("Archiv &prüfen"));
    N2 = menuItem("N2", QStringLiteral("-"));
    Vorschau2 = menuItem("Vorschau2", QStringLiteral("Vorschau"));
    Eigenschaften2 = menuItem("Eigenschaften2", QStringLiteral("Eigenschaften"));
    N3 = menuItem("N3", QStringLiteral("-"));
    frmPreview = new TfrmPreview(this);
    frmProperties = new TfrmProperties(this);
    frmCheckResult = new TfrmCheckResult(this);
    FFilterSearch = new TFilterSearch(this);
}

void TfrmMain::ArrangeComponents() {
    setWindowTitle(WindowCaption);
    // The layout's sizes are made for an 8-point font (11 pixels high); the
    // family is the system's own.
    QFont font = this->font();
    font.setPointSize(8);
    setFont(font);

    Datei1->Add(ffnen1);
    Datei1->Add(Erneutffnen1);
    Datei1->Add(N1);
    Datei1->Add(Vorschau1);
    Datei1->Add(Eigenschaften1);
    Datei1->Add(Archivprfen1);
    Datei1->Add(N2);
    Datei1->Add(Beenden1);
    Extract1->Add(Selectedfile1);
    Extract1->Add(Allfiles1);
    Extract1->Add(Auswahl1);
    Help1->Add(AboutKelvatar1);
    for (TMenuItem* menu : {Datei1, Extract1, Help1})
        MainMenu1->addAction(menu->Action());
    pmFiles->Add(Vorschau2);
    pmFiles->Add(Eigenschaften2);
    pmFiles->Add(N3);
    pmFiles->Add(Auswahlentpacken1);
    pmDirectories->Add(Ordnerentpacken1);

    // At the first start's size every column is in sight: the others as
    // wide as their widest text, and the name column takes the rest.
    QHeaderView* header = lvFiles->header();
    for (int column = TFileListModel::ColSize; column < TFileListModel::ColumnCount; ++column)
        header->resizeSection(column, column == TFileListModel::ColFolder
                                          ? FolderColumnWidth
                                          : ColumnWidth(lvFiles, column));
    header->setSectionResizeMode(TFileListModel::ColName, QHeaderView::Stretch);
    // Deep folders make the tree wider than its pane: it scrolls sideways
    // rather than cutting their names.
    tvDirectories->header()->setStretchLastSection(false);
    tvDirectories->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    auto* files = new QVBoxLayout(pnFiles);
    files->setContentsMargins(0, 0, 0, 0);
    files->setSpacing(0);
    files->addWidget(edFilter);
    files->addWidget(lvFiles);

    // The tree keeps its width when the window is resized; the list takes the
    // rest and keeps at least SplitterMinSize.
    Splitter1->setHandleWidth(1);
    Splitter1->setOpaqueResize(true);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(tvDirectories);
    Splitter1->addWidget(pnFiles);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setCollapsible(0, true);
    tvDirectories->setMinimumWidth(SplitterMinSize + 1);
    pnFiles->setMinimumWidth(SplitterMinSize);
    Splitter1->setSizes({TreeWidth, ClientWidth - TreeWidth - Splitter1->handleWidth()});

    auto* layout = new QVBoxLayout(centralWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Splitter1);
    pnExtract->raise();

    // Focus goes from the tree to the filter box and the list, and on to
    // Cancel while the panel is shown.
    setTabOrder(tvDirectories, edFilter);
    setTabOrder(edFilter, lvFiles);
    setTabOrder(lvFiles, btCancel);

    resize(ClientWidth, menuBar()->sizeHint().height() + ClientHeight);
    if (const QScreen* desktop = screen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        desktop->availableGeometry()));
}

// In the order a stored layout applies them: the registry path reads the list
// at once, the parent menu item shows it, and Loaded reads it again.
void TfrmMain::SetUpRecentFiles() {
    adpMRU1->SetMaxItems(5);
    adpMRU1->SetRegistryPath(RecentFilesKey);
    adpMRU1->SetParentMenuItem(Erneutffnen1);
    adpMRU1->SetOnClick([this](TObject* Sender, const QString& FileName) {
        RunCommand([&] { adpMRU1Click(Sender, FileName); });
    });
    adpMRU1->Loaded();
}

void TfrmMain::SetUpDesktop() {
    auto* layout = new TWindowState(*this, RecentFilesKey);
    layout->Keep(QStringLiteral("SplitterState"), *Splitter1);
    layout->Keep(QStringLiteral("FileListColumns"), *lvFiles->header());
    layout->Restore();
    new TFileDrop(*this);
}

void TfrmMain::BindEvents() {
    const auto command = [this](void (TfrmMain::*Handler)()) {
        return [this, Handler](TObject*) { RunCommand([&] { (this->*Handler)(); }); };
    };
    ffnen1->SetOnClick(command(&TfrmMain::ffnen1Click));
    Beenden1->SetOnClick(command(&TfrmMain::Beenden1Click));
    Selectedfile1->SetOnClick(command(&TfrmMain::Selectedfile1Click));
    Allfiles1->SetOnClick(command(&TfrmMain::Allfiles1Click));
    Auswahl1->SetOnClick(command(&TfrmMain::Auswahl1Click));
    Auswahlentpacken1->SetOnClick(command(&TfrmMain::Auswahl1Click));
    Ordnerentpacken1->SetOnClick(command(&TfrmMain::Ordnerentpacken1Click));
    AboutKelvatar1->SetOnClick(command(&TfrmMain::AboutKelvatar1Click));
    Vorschau1->SetOnClick(command(&TfrmMain::Vorschau1Click));
    Vorschau2->SetOnClick(command(&TfrmMain::Vorschau1Click));
    Eigenschaften1->SetOnClick(command(&TfrmMain::Eigenschaften1Click));
    Eigenschaften2->SetOnClick(command(&TfrmMain::Eigenschaften1Click));
    Archivprfen1->SetOnClick(command(&TfrmMain::Archivprfen1Click));
    connect(btCancel, &QPushButton::clicked, this,
            [this] { RunCommand([&] { btCancelClick(); }); });
    connect(tvDirectories, &TDirTreeView::CurrentNodeChanged, this, [this](TDirNode* Current) {
        RunCommand([&] { tvDirectoriesChange(tvDirectories, Current); });
    });
    connect(tvDirectories, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
        FContextNode = tvDirectories->NodeAt(At);
        if (FContextNode != nullptr)
            pmDirectories->Action()->menu()->exec(tvDirectories->viewport()->mapToGlobal(At));
        FContextNode = nullptr;
    });
    connect(lvFiles, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
        pmFiles->Action()->menu()->exec(lvFiles->viewport()->mapToGlobal(At));
    });
    connect(edFilter, &QLineEdit::textChanged, this,
            [this](const QString& Text) { RunCommand([&] { edFilterChange(Text); }); });
    connect(FFilterSearch, &TFilterSearch::Found, this,
            [this](const std::vector<std::int32_t>& Entries) {
                RunCommand([&] { ShowFound(Entries); });
            });
    connect(FFilterKey, &QShortcut::activated, this, [this] {
        edFilter->setFocus(Qt::ShortcutFocusReason);
        edFilter->selectAll();
    });
    // The preview, while it is open, follows the list's current file.
    connect(lvFiles->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& Current) {
                const std::int32_t entry = FFiles->EntryAt(Current.row());
                if (frmPreview->isVisible() && FArchiveLoaded && entry >= 0)
                    RunCommand([&] { ShowPreview(entry); });
            });
    // Rows dragged out of the list are offered as files.
    FFiles->SetDragData([this](const std::vector<int>& Rows) { return DragRows(Rows); });
    lvFiles->setDragEnabled(true);
    lvFiles->setDragDropMode(QAbstractItemView::DragOnly);
    lvFiles->setDefaultDropAction(Qt::CopyAction);
    // The list's double-click, Enter and the space bar: see eventFilter.
    lvFiles->viewport()->installEventFilter(this);
    lvFiles->installEventFilter(this);
    tvDirectories->installEventFilter(this);
    // Alt+Up anywhere in the window goes up a folder.
    connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Up), this), &QShortcut::activated, this,
            [this] { RunCommand([&] { GoUp(); }); });
    // A drop's target took the dragged files: they stay for it.
    lvFiles->OnDropped = [this] {
        if (FDrag)
            FDrag->Dropped = true;
    };
}

bool TfrmMain::eventFilter(QObject* Watched, QEvent* Event) {
    // While a drag's files are written, the mouse in the list neither starts
    // another drag nor selects other rows.
    if (FPasses == TPasses::Drag && Watched == lvFiles->viewport() &&
        (Event->type() == QEvent::MouseMove || Event->type() == QEvent::MouseButtonPress ||
         Event->type() == QEvent::MouseButtonRelease ||
         Event->type() == QEvent::MouseButtonDblClick))
        return true;
    // Backspace in the tree or the list goes up a folder, as in file
    // managers; in the filter box it edits.
    if ((Watched == lvFiles || Watched == tvDirectories) && Event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Backspace &&
        static_cast<QKeyEvent*>(Event)->modifiers() == Qt::NoModifier) {
        RunCommand([&] { GoUp(); });
        return true;
    }
    // A double-click anywhere in the list acts on the row under it, and where
    // there is none runs "Gewählte Datei..." (which refuses when nothing is
    // loaded); Qt's doubleClicked fires on rows only.
    if (Watched == lvFiles->viewport() && Event->type() == QEvent::MouseButtonDblClick) {
        const QPoint at = static_cast<QMouseEvent*>(Event)->position().toPoint();
        const int row = lvFiles->indexAt(at).row();
        RunCommand([&] { lvFilesActivate(row); });
        return true;
    }
    // Enter acts like a double-click on the current row. Qt's activated
    // would come on a single click too with some styles.
    if (Watched == lvFiles && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const int row = lvFiles->currentIndex().row();
            RunCommand([&] { lvFilesActivate(row); });
            return true;
        }
        // The space bar opens the preview, as in file managers; with Ctrl
        // it still selects.
        if (key == Qt::Key_Space && static_cast<QKeyEvent*>(Event)->modifiers() == Qt::NoModifier) {
            RunCommand([&] { Vorschau1Click(); });
            return true;
        }
    }
    return QMainWindow::eventFilter(Watched, Event);
}
