// Kelvatar, the Zarnovik archive explorer: one window on one thread.
#include "Application.h"
#include "FileStream.h"
#include "Main.h"

int main(int argc, char* argv[]) {
    IgnoreFileSizeSignal();
    TApplication application(argc, argv);
    application.SetUp();
    frmMain = new TfrmMain;
    frmMain->show();
    const int exitCode = TApplication::exec();
    // The window goes first, its components after it: the recent-files list
    // is written back on the way.
    delete frmMain;
    return exitCode;
}
