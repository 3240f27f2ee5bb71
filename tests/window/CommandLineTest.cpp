// The window's command line: which archive it names, what it refuses, and the
// start that opens the archive as "Öffnen" does once the window is up.
#include "CommandLine.h"

#include "MenuItem.h"
#include "WindowTestSupport.h"

#include <QDir>
#include <QTest>

namespace {

// Name turns into the test's name, so it must be unique and free of spaces and dashes. An empty
// Answered means that the window is to be shown; the cases use 0 for help and version and 2 for a
// command line that is refused.
struct TArgumentsCase {
    const char* Name;
    QStringList Arguments;
    // What the program answers instead of showing the window.
    std::optional<int> Answered;
    // Below the current folder unless it starts with "/".
    QString Archive;
};

void PrintTo(const TArgumentsCase& Case, std::ostream* Out) {
    *Out << Case.Arguments.join(' ').toStdString();
}

class CommandLine : public testing::TestWithParam<TArgumentsCase> {};

TEST_P(CommandLine, NamesTheArchiveOrAnswersWithoutWindow) {
    const TArgumentsCase& Case = GetParam();
    // The first element takes the place of the program's own name, as argv[0] does, and is not
    // read as an argument.
    const TCommandLine commandLine(QStringList{"kelvatar"} + Case.Arguments);
    EXPECT_EQ(commandLine.Answer(), Case.Answered);
    // Relative names are completed here rather than in the table, as the current folder depends on
    // where the tests are run. An empty name stays empty, so that "no archive" does not turn into
    // the current folder.
    const QString archive = Case.Archive.isEmpty() || Case.Archive.startsWith('/')
                                ? Case.Archive
                                : QDir::currentPath() + '/' + Case.Archive;
    EXPECT_EQ(commandLine.ArchiveName(), archive);
}

// "a/../spiel.spr" shows that the name is cleaned as well as made absolute, and the file URL that
// %20 becomes a space. After "--" a leading dash belongs to the name. In "-style fusion -v" the
// word fusion must be taken as the value of -style, or it would count as an archive. Asking for
// help wins over an archive named beside it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    testing::Values(
        TArgumentsCase{"Nothing", {}, std::nullopt, ""},
        TArgumentsCase{"AnArchive", {"/daten/spiel.spr"}, std::nullopt, "/daten/spiel.spr"},
        TArgumentsCase{"ARelativeName", {"a/../spiel.spr"}, std::nullopt, "spiel.spr"},
        TArgumentsCase{"ANameThatLooksLikeNoArchive", {"notiz.txt"}, std::nullopt, "notiz.txt"},
        TArgumentsCase{
            "AFileUrl", {"file:///daten/mein%20spiel.spr"}, std::nullopt, "/daten/mein spiel.spr"},
        TArgumentsCase{"AfterDoubleDash", {"--", "-x.spr"}, std::nullopt, "-x.spr"},
        TArgumentsCase{"Help", {"--help"}, 0, ""},
        TArgumentsCase{"ShortHelp", {"-h", "a.spr"}, 0, ""},
        TArgumentsCase{"Version", {"--version"}, 0, ""},
        TArgumentsCase{"VersionBesideQtsOwnOptions", {"-style", "fusion", "-v"}, 0, ""},
        TArgumentsCase{"TwoArchives", {"a.spr", "b.spr"}, 2, ""},
        TArgumentsCase{"AnUnknownOption", {"--entpacken", "a.spr"}, 2, ""},
        TArgumentsCase{"AnEmptyName", {""}, 2, ""}),
    [](const testing::TestParamInfo<TArgumentsCase>& Info) { return Info.param.Name; });

class Start : public TWindowTest {
  protected:
    // The window as the program starts it with Arguments.
    void StartWith(const QStringList& Arguments) {
        // Lives until StartWith returns, while the load runs later from the message loop. Whatever
        // OpenAtStart needs for it has to be copied out of the command line by then.
        const TCommandLine commandLine(QStringList{"kelvatar"} + Arguments);
        ASSERT_EQ(commandLine.Answer(), std::nullopt);
        CreateForm();
        OpenAtStart(*FForm, commandLine);
    }
};

TEST_F(Start, OpensTheArchiveOnceTheWindowIsUpAndRemembersItAtOnce) {
    const QString archive =
        MakeArchive("spiel.spr", {{"gfx\\menu\\start.png", "png"}, {"snd\\a.wav", ""}});
    StoreRecentFiles({"/alt.spr"});
    StartWith({archive});
    // Nothing is loaded before the message loop runs.
    EXPECT_EQ(FForm->tvDirectories->ArchiveNode(), nullptr);
    // Runs the message loop until the archive is there, since the load does not start before
    // events are processed.
    ASSERT_TRUE(QTest::qWaitFor([this] { return FForm->ArchiveLoaded(); }));
    EXPECT_EQ(TreeShape(), "spiel.spr\n  gfx\n    menu: 0\n  snd: 1\n");
    EXPECT_EQ(RecentEntries(), QStringList({archive, "/alt.spr"}));
    // The stored list is read besides the menu: the name has to be saved with the load and not
    // just when the window closes.
    EXPECT_EQ(StoredRecentFiles(), QStringList({archive, "/alt.spr"}));
    EXPECT_TRUE(FPrompts.FileRequests.empty());
}

TEST_F(Start, AMissingArchiveGivesTheErrorBoxOverTheWindow) {
    const QString missing = QString::fromStdString(FDir.File("fehlt.spr"));
    StoreRecentFiles({"/alt.spr"});
    bool shownOverTheWindow = false;
    // Called while the error box is up, the one moment at which it can be seen whether the window
    // already stands behind it.
    FPrompts.WhileShown = [&] { shownOverTheWindow = FForm->isVisible(); };
    StartWith({missing});
    // Waits for the error and not for a loaded archive, which would not come here and would let
    // the wait run into its time limit.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !FPrompts.Errors.isEmpty(); }));
    EXPECT_EQ(FPrompts.Errors, QStringList{"Datei " + missing + " kann nicht geöffnet werden."});
    EXPECT_TRUE(shownOverTheWindow);
    EXPECT_FALSE(FForm->ArchiveLoaded());
    EXPECT_EQ(StoredRecentFiles(), QStringList({"/alt.spr"}));
    EXPECT_TRUE(FForm->ffnen1->Enabled());
}

} // namespace
