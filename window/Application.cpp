#include "Application.h"

#include "MessageBoxes.h"
#include "Pictures.h"

#include <QLibraryInfo>
#include <QTranslator>

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}

void TApplication::SetUp() {
    LoadQtTranslation();
    SetTitle(QStringLiteral("Zarnovik Archiv-Explorer"));
    setWindowIcon(ApplicationIcon());
}

QString TApplication::Title() {
    return applicationName();
}

void TApplication::SetTitle(const QString& Title) {
    setApplicationName(Title);
}

bool TApplication::LoadQtTranslation() {
    auto* translator = new QTranslator(this);
    if (!translator->load(QStringLiteral("qtbase_de"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return installTranslator(translator);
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
