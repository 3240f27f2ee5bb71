// main() of Kelvatar, the Zarnovik archive explorer: one window on one thread.
#include "Application.h"
#include "CommandLine.h"
#include "FileStream.h"
#include "Main.h"
#include "TerminationSignals.h"

int main(int argc, char* argv[]) {
    if (const std::optional<int> exitCode = AnswerWithoutWindow(argc, argv))
        return *exitCode;
    IgnoreFileSizeSignal();
    TApplication application(argc, argv);
    application.SetUp();
    // Qt's own options are gone from the arguments now.
    const TCommandLine commandLine(QCoreApplication::arguments());
    if (const std::optional<int> exitCode = commandLine.Answer())
        return *exitCode;
    frmMain = new TfrmMain;
    frmMain->show();
    // A signal to end closes the window, so that the program ends as after
    // a close: its folder of dragged files removed.
    const TTerminationSignals terminationSignals([] { frmMain->EndOnSignal(); });
    OpenAtStart(*frmMain, commandLine);
    const int exitCode = TApplication::exec();
    // The window goes first, its components after it: the recent-files list
    // is written back on the way.
    delete frmMain;
    return exitCode;
}
