#include "CommandLine.h"

#include "Application.h"
#include "Main.h"
#include "Version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

namespace {

// A file manager may hand over a file: URL instead of a path.
QString LocalName(const QString& Argument) {
    if (Argument.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive))
        return QUrl(Argument).toLocalFile();
    return Argument;
}

QString ProgramName(const QStringList& Arguments) {
    return Arguments.isEmpty() ? QStringLiteral("kelvatar") : QFileInfo(Arguments[0]).fileName();
}

} // namespace

TCommandLine::TCommandLine(const QStringList& Arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Zeigt Zarnovik-Archive (.spr) mit ihren Ordnern und Dateien und entpackt sie."));
    // Our own options rather than Qt's: their texts are ours, and there is
    // no --help-all listing options that only a window would know.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Zeigt diese Hilfe an."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Zeigt die Version an."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("ARCHIV"),
                                 QStringLiteral("Das Archiv, das beim Start geöffnet wird."),
                                 QStringLiteral("[ARCHIV]"));

    // Help and the version win over mistakes, so that they are answered
    // before Qt's own options are taken out of the arguments.
    const bool parsed = parser.parse(Arguments);
    const QStringList names = parser.positionalArguments();
    if (parser.isSet(help)) {
        FRequest = TRequest::Help;
        FText = parser.helpText();
    } else if (parser.isSet(version)) {
        FRequest = TRequest::Version;
        // As kelvatar-cli says its own: the program's name and the version.
        FText = QStringLiteral("kelvatar " KELVATAR_VERSION);
    } else if (!parsed) {
        FRequest = TRequest::Mistake;
        FText = parser.errorText();
    } else if (names.size() > 1) {
        FRequest = TRequest::Mistake;
        FText =
            QStringLiteral("Es kann nur ein Archiv geöffnet werden, nicht %1.").arg(names.size());
    } else if (names.size() == 1 && LocalName(names[0]).isEmpty()) {
        FRequest = TRequest::Mistake;
        FText = QStringLiteral("Der Name des Archivs ist leer.");
    } else if (names.size() == 1) {
        FArchiveName = QDir::cleanPath(QFileInfo(LocalName(names[0])).absoluteFilePath());
    }
    if (FRequest == TRequest::Mistake)
        FText = ProgramName(Arguments) + QStringLiteral(": ") + FText + QLatin1Char('\n') +
                QStringLiteral("„%1 --help“ zeigt, wie das Programm aufgerufen wird.")
                    .arg(ProgramName(Arguments));
}

std::optional<int> TCommandLine::Answer() const {
    switch (FRequest) {
    case TRequest::Window:
        return std::nullopt;
    case TRequest::Help:
    case TRequest::Version:
        QTextStream(stdout) << FText << (FText.endsWith(QLatin1Char('\n')) ? "" : "\n");
        return 0;
    case TRequest::Mistake:
        QTextStream(stderr) << FText << '\n';
        return 2;
    }
    return std::nullopt;
}

std::optional<int> AnswerWithoutWindow(int Argc, char* Argv[]) {
    // The core application may take arguments of its own out of Argc.
    int argc = Argc;
    QCoreApplication core(argc, Argv);
    LoadQtTranslation(core);
    const TCommandLine commandLine(QCoreApplication::arguments());
    if (!commandLine.AsksForHelpOrVersion())
        return std::nullopt;
    return commandLine.Answer();
}

void OpenAtStart(TfrmMain& Form, const TCommandLine& CommandLine) {
    if (CommandLine.ArchiveName().isEmpty())
        return;
    QTimer::singleShot(0, &Form,
                       [&Form, FileName = CommandLine.ArchiveName()] { Form.OpenFile(FileName); });
}
