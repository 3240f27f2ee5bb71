#include "Application.h"

#include "MessageBoxes.h"
#include "Pictures.h"

#include <QLibraryInfo>
#include <QTranslator>

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}

bool LoadQtTranslation(QCoreApplication& Application) {
    auto* translator = new QTranslator(&Application);
    if (!translator->load(QStringLiteral("qtbase_de"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void TApplication::SetUp() {
    LoadQtTranslation(*this);
    SetTitle(ApplicationTitle);
    setWindowIcon(ApplicationIcon());
    // Wayland desktops find the window's name and icon through the desktop
    // entry that starts it.
    setDesktopFileName(QStringLiteral("kelvatar"));
}

QString TApplication::Title() {
    return applicationName();
}

void TApplication::SetTitle(const QString& Title) {
    setApplicationName(Title);
}

void TApplication::HandleException(const std::exception& Error) {
    ShowError(QString::fromUtf8(Error.what()));
}

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
    // Events that our own code handles (queued calls among them) arrive here
    // through QtCore, which unwinds cleanly.
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const std::exception& Error) {
        HandleException(Error);
        return false;
    }
}
