#include "Application.h"

#include "MessageBoxes.h"
#include "Pictures.h"

#include <QLibraryInfo>
#include <QTranslator>
#include <map>
#include <string_view>

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}

namespace {

// The key names of the menus' shortcuts in German, whether Qt's own German
// translation is installed or not (it is only recommended, and it leaves
// "Return" in English; German menus call that key "Eingabe": "Alt+Eingabe").
class TKeyNames : public QTranslator {
  public:
    using QTranslator::QTranslator;
    QString translate(const char* Context, const char* Source, const char*, int) const override {
        if (qstrcmp(Context, "QShortcut") != 0)
            return {};
        static const std::map<std::string_view, QString> names = {
            {"Ctrl", QStringLiteral("Strg")},       {"Shift", QStringLiteral("Umschalt")},
            {"Alt", QStringLiteral("Alt")},         {"Meta", QStringLiteral("Meta")},
            {"Return", QStringLiteral("Eingabe")},  {"Enter", QStringLiteral("Eingabe")},
            {"Space", QStringLiteral("Leertaste")}, {"Esc", QStringLiteral("Esc")},
            {"Tab", QStringLiteral("Tab")},         {"Backspace", QStringLiteral("Rücktaste")},
            {"Del", QStringLiteral("Entf")},        {"Ins", QStringLiteral("Einfg")},
            {"Home", QStringLiteral("Pos1")},       {"End", QStringLiteral("Ende")},
            {"PgUp", QStringLiteral("Bild auf")},   {"PgDown", QStringLiteral("Bild ab")},
            {"Left", QStringLiteral("Links")},      {"Right", QStringLiteral("Rechts")},
            {"Up", QStringLiteral("Hoch")},         {"Down", QStringLiteral("Runter")},
        };
        const auto found = names.find(Source);
        return found != names.end() ? found->second : QString();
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
