// The main window's life: its creation and end, the close that waits for a
// running command, which commands are available, and the handlers that only
// hand on to a command.
#include "Main.h"

#include "Application.h"
#include "Dialogs.h"
#include "DragOut.h"
#include "FileListModel.h"
#include "MenuItem.h"
#include "MessageBoxes.h"
#include "PassScope.h"
#include "ProgressLabel.h"
#include "RunPanel.h"
#include "SprReader.h"
#include "adpMRU.h"

#include <QCloseEvent>
#include <QTreeView>
#include <QTreeWidget>

TfrmMain* frmMain = nullptr;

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

void TfrmMain::FormCreate() {
    FArchiveLoaded = false;
    UseReader(std::make_unique<TSprReader>());
    FDragOut = std::make_unique<TDragOut>();
    FRecentAvailable = Erneutffnen1->Count() > 0;
    UpdateCommands();
}

void TfrmMain::UseReader(std::unique_ptr<TSprReader> Reader) {
    FFiles->SetReader(Reader.get());
    FReader = std::move(Reader);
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

void TfrmMain::Archivprfen1Click() {
    TestArchive();
}
