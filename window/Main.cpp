#include "Main.h"

#include "Application.h"
#include "ArchiveCheck.h"
#include "ArchiveTree.h"
#include "CheckResultDialog.h"
#include "Dialogs.h"
#include "DragOut.h"
#include "ExtractRun.h"
#include "FileDrop.h"
#include "FileListModel.h"
#include "FilterBox.h"
#include "FilterSearch.h"
#include "FolderDialog.h"
#include "MenuItem.h"
#include "MessageBoxes.h"
#include "PreviewContent.h"
#include "PreviewDialog.h"
#include "ProgressLabel.h"
#include "PropertiesDialog.h"
#include "RunPanel.h"
#include "SprReader.h"
#include "StatusBar.h"
#include "TreeLines.h"
#include "Version.h"
#include "WindowState.h"
#include "adpMRU.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

TfrmMain* frmMain = nullptr;

namespace {

const QString WindowCaption = ApplicationTitle + QStringLiteral(" " KELVATAR_VERSION);
const QString RecentFilesKey = QStringLiteral("\\Software\\Zarnovik Archiv-Explorer");

// Client area: tree, splitter and list above a status bar.
constexpr int ClientWidth = 736;
constexpr int ClientHeight = 487;
constexpr int TreeWidth = 201;
constexpr int StatusBarHeight = 19;
// The list keeps this much; a tree dragged to it or less snaps shut.
constexpr int SplitterMinSize = 30;

// Dragging the tree to SplitterMinSize or less snaps it shut; from there it
// can be dragged open again.
class TSnappingHandle : public QSplitterHandle {
  public:
    using QSplitterHandle::QSplitterHandle;

  protected:
    void mouseMoveEvent(QMouseEvent* Event) override {
        if (!(Event->buttons() & Qt::LeftButton))
            return;
        const int pos = mapToParent(Event->position().toPoint()).x() - FGrabOffset;
        moveSplitter(pos <= SplitterMinSize ? 0 : pos);
    }
    void mousePressEvent(QMouseEvent* Event) override {
        if (Event->button() == Qt::LeftButton)
            FGrabOffset = Event->position().toPoint().x();
        QSplitterHandle::mousePressEvent(Event);
    }

  private:
    int FGrabOffset = 0;
};

class TSplitter : public QSplitter {
  public:
    using QSplitter::QSplitter;

  protected:
    QSplitterHandle* createHandle() override { return new TSnappingHandle(orientation(), this); }
};

// A column of the file list whose edge cannot be dragged below a minimum.
void KeepMinimumWidths(QHeaderView* Header, std::vector<int> Minimums) {
    Header->setMinimumSectionSize(*std::min_element(Minimums.begin(), Minimums.end()));
    QObject::connect(Header, &QHeaderView::sectionResized, Header,
                     [Header, Minimums](int Section, int, int NewSize) {
                         if (Section < int(Minimums.size()) && NewSize < Minimums[Section])
                             Header->resizeSection(Section, Minimums[Section]);
                     });
}

// The text of the archive node: the file name without its folder.
QString ArchiveNodeText(const QString& FileName) {
    const qsizetype last =
        std::max({FileName.lastIndexOf(QLatin1Char('\\')), FileName.lastIndexOf(QLatin1Char(':')),
                  FileName.lastIndexOf(QLatin1Char('/'))});
    return FileName.mid(last + 1);
}

// Milliseconds between the message-loop passes of a load or a check: a frame
// at 60 Hz.
constexpr qint64 PassInterval = 16;

const QString NoArchiveText = QStringLiteral("Bitte zuerst eine Archivdatei öffnen.");

// Shows a window beside the main one, or brings it to the front again.
void BringUp(QWidget* Window) {
    Window->show();
    Window->raise();
    Window->activateWindow();
}

// An entry that takes long enough to check for its name to be read.
constexpr std::uint32_t LargeEntrySize = 256 * 1024;

// Columns of the file list: width and minimum width.
struct TColumnWidth {
    int Width, Minimum;
};
constexpr TColumnWidth ColumnWidths[TFileListModel::ColumnCount] = {{300, 50}, {80, 20}, {80, 20},
                                                                    {70, 20},  {90, 20}, {200, 20}};

// Suspends a widget's drawing until it goes out of scope.
class TDrawingSuspended {
  public:
    explicit TDrawingSuspended(QWidget* Widget) : FWidget(Widget) {
        FWidget->setUpdatesEnabled(false);
    }
    ~TDrawingSuspended() { Resume(); }
    TDrawingSuspended(const TDrawingSuspended&) = delete;
    TDrawingSuspended& operator=(const TDrawingSuspended&) = delete;
    void Resume() { FWidget->setUpdatesEnabled(true); }

  private:
    QWidget* FWidget;
};

} // namespace

// A command that runs message-loop passes: what would unload the archive or
// start the same kind of command again is unavailable meanwhile, and a close
// requested meanwhile takes effect once the command has returned.
class TfrmMain::TPassScope {
  public:
    TPassScope(TfrmMain& Form, TPasses Passes) : FForm(Form), FPrevious(Form.FPasses) {
        FForm.FPasses = Passes;
        FForm.UpdateCommands();
    }
    ~TPassScope() {
        FForm.FPasses = FPrevious;
        FForm.UpdateCommands();
        if (FForm.FPasses == TPasses::None && FForm.FCloseRequested) {
            FForm.FCloseRequested = false;
            QMetaObject::invokeMethod(&FForm, &QWidget::close, Qt::QueuedConnection);
        }
    }
    TPassScope(const TPassScope&) = delete;
    TPassScope& operator=(const TPassScope&) = delete;

  private:
    TfrmMain& FForm;
    TPasses FPrevious;
};

TfrmMain::TfrmMain(QWidget* Parent)
    : QMainWindow(Parent), TComponent(nullptr), imFolders(FolderPictures()) {
    CreateComponents();
    ArrangeComponents();
    SetUpRecentFiles();
    SetUpDesktop();
    BindEvents();
    FormCreate();
}

TfrmMain::~TfrmMain() {
    FormDestroy();
    if (frmMain == this)
        frmMain = nullptr;
}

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

    tvDirectories = new QTreeWidget(client);
    tvDirectories->setObjectName(QStringLiteral("tvDirectories"));
    tvDirectories->setHeaderHidden(true);
    tvDirectories->setColumnCount(1);
    tvDirectories->setIndentation(19);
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
    lvFiles = new QTreeView(pnFiles);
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
    for (int column = 0; column < TFileListModel::ColumnCount; ++column) {
        header->resizeSection(column, ColumnWidths[column].Width);
        minimums.push_back(ColumnWidths[column].Minimum);
    }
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
    connect(tvDirectories, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* Current) {
                RunCommand([&] { tvDirectoriesChange(tvDirectories, Current); });
            });
    connect(tvDirectories, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
        FContextNode = static_cast<TDirNode*>(tvDirectories->itemAt(At));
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
}

bool TfrmMain::eventFilter(QObject* Watched, QEvent* Event) {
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

void TfrmMain::FormCreate() {
    FArchiveLoaded = false;
    FReader = std::make_unique<TSprReader>();
    FDragOut = std::make_unique<TDragOut>(*FReader);
    FFiles->SetReader(FReader.get());
    FRecentAvailable = Erneutffnen1->Count() > 0;
    UpdateCommands();
}

void TfrmMain::FormDestroy() {
    UnloadArchive();
    FFiles->SetReader(nullptr);
    // Removes the folder of dragged files.
    FDragOut.reset();
    FReader.reset();
}

void TfrmMain::closeEvent(QCloseEvent* Event) {
    if (FPasses != TPasses::None) {
        // A check has nothing to finish: it stops at the next entry.
        if (FPasses == TPasses::Check)
            pnExtract->Cancel();
        FCloseRequested = true;
        Event->ignore();
        return;
    }
    QMainWindow::closeEvent(Event);
}

void TfrmMain::ffnen1Click() {
    OpenDialog1->SetFilter(QStringLiteral("Zarnovik Archivdateien (*.spr)|*.spr"));
    if (!OpenDialog1->Execute())
        return;
    LoadArchive(OpenDialog1->FileName());
}

void TfrmMain::Beenden1Click() {
    close();
}

void TfrmMain::AboutKelvatar1Click() {
    ShowMessage(TApplication::Title());
}

void TfrmMain::adpMRU1Click(TObject*, const QString& FileName) {
    LoadArchive(FileName);
}

bool TfrmMain::CanOpenFile() const {
    return ffnen1->Enabled();
}

void TfrmMain::OpenFile(const QString& FileName) {
    if (CanOpenFile())
        RunCommand([&] { LoadArchive(FileName); });
}

void TfrmMain::UpdateCommands() {
    const bool inPasses = FPasses != TPasses::None;
    ffnen1->SetEnabled(!inPasses);
    Erneutffnen1->SetEnabled(FRecentAvailable && !inPasses);
    // A second run would share the panel with the first.
    const bool running = FPasses == TPasses::Extract || FPasses == TPasses::Check;
    for (TMenuItem* run : {Allfiles1, Auswahl1, Auswahlentpacken1, Ordnerentpacken1, Archivprfen1})
        run->SetEnabled(!running);
    // A drag writes files through the reader that a run or a load is using.
    lvFiles->setDragEnabled(!inPasses);
}

void TfrmMain::LoadArchive(const QString& FileName) {
    TPassScope passes(*this, TPasses::Load);
    UnloadArchive();
    StatusBar1->SetSimpleText(QStringLiteral("Archiv wird geladen..."));
    try {
        FReader->OpenArchive(TDiskName(FileName.toStdString()));
    } catch (...) {
        // Not "Archiv wird geladen..." on and on beside an empty list.
        StatusBar1->SetSimpleText(QStringLiteral("Kein Archiv geöffnet"));
        throw;
    }

    TDrawingSuspended treeSuspended(tvDirectories);
    auto* archiveNode = new TDirNode(tvDirectories, ArchiveNodeText(FileName), imFolders);
    TArchiveTree tree(*FReader, archiveNode);
    const int count = FReader->FileCount();
    const QString countText = QString::number(count);
    QElapsedTimer sincePass;
    for (int i = 0; i < count; ++i) {
        if (i % 100 == 0)
            StatusBar1->SetSimpleText(QStringLiteral("Archiv wird geladen... (%1/%2)")
                                          .arg(QString::number(i), countText));
        TDirNode* node = tree.NodeOf(i);
        if (node->EntryList() == nullptr) {
            node->SetEntryList(FEntryLists.emplace_back(std::make_unique<TEntryList>()).get());
            // A pass costs more than placing a hundred entries; one a frame
            // keeps the window as responsive as one per directory would.
            if (!sincePass.isValid() || sincePass.elapsed() >= PassInterval) {
                sincePass.start();
                QCoreApplication::processEvents();
            }
        }
        node->EntryList()->push_back(i);
    }
    tvDirectories->expandAll();
    treeSuspended.Resume();

    if (tvDirectories->isVisible() && tvDirectories->isEnabled())
        tvDirectories->setFocus();
    // The tree may have made the archive node current as soon as it was
    // added; the list then shows the folders placed by that time.
    const bool currentEarly = tvDirectories->currentItem() == archiveNode;
    tvDirectories->setCurrentItem(archiveNode);
    if (currentEarly)
        tvDirectoriesChange(tvDirectories, archiveNode);
    ShowFileCount();
    adpMRU1->AddItem(FileName);
    FRecentAvailable = true;
    UpdateCommands();
    FArchiveLoaded = true;
    ShowArchiveDamage(FileName);
}

void TfrmMain::ShowArchiveDamage(const QString& FileName) {
    const std::vector<std::string>& damage = FReader->ArchiveDamage();
    if (damage.empty())
        return;
    QString text = QStringLiteral("Das Archiv „%1“ ist beschädigt:\n").arg(FileName);
    for (const std::string& reason : damage)
        text += QStringLiteral("– ") + QString::fromStdString(reason) + QLatin1Char('\n');
    text += QStringLiteral("Angezeigt wird, was sich davon lesen lässt.");
    ShowWarning(text);
}

// The list reads its rows from the reader, so it is emptied with the archive.
void TfrmMain::UnloadArchive() {
    FArchiveLoaded = false;
    // They show what belongs to the archive that goes.
    frmPreview->hide();
    frmProperties->hide();
    // The search reads the tables that are about to go.
    EndFilter();
    FFiles->Clear();
    lvFiles->setColumnHidden(TFileListModel::ColFolder, true);
    FReader->CloseArchive();
    TDrawingSuspended treeSuspended(tvDirectories);
    FEntryLists.clear();
    tvDirectories->clear();
}

void TfrmMain::ShowFileCount() {
    StatusBar1->SetSimpleText(QStringLiteral("%1 Dateien").arg(FReader->FileCount()));
}

void TfrmMain::tvDirectoriesChange(QObject*, QTreeWidgetItem* Item) {
    // The tree reports no node while it is cleared; the list stays as it is.
    auto* node = static_cast<TDirNode*>(Item);
    if (node == nullptr)
        return;
    node->SetImageIndex(node->isExpanded() && node->childCount() > 0 ? 0 : 1);
    // A folder chosen in the tree ends a filter.
    EndFilter();
    ShowFolder(node);
}

void TfrmMain::ShowFolder(TDirNode* Node) {
    TDrawingSuspended listSuspended(lvFiles);
    lvFiles->setColumnHidden(TFileListModel::ColFolder, true);
    FFiles->ShowFolder(Node);
}

void TfrmMain::edFilterChange(const QString& Text) {
    if (!FReader->IsOpen())
        return;
    if (Text.isEmpty()) {
        FFilterSearch->Stop();
        ShowFolder(static_cast<TDirNode*>(tvDirectories->currentItem()));
        return;
    }
    FFilterSearch->Start(*FReader, Text);
}

void TfrmMain::ShowFound(const std::vector<std::int32_t>& Entries) {
    TDrawingSuspended listSuspended(lvFiles);
    FFiles->ShowEntries(Entries, true);
    lvFiles->setColumnHidden(TFileListModel::ColFolder, false);
}

void TfrmMain::EndFilter() {
    FFilterSearch->Stop();
    const QSignalBlocker quiet(edFilter);
    edFilter->clear();
}

bool TfrmMain::Filtering() const {
    return FFilterSearch->Busy();
}

void TfrmMain::lvFilesActivate(int Row) {
    TDirNode* folder = FFiles->FolderAt(Row);
    if (folder == nullptr) {
        Selectedfile1Click();
        return;
    }
    tvDirectories->setCurrentItem(folder);
    tvDirectories->scrollToItem(folder);
    lvFiles->setCurrentIndex(FFiles->index(0, 0));
}

void TfrmMain::Selectedfile1Click() {
    ExtractSelectedFile();
}

void TfrmMain::Allfiles1Click() {
    ExtractAllFiles();
}

void TfrmMain::Auswahl1Click() {
    ExtractSelection();
}

void TfrmMain::Ordnerentpacken1Click() {
    ExtractFolder(FContextNode != nullptr ? FContextNode
                                          : static_cast<TDirNode*>(tvDirectories->currentItem()));
}

void TfrmMain::btCancelClick() {
    pnExtract->Cancel();
}

std::int32_t TfrmMain::SelectedFile() const {
    const QModelIndex current = lvFiles->currentIndex();
    if (lvFiles->selectionModel()->isRowSelected(current.row()) &&
        FFiles->EntryAt(current.row()) >= 0)
        return FFiles->EntryAt(current.row());
    for (const QModelIndex& row : lvFiles->selectionModel()->selectedRows())
        if (FFiles->EntryAt(row.row()) >= 0)
            return FFiles->EntryAt(row.row());
    return -1;
}

std::vector<std::int32_t> TfrmMain::SelectedEntries() const {
    std::vector<int> rows;
    for (const QModelIndex& row : lvFiles->selectionModel()->selectedRows())
        rows.push_back(row.row());
    return EntriesOf(rows);
}

std::vector<std::int32_t> TfrmMain::EntriesOf(const std::vector<int>& Rows) const {
    std::vector<std::int32_t> entries;
    for (const int row : Rows) {
        if (const TDirNode* folder = FFiles->FolderAt(row)) {
            const std::vector<std::int32_t> below = folder->SubtreeEntries();
            entries.insert(entries.end(), below.begin(), below.end());
        } else if (const std::int32_t entry = FFiles->EntryAt(row); entry >= 0) {
            entries.push_back(entry);
        }
    }
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    return entries;
}

void TfrmMain::ExtractSelectedFile() {
    if (!FArchiveLoaded) {
        ShowMessage(NoArchiveText);
        return;
    }
    const std::int32_t index = SelectedFile();
    if (index < 0)
        return;
    SaveDialog1->SetFileName(Decoded(ShownName(*FReader, index)));
    if (!SaveDialog1->Execute())
        return;
    const QString fileName = SaveDialog1->FileName();
    StatusBar1->SetSimpleText(QStringLiteral("Extracting ") + Decoded(FReader->DisplayPath(index)) +
                              QStringLiteral("..."));
    // Shown now: no message-loop pass runs until the file is written.
    StatusBar1->repaint();
    TRunReport report(*FReader);
    try {
        const TSprEntryCheck damage =
            FReader->ExtractFile(index, TDiskName(fileName.toStdString()));
        // An unknown packing method is told in the plain message box.
        if (damage.Damage == TSprDamage::UnknownMethod)
            ShowMessage(QString::fromStdString(damage.Reason));
        report.Add(index, damage);
    } catch (...) {
        // The error ends the command, but the status line need not go on
        // claiming that it extracts.
        ShowFileCount();
        throw;
    }
    ShowFileCount();
    TSprExtractSummary summary;
    summary.Total = summary.Written = 1;
    summary.Bytes = std::uint64_t(QFileInfo(fileName).size());
    summary.Damaged = report.Damaged();
    StatusBar1->ShowNotice(RunSummaryText(summary, QFileInfo(fileName).absolutePath()));
    if (const QString problems = RunProblemsText(*FReader, report.Problems()); !problems.isEmpty())
        ShowMessage(problems);
}

void TfrmMain::ExtractAllFiles() {
    if (!FArchiveLoaded) {
        ShowMessage(NoArchiveText);
        return;
    }
    if (!PBFolderDialog1->Execute() || PBFolderDialog1->Folder().isEmpty())
        return;
    const QString folder = PBFolderDialog1->Folder();
    RunExtraction(FReader->FileCount(), folder, [&](const TSprRunEvents& Events) {
        TSprExtractOptions options;
        options.Events = Events;
        return FReader->ExtractAll(TDiskName(folder.toStdString()), options);
    });
}

void TfrmMain::ExtractSelection() {
    if (!FArchiveLoaded) {
        ShowMessage(NoArchiveText);
        return;
    }
    const std::vector<std::int32_t> entries = SelectedEntries();
    if (entries.empty())
        return;
    if (!PBFolderDialog1->Execute() || PBFolderDialog1->Folder().isEmpty())
        return;
    const QString folder = PBFolderDialog1->Folder();
    // Below the folder shown; a filter's result keeps the whole paths.
    TSprExtractOptions options;
    if (const TDirNode* shown = FFiles->Folder())
        options.StripPrefix = shown->ArchivePath();
    const std::vector<int> indices(entries.begin(), entries.end());
    RunExtraction(int(indices.size()), folder, [&](const TSprRunEvents& Events) {
        options.Events = Events;
        return FReader->ExtractEntries(indices, TDiskName(folder.toStdString()), options);
    });
}

void TfrmMain::ExtractFolder(TDirNode* Node) {
    if (!FArchiveLoaded) {
        ShowMessage(NoArchiveText);
        return;
    }
    if (Node == nullptr)
        return;
    if (!PBFolderDialog1->Execute() || PBFolderDialog1->Folder().isEmpty())
        return;
    const QString folder = PBFolderDialog1->Folder();
    // The folder itself lands in the chosen one, with everything below it.
    TSprExtractOptions options;
    if (const auto* parent = static_cast<const TDirNode*>(Node->parent()))
        options.StripPrefix = parent->ArchivePath();
    const std::vector<std::int32_t> entries = Node->SubtreeEntries();
    const std::vector<int> indices(entries.begin(), entries.end());
    RunExtraction(int(indices.size()), folder, [&](const TSprRunEvents& Events) {
        options.Events = Events;
        return FReader->ExtractEntries(indices, TDiskName(folder.toStdString()), options);
    });
}

void TfrmMain::RunExtraction(
    int Total, const QString& Folder,
    const std::function<TSprExtractSummary(const TSprRunEvents&)>& Extract) {
    TPassScope passes(*this, TPasses::Extract);
    // An unknown packing method is told in the plain message box, and the
    // extraction goes on. The panel behind the box names the entry.
    TExtractRun run(*FReader, *pnExtract, [this](const std::string& Message) {
        lbExtract->ShowNow();
        ShowMessage(QString::fromStdString(Message));
    });
    StatusBar1->SetSimpleText(
        QStringLiteral("Entpacken nach %1 ...").arg(QDir::toNativeSeparators(Folder)));
    TSprExtractSummary summary;
    try {
        summary = run.Run(Total, frmMain->frameGeometry().size(), Extract);
    } catch (...) {
        // The error ends the run; the window is not left half-way.
        ShowFileCount();
        throw;
    }
    ShowFileCount();
    StatusBar1->ShowNotice(RunSummaryText(summary, Folder));
    // Still inside the run's scope, so that a close asked for meanwhile
    // waits for the box as well.
    if (const QString problems = RunProblemsText(*FReader, run.Problems()); !problems.isEmpty())
        ShowMessage(problems);
}

void TfrmMain::Vorschau1Click() {
    if (!FArchiveLoaded) {
        ShowMessage(NoArchiveText);
        return;
    }
    const std::int32_t entry = SelectedFile();
    if (entry < 0)
        return;
    ShowPreview(entry);
    BringUp(frmPreview);
}

void TfrmMain::ShowPreview(std::int32_t Entry) {
    frmPreview->ShowContent(Decoded(FReader->DisplayPath(Entry)), ReadPreview(*FReader, Entry));
}

void TfrmMain::Eigenschaften1Click() {
    if (!FArchiveLoaded) {
        ShowMessage(NoArchiveText);
        return;
    }
    const std::int32_t entry = SelectedFile();
    frmProperties->ShowProperties(ArchiveProperties(*FReader),
                                  entry >= 0 ? EntryProperties(*FReader, entry) : TProperties());
    BringUp(frmProperties);
}

void TfrmMain::Archivprfen1Click() {
    TestArchive();
}

void TfrmMain::TestArchive() {
    if (!FArchiveLoaded) {
        ShowMessage(NoArchiveText);
        return;
    }
    TPassScope passes(*this, TPasses::Check);
    StatusBar1->SetSimpleText(QStringLiteral("Archiv wird geprüft ..."));
    pnExtract->Start(FReader->FileCount(), frmMain->frameGeometry().size());
    TCheckResult result;
    QElapsedTimer sincePass;
    try {
        result = CheckArchive(*FReader, [&](int Index) {
            // A pass costs more than checking a small entry: one a frame
            // keeps the panel and "Abbrechen" as responsive as one per
            // entry would. A large entry's name is up while it is checked.
            const bool large = FReader->GetFileSize(Index) >= LargeEntrySize;
            if (!large && sincePass.isValid() && sincePass.elapsed() < PassInterval)
                return pnExtract->Cancelled();
            sincePass.start();
            return pnExtract->StepTo(Index + 1, Decoded(FReader->DisplayPath(Index)), large);
        });
    } catch (...) {
        pnExtract->Finish();
        ShowFileCount();
        throw;
    }
    pbProgress->setValue(result.Checked);
    pnExtract->Finish();
    ShowFileCount();
    const QString summary = CheckSummaryText(result);
    StatusBar1->ShowNotice(summary);
    // Still inside the check's scope, so that a close asked for meanwhile
    // waits for the box as well.
    if (result.Clean()) {
        ShowMessage(summary);
        return;
    }
    frmCheckResult->ShowResult(QString::fromStdString(FReader->FileName().Utf8()),
                               std::move(result));
    BringUp(frmCheckResult);
}

QMimeData* TfrmMain::DragRows(const std::vector<int>& Rows) {
    if (!FArchiveLoaded || FPasses != TPasses::None)
        return nullptr;
    // Files and sub-folders of the folder shown land as themselves; the
    // files a filter found, each from a folder of its own, side by side.
    const std::vector<std::int32_t> entries = EntriesOf(Rows);
    std::vector<TDragOut::TSet> sets;
    if (const TDirNode* shown = FFiles->Folder())
        sets.push_back({shown->ArchivePath(), {entries.begin(), entries.end()}});
    else
        for (const std::int32_t entry : entries)
            sets.push_back({FReader->GetDirPath(FReader->EntryDir(entry)), {entry}});
    // Called from Qt's drag code, which must not be left by an exception;
    // a box up before the drag has even started would end it, so whatever
    // is to be told waits until the drag is over.
    QString told;
    bool error = false;
    std::unique_ptr<QMimeData> data;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        data = FDragOut->Prepare(sets);
        told = RunProblemsText(*FReader, FDragOut->Problems());
    } catch (const std::exception& Error) {
        told = QString::fromUtf8(Error.what());
        error = true;
    }
    QGuiApplication::restoreOverrideCursor();
    if (!told.isEmpty()) {
        const auto tell = [told, error] { error ? ShowError(told) : ShowMessage(told); };
        if (data)
            connect(data.get(), &QObject::destroyed, this,
                    [this, tell] { QTimer::singleShot(0, this, tell); });
        else
            QTimer::singleShot(0, this, tell);
    }
    return data.release();
}
