// The program kelvatar as a user starts it from a terminal or a file manager.
#include "Version.h"
#include "WindowTestSupport.h"

#include <QProcess>
#include <QSettings>
#include <QTest>

namespace {

struct TProgramRun {
    int Exit;
    QString Out, Err;
};

// Runs kelvatar with Arguments and no display at all, unless Platform names
// Qt's platform to use.
TProgramRun RunProgram(const QStringList& Arguments, const QString& Platform = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    if (!Platform.isEmpty())
        environment.insert("QT_QPA_PLATFORM", Platform);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(KELVATAR, Arguments);
    if (!program.waitForFinished(30000))
        return {-1, {}, {}};
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
}

TEST(Program, AnswersHelpAndVersionWithoutADisplay) {
    const TProgramRun help = RunProgram({"--help"});
    EXPECT_EQ(help.Exit, 0) << help.Err.toStdString();
    EXPECT_TRUE(help.Out.startsWith("Aufruf: ")) << help.Out.toStdString();
    for (const char* part : {"[ARCHIV]", "-h, --help", "-v, --version", "Argumente:"})
        EXPECT_TRUE(help.Out.contains(part)) << part;

    const TProgramRun version = RunProgram({"-v"});
    EXPECT_EQ(version.Exit, 0);
    EXPECT_EQ(version.Out, "kelvatar " KELVATAR_VERSION "\n");
    EXPECT_EQ(version.Err, "");
}

TEST(Program, RefusesAWrongCommandLineWithExitCodeTwo) {
    for (const QStringList& arguments :
         {QStringList{"--entpacken"}, QStringList{"a.spr", "b.spr"}}) {
        const TProgramRun run = RunProgram(arguments, "offscreen");
        EXPECT_EQ(run.Exit, 2) << arguments.join(' ').toStdString();
        EXPECT_EQ(run.Out, "");
        EXPECT_TRUE(run.Err.contains("„kelvatar --help“")) << run.Err.toStdString();
    }
}

class ProgramStart : public TWindowTest {
  protected:
    // Starts kelvatar offscreen with Archive on its command line; true once
    // the load at start has put the archive at the top of the recent files,
    // which are written at once: the stored list shows that the program
    // opened it.
    bool StartWith(QProcess& Program, const QString& Archive) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(FDir.File("config")));
        Program.setProcessEnvironment(environment);
        Program.start(KELVATAR, {Archive});
        const QString settings = QString::fromStdString(
            FDir.File("config/Zarnovik/Software/Zarnovik Archiv-Explorer.ini"));
        return QTest::qWaitFor(
            [&] { return QSettings(settings, QSettings::IniFormat).value("MRU1") == Archive; },
            20000);
    }
};

TEST_F(ProgramStart, OpensTheArchiveNamedOnItsCommandLine) {
    const QString archive = MakeArchive("spiel.spr", {{"a\\1", "x"}});
    QProcess program;
    EXPECT_TRUE(StartWith(program, archive));
    EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
    program.kill();
    program.waitForFinished();
}

// SIGTERM ends the program as a close of its window does: it cleans up and
// exits normally rather than being killed by the signal.
TEST_F(ProgramStart, EndsCleanlyOnSigterm) {
    const QString archive = MakeArchive("spiel.spr", {{"a\\1", "x"}});
    QProcess program;
    ASSERT_TRUE(StartWith(program, archive));
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
}

} // namespace
