#include "Application.h"

#include "MessageBoxes.h"
#include "Pictures.h"

#include <QLibraryInfo>
#include <QTranslator>

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}

namespace {

// Qt's German translation leaves the key name "Return" in English; German
// menus call the key "Eingabe" ("Alt+Eingabe").
class TKeyNames : public QTranslator {
  public:
    using QTranslator::QTranslator;
    QString translate(const char* Context, const char* Source, const char*, int) const override {
        if (qstrcmp(Context, "QShortcut") == 0 &&
            (qstrcmp(Source, "Return") == 0 || qstrcmp(Source, "Enter") == 0))
            return QStringLiteral("Eingabe");
        return {};
    }
    bool isEmpty() const override { return false; }
};

} // namespace

bool LoadQtTranslation(QCoreApplication& Application) {
    auto* translator = new QTranslator(&Application);
    const bool loaded = translator->load(QStringLiteral("qtbase_de"),
                                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
                        QCoreApplication::installTranslator(translator);
    if (!loaded)
        delete translator;
    // Installed last, so asked first.
    QCoreApplication::installTranslator(new TKeyNames(&Application));
    return loaded;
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
