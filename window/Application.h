// The application object: its title, Qt's German texts, and the one place
// where an error that escapes a command is shown.
#pragma once

#include <QApplication>
#include <QString>
#include <exception>

class TApplication : public QApplication {
    Q_OBJECT
  public:
    TApplication(int& Argc, char** Argv);

    // The start: Qt's German texts, the title "Zarnovik Archiv-Explorer" and
    // the application icon, which the window shows as well.
    void SetUp();

    // The title labels the taskbar entry and every message box.
    static QString Title();
    static void SetTitle(const QString& Title);

    // Loads Qt's own German translation, so that the standard dialogs and the
    // shortcut texts ("Strg+O") are German; false when it is not installed.
    bool LoadQtTranslation();

    // Shows the error in the application error box; the application goes on.
    static void HandleException(const std::exception& Error);

    bool notify(QObject* Receiver, QEvent* Event) override;
};

// Runs a command and lets an error that escapes it end in the application
// error box. Commands reached through Qt's widgets and actions go through
// here: QtGui and QtWidgets are built without exception support, so an
// exception must not unwind through their frames.
template <typename TCommand> void RunCommand(TCommand&& Command) {
    try {
        Command();
    } catch (const std::exception& Error) {
        TApplication::HandleException(Error);
    }
}
