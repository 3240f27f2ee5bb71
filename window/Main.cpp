#include "Main.h"

#include "Application.h"
#include "Cp1252.h"
#include "Dialogs.h"
#include "FolderDialog.h"
#include "MenuItem.h"
#include "MessageBoxes.h"
#include "ProgressLabel.h"
#include "SprReader.h"
#include "StatusBar.h"
#include "TreeLines.h"
#include "adpMRU.h"

#include <QCloseEvent>
#include <QCollator>
#include <QCoreApplication>
#include <QFrame>
#include <QHeaderView>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

TfrmMain* frmMain = nullptr;

namespace {

const QString WindowCaption = QStringLiteral("Zarnovik Archiv-Explorer 1.1");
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

const QString NoArchiveText = QStringLiteral("Bitte zuerst eine Archivdatei öffnen.");

constexpr int ExtractPanelHeight = 89;
// An entry that takes long enough to write for its name to be read.
constexpr std::uint32_t LargeEntrySize = 256 * 1024;

// The progress panel centred on the window's outer size (frame, caption and
// menu bar included) but placed in client coordinates, so it sits a little
// right of and below the client area's centre. The division truncates
// toward zero: a panel one pixel wider than the window starts at 0.
QPoint ExtractPanelPlace(QSize Outer, QSize Panel) {
    return {(Outer.width() - Panel.width()) / 2, (Outer.height() - Panel.height()) / 2};
}

QString Decoded(std::string_view Bytes) {
    return QString::fromStdString(Cp1252ToUtf8(Bytes));
}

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
// start the same command again is unavailable meanwhile, and a close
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
    // Hot tracking: the node under the mouse is highlighted.
    tvDirectories->setMouseTracking(true);
    tvDirectories->viewport()->setAttribute(Qt::WA_Hover);

    lvFiles = new QTreeWidget(client);
    lvFiles->setObjectName(QStringLiteral("lvFiles"));
    lvFiles->setColumnCount(2);
    lvFiles->setHeaderLabels({QStringLiteral("Dateiname"), QStringLiteral("Größe")});
    lvFiles->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    lvFiles->setRootIsDecorated(false);
    lvFiles->setItemsExpandable(false);
    lvFiles->setUniformRowHeights(true);
    lvFiles->setAllColumnsShowFocus(true);
    lvFiles->setSortingEnabled(false);
    lvFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    lvFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    QHeaderView* header = lvFiles->header();
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    KeepMinimumWidths(header, {50, 20});
    header->resizeSection(0, 300);
    header->resizeSection(1, 80);

    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->SetOptions(TFileDialog::ofOverwritePrompt | TFileDialog::ofHideReadOnly |
                            TFileDialog::ofPathMustExist | TFileDialog::ofEnableSizing);

    pnExtract = new QFrame(client);
    pnExtract->setObjectName(QStringLiteral("pnExtract"));
    pnExtract->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnExtract->setLineWidth(1);
    pnExtract->setAutoFillBackground(true);
    pnExtract->setGeometry(240, 184, 281, 89);
    pnExtract->hide();
    pbProgress = new QProgressBar(pnExtract);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setGeometry(24, 32, 241, 16);
    pbProgress->setRange(0, 100);
    pbProgress->setValue(0);
    pbProgress->setTextVisible(false);
    lbExtract = new TProgressLabel(pnExtract);
    lbExtract->setObjectName(QStringLiteral("lbExtract"));
    lbExtract->setGeometry(16, 8, 257, 13);
    btCancel = new QPushButton(QStringLiteral("Abbrechen"), pnExtract);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setGeometry(103, 56, 75, 25);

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
    Datei1->Add(Beenden1);
    Extract1->Add(Selectedfile1);
    Extract1->Add(Allfiles1);
    Help1->Add(AboutKelvatar1);
    for (TMenuItem* menu : {Datei1, Extract1, Help1})
        MainMenu1->addAction(menu->Action());

    // The tree keeps its width when the window is resized; the list takes the
    // rest and keeps at least SplitterMinSize.
    Splitter1->setHandleWidth(1);
    Splitter1->setOpaqueResize(true);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(tvDirectories);
    Splitter1->addWidget(lvFiles);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setCollapsible(0, true);
    tvDirectories->setMinimumWidth(SplitterMinSize + 1);
    lvFiles->setMinimumWidth(SplitterMinSize);
    Splitter1->setSizes({TreeWidth, ClientWidth - TreeWidth - Splitter1->handleWidth()});

    auto* layout = new QVBoxLayout(centralWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Splitter1);
    pnExtract->raise();

    // Focus goes from the tree to the list, and on to Cancel while the panel
    // is shown.
    setTabOrder(tvDirectories, lvFiles);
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

void TfrmMain::BindEvents() {
    const auto command = [this](void (TfrmMain::*Handler)()) {
        return [this, Handler](TObject*) { RunCommand([&] { (this->*Handler)(); }); };
    };
    ffnen1->SetOnClick(command(&TfrmMain::ffnen1Click));
    Beenden1->SetOnClick(command(&TfrmMain::Beenden1Click));
    Selectedfile1->SetOnClick(command(&TfrmMain::Selectedfile1Click));
    Allfiles1->SetOnClick(command(&TfrmMain::Allfiles1Click));
    AboutKelvatar1->SetOnClick(command(&TfrmMain::AboutKelvatar1Click));
    connect(btCancel, &QPushButton::clicked, this,
            [this] { RunCommand([&] { btCancelClick(); }); });
    connect(tvDirectories, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* Current) {
                RunCommand([&] { tvDirectoriesChange(tvDirectories, Current); });
            });
    // The list's double-click: see eventFilter.
    lvFiles->viewport()->installEventFilter(this);
}

bool TfrmMain::eventFilter(QObject* Watched, QEvent* Event) {
    // A double-click anywhere in the list runs "Gewählte Datei...", also
    // where there is no item (which refuses when nothing is loaded); Qt's
    // itemDoubleClicked fires on items only.
    if (Watched == lvFiles->viewport() && Event->type() == QEvent::MouseButtonDblClick)
        RunCommand([this] { Selectedfile1Click(); });
    return QMainWindow::eventFilter(Watched, Event);
}

void TfrmMain::FormCreate() {
    FArchiveLoaded = false;
    FReader = std::make_unique<TSprReader>();
    // An unknown packing method is told in the plain message box, and the
    // extraction goes on. During extract-all the panel behind the box names
    // the entry.
    FReader->OnNotice = [this](int, const std::string& Message) {
        lbExtract->ShowNow();
        ShowMessage(QString::fromStdString(Message));
    };
    FReader->OnSkip = [this](int, TSprSkipReason) { ++FSkipped; };
    FRecentAvailable = Erneutffnen1->Count() > 0;
    UpdateCommands();
}

void TfrmMain::FormDestroy() {
    UnloadArchive();
    FReader.reset();
}

void TfrmMain::closeEvent(QCloseEvent* Event) {
    if (FPasses != TPasses::None) {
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

void TfrmMain::UpdateCommands() {
    const bool inPasses = FPasses != TPasses::None;
    ffnen1->SetEnabled(!inPasses);
    Erneutffnen1->SetEnabled(FRecentAvailable && !inPasses);
    // A second run would share the panel with the first.
    Allfiles1->SetEnabled(FPasses != TPasses::ExtractAll);
}

void TfrmMain::LoadArchive(const QString& FileName) {
    TPassScope passes(*this, TPasses::Load);
    UnloadArchive();
    StatusBar1->SetSimpleText(QStringLiteral("Archiv wird geladen..."));
    FReader->OpenArchive(FileName.toStdString());

    TDrawingSuspended treeSuspended(tvDirectories);
    auto* archiveNode = new TDirNode(tvDirectories, ArchiveNodeText(FileName), imFolders);
    const int count = FReader->FileCount();
    const QString countText = QString::number(count);
    for (int i = 0; i < count; ++i) {
        if (i % 100 == 0)
            StatusBar1->SetSimpleText(QStringLiteral("Archiv wird geladen... (%1/%2)")
                                          .arg(QString::number(i), countText));
        TDirNode* node = ForceDirNode(archiveNode, FReader->GetFilePath(i));
        if (node->EntryList() == nullptr) {
            node->SetEntryList(FEntryLists.emplace_back(std::make_unique<TEntryList>()).get());
            QCoreApplication::processEvents();
        }
        node->EntryList()->push_back(i);
    }
    tvDirectories->expandAll();
    treeSuspended.Resume();

    if (tvDirectories->isVisible() && tvDirectories->isEnabled())
        tvDirectories->setFocus();
    tvDirectories->setCurrentItem(archiveNode);
    ShowFileCount();
    adpMRU1->AddItem(FileName);
    FRecentAvailable = true;
    UpdateCommands();
    FArchiveLoaded = true;
}

void TfrmMain::UnloadArchive() {
    FArchiveLoaded = false;
    FReader->CloseArchive();
    TDrawingSuspended treeSuspended(tvDirectories);
    FEntryLists.clear();
    tvDirectories->clear();
}

void TfrmMain::ShowFileCount() {
    StatusBar1->SetSimpleText(QStringLiteral("%1 Dateien").arg(FReader->FileCount()));
}

TDirNode* TfrmMain::ForceDirNode(TDirNode* Node, std::string_view Path) {
    for (auto slash = Path.find('\\'); slash != std::string_view::npos; slash = Path.find('\\')) {
        const std::string_view name = Path.substr(0, slash);
        Path.remove_prefix(slash + 1);
        TDirNode* child = FindChildNode(Node, name);
        Node = child != nullptr ? child : new TDirNode(Node, std::string(name));
    }
    return Node;
}

TDirNode* TfrmMain::FindChildNode(TDirNode* Node, std::string_view Name) const {
    return Node->FindChild(Name);
}

void TfrmMain::tvDirectoriesChange(QObject*, QTreeWidgetItem* Item) {
    // The tree reports no node while it is cleared; the list stays as it is.
    auto* node = static_cast<TDirNode*>(Item);
    if (node == nullptr)
        return;
    node->SetImageIndex(node->isExpanded() && node->childCount() > 0 ? 0 : 1);

    TDrawingSuspended listSuspended(lvFiles);
    lvFiles->clear();
    const TEntryList* entries = node->EntryList();
    if (entries == nullptr)
        return;

    struct TRow {
        QString Caption;
        QCollatorSortKey Key;
        std::int32_t Index;
    };
    const QCollator collator;
    std::vector<TRow> rows;
    rows.reserve(entries->size());
    for (const std::int32_t e : *entries) {
        QString caption = Decoded(GetNamePart(FReader->GetFilePath(e)));
        QCollatorSortKey key = collator.sortKey(caption);
        rows.push_back({std::move(caption), std::move(key), e});
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TRow& A, const TRow& B) { return A.Key.compare(B.Key) < 0; });

    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(rows.size()));
    for (TRow& row : rows) {
        auto* item = new QTreeWidgetItem(
            QStringList{std::move(row.Caption), QString::number(FReader->GetFileSize(row.Index))});
        item->setData(0, Qt::UserRole, row.Index);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        items.push_back(item);
    }
    lvFiles->addTopLevelItems(items);
}

void TfrmMain::Selectedfile1Click() {
    ExtractSelectedFile();
}

void TfrmMain::Allfiles1Click() {
    ExtractAllFiles();
}

void TfrmMain::btCancelClick() {
    FCancelled = true;
}

void TfrmMain::ExtractSelectedFile() {
    if (!FArchiveLoaded) {
        ShowMessage(NoArchiveText);
        return;
    }
    const QList<QTreeWidgetItem*> selected = lvFiles->selectedItems();
    if (selected.isEmpty())
        return;
    const int index = selected.first()->data(0, Qt::UserRole).toInt();
    SaveDialog1->SetFileName(Decoded(GetNamePart(FReader->GetFilePath(index))));
    if (!SaveDialog1->Execute())
        return;
    StatusBar1->SetSimpleText(QStringLiteral("Extracting ") + Decoded(FReader->GetFilePath(index)) +
                              QStringLiteral("..."));
    // Shown now: no message-loop pass runs until the file is written.
    StatusBar1->repaint();
    try {
        FReader->ExtractFile(index, SaveDialog1->FileName().toStdString());
    } catch (...) {
        // The error ends the command, but the status line need not go on
        // claiming that it extracts.
        ShowFileCount();
        throw;
    }
    ShowFileCount();
}

void TfrmMain::ExtractAllFiles() {
    if (!FArchiveLoaded) {
        ShowMessage(NoArchiveText);
        return;
    }
    if (!PBFolderDialog1->Execute() || PBFolderDialog1->Folder().isEmpty())
        return;
    FCancelled = false;
    FSkipped = 0;
    lbExtract->SetCaption(QString());
    pbProgress->setMinimum(0);
    pbProgress->setMaximum(FReader->FileCount());
    pbProgress->setValue(0);
    pnExtract->resize(pnExtract->width(), ExtractPanelHeight);
    pnExtract->move(ExtractPanelPlace(frmMain->frameGeometry().size(), pnExtract->size()));
    pnExtract->show();
    FReader->OnProgress = [this](TSprReader* Sender, int, const std::string& FileName) {
        return ExtractProgress(Sender, FileName);
    };

    TPassScope passes(*this, TPasses::ExtractAll);
    try {
        FReader->ExtractAll(PBFolderDialog1->Folder().toStdString());
    } catch (...) {
        // The error ends the run; the window is not left half-way.
        pnExtract->hide();
        ShowFileCount();
        throw;
    }
    pnExtract->hide();
    // Still inside the run's scope, so that a close asked for meanwhile
    // waits for the box as well.
    if (FSkipped == 1)
        ShowMessage(QStringLiteral(
            "1 Eintrag wurde nicht entpackt, weil sein Pfad auf keine Datei im Zielordner führt."));
    else if (FSkipped > 1)
        ShowMessage(
            QStringLiteral(
                "%1 Einträge wurden nicht entpackt, weil ihr Pfad auf keine Datei im Zielordner "
                "führt.")
                .arg(FSkipped));
}

bool TfrmMain::ExtractProgress(TSprReader*, const std::string& FileName) {
    // The entries come in ascending order from 0, one callback each: the
    // bar's position is the index of the entry about to be written.
    const int index = pbProgress->value();
    lbExtract->SetCaption(Decoded(FileName));
    // A large entry's name stays up while it is written.
    if (FReader->GetFileSize(index) >= LargeEntrySize)
        lbExtract->ShowNow();
    pbProgress->setValue(index + 1);
    QCoreApplication::processEvents();
    return FCancelled;
}

std::string GetNamePart(std::string_view Path) {
    const auto slash = Path.rfind('\\');
    return std::string(slash == std::string_view::npos ? Path : Path.substr(slash + 1));
}
