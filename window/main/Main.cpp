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
#include "UiPrompts.h"
#include "adpMRU.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTreeView>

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
    if (FPasses == TPasses::None) {
        QMainWindow::closeEvent(Event);
        return;
    }
    // The command ends first; the close follows when it has returned.
    Event->ignore();
    if (FCloseRequested)
        return;
    // A load ends soon on its own; a run may take long, and is cancelled if
    // the user wants to.
    if (FPasses != TPasses::Load) {
        if (!FTerminating && !AskEndRun() && !FTerminating)
            return;
        pnExtract->Cancel();
    }
    FCloseRequested = true;
}

bool TfrmMain::AskEndRun() const {
    const QString end = QStringLiteral("Abbrechen und beenden");
    switch (FPasses) {
    case TPasses::Extract:
        return UiPrompts().Ask(QStringLiteral("Es wird noch entpackt. Soll das Entpacken "
                                              "abgebrochen und das Programm beendet werden?"),
                               {end, QStringLiteral("Weiter entpacken")}) == end;
    case TPasses::Check:
        return UiPrompts().Ask(QStringLiteral("Das Archiv wird noch geprüft. Soll die Prüfung "
                                              "abgebrochen und das Programm beendet werden?"),
                               {end, QStringLiteral("Weiter prüfen")}) == end;
    case TPasses::Drag:
        return UiPrompts().Ask(QStringLiteral("Die gezogenen Dateien werden noch geschrieben. "
                                              "Soll das abgebrochen und das Programm beendet "
                                              "werden?"),
                               {end, QStringLiteral("Weiter schreiben")}) == end;
    case TPasses::None:
    case TPasses::Load:
        break;
    }
    return true;
}

void TfrmMain::EndOnSignal() {
    FTerminating = true;
    pnExtract->Cancel();
    // A dialog or box closed as with Esc: each answers as cancelled, and a
    // command waiting on it returns.
    for (int i = 0; i < 16; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            break;
        modal->close();
    }
    close();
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
    const bool running = inPasses && FPasses != TPasses::Load;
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
                                          : tvDirectories->CurrentNode());
}

void TfrmMain::btCancelClick() {
    pnExtract->Cancel();
}

void TfrmMain::Archivprfen1Click() {
    TestArchive();
}
