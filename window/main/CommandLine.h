// The explorer's command line, "kelvatar [ARCHIV]": an archive to open at
// start, or a request for help or the version, answered on the terminal
// without a window.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class TfrmMain;

class TCommandLine {
  public:
    // The arguments as the program got them, its own name first.
    explicit TCommandLine(const QStringList& Arguments);

    // Help or the version on stdout, a mistake on stderr; returns the exit
    // code then. Nothing when the window is to be shown.
    std::optional<int> Answer() const;
    // Help and the version need no window, nor a display.
    bool AsksForHelpOrVersion() const {
        return FRequest == TRequest::Help || FRequest == TRequest::Version;
    }
    // The archive to open at start as an absolute path; empty when none.
    const QString& ArchiveName() const { return FArchiveName; }

  private:
    enum class TRequest { Window, Help, Version, Mistake };
    TRequest FRequest = TRequest::Window;
    QString FArchiveName;
    // The help text, or what is wrong.
    QString FText;
};

// Answers help and the version before the window's application object exists,
// with a bare core application that needs no display. Nothing when the
// command line asks for the window (or holds options of Qt's own, which only
// the window's application object knows).
std::optional<int> AnswerWithoutWindow(int Argc, char* Argv[]);

// Opens the archive named on the command line as "Öffnen" does, once the
// message loop runs: the window is up before the load and its error box.
void OpenAtStart(TfrmMain& Form, const TCommandLine& CommandLine);
