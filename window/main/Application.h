// The application object: its title, Qt's German texts, and the one place
// where an error that escapes a command is shown.
#pragma once

#include <QApplication>
#include <QString>
#include <exception>

// The application title: it labels the taskbar entry and every message box,
// and with the version it makes the window's caption.
inline const QString ApplicationTitle = QStringLiteral("Zarnovik Archiv-Explorer");

// Loads Qt's own German translation into Application, so that the standard
// dialogs, the shortcut texts ("Strg+O") and the command-line help are
// German; false when it is not installed.
bool LoadQtTranslation(QCoreApplication& Application);

class TApplication : public QApplication {
    Q_OBJECT
  public:
    TApplication(int& Argc, char** Argv);

    // The start: Qt's German texts, the title "Zarnovik Archiv-Explorer", the
    // application icon, which the window shows as well, and the desktop entry.
    void SetUp();

    // The title labels the taskbar entry and every message box.
    static QString Title();
    static void SetTitle(const QString& Title);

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
