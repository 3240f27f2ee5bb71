// Choosing entries by pattern, as a table: the patterns given to
// "kelvatar-cli list", the paths they choose, and what is said of patterns
// that choose nothing or cannot be read.
#include "CliRun.h"
#include "SprBuilder.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// One run of "list" on the archive shared by the suite. Rows that leave out the last two fields
// expect success and nothing on stderr. Name becomes part of the test's name, so it has to be
// unique and made of letters, digits and underscores.
struct TPatternCase {
    const char* Name;
    // Shell text: the patterns.
    std::string Patterns;
    // The paths listed, in archive order; none for a usage error.
    std::optional<std::vector<std::string>> Chosen;
    int Exit = 0;
    std::string Err = "";
};

// GoogleTest finds this by argument type and uses it to show the parameter; without it the struct
// would appear as raw bytes.
void PrintTo(const TPatternCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// The order here is the archive order the expected lists follow. In the last path the "e" is
// written \x65 because a plain e after \xDF would be taken as a further hex digit of that escape.
const char* const Paths[] = {
    "data\\a.txt",
    "data\\b.txt",
    "data\\sub\\c.txt",
    "data\\sub\\deep\\d.TXT",
    "datei\\x.txt",
    "gfx\\men\xFC\\start.ppm",
    "gfx\\[x].png",
    "gfx\\a*b.png",
    "texte\\gr\xFC\xDF\x65.txt",
};

using V = std::vector<std::string>;
// Follows the message when a pattern cannot be read, as opposed to one that merely finds nothing.
const std::string UsageHint = "Aufruf: kelvatar-cli list [-l | --json] [--] ARCHIV [MUSTER...]\n"
                              "Mehr dazu: kelvatar-cli help list\n";

// Patterns pass through the shell, so single quotes keep *, ?, [ and the backslash for the
// program. An empty pattern has to be written '', or no argument would arrive at all.
std::vector<TPatternCase> Cases() {
    const V data = {"data/a.txt", "data/b.txt", "data/sub/c.txt", "data/sub/deep/d.TXT"};
    const V all = {"data/a.txt",          "data/b.txt",  "data/sub/c.txt",
                   "data/sub/deep/d.TXT", "datei/x.txt", "gfx/menü/start.ppm",
                   "gfx/[x].png",         "gfx/a*b.png", "texte/grüße.txt"};
    return {
        {"WholePath", "data/a.txt", V{"data/a.txt"}},
        {"BackslashSeparatesToo", "'data\\a.txt'", V{"data/a.txt"}},
        {"LeadingAndDoubledSlashesIgnored", "/data//a.txt", V{"data/a.txt"}},
        {"FolderChoosesEverythingBelow", "data", data},
        {"FolderWithTrailingSlash", "data/sub/", V{"data/sub/c.txt", "data/sub/deep/d.TXT"}},
        {"NoPartOfAName", "dat", V{}, 2, "kelvatar-cli: Fehler: dat: nicht im Archiv gefunden\n"},
        // Named as paths are, with '/'.
        {"BackslashesNamedAsSlashes", "'data\\sub\\nix'", V{}, 2,
         "kelvatar-cli: Fehler: data/sub/nix: nicht im Archiv gefunden\n"},
        {"StarWithinAName", "'data/*.txt'", V{"data/a.txt", "data/b.txt"}},
        {"StarChoosesFolders", "'d*'",
         V{"data/a.txt", "data/b.txt", "data/sub/c.txt", "data/sub/deep/d.TXT", "datei/x.txt"}},
        {"StarStaysInItsFolder", "'*/c.txt'", V{}, 2,
         "kelvatar-cli: Fehler: */c.txt: nicht im Archiv gefunden\n"},
        {"StarsInARowAreOneStar", "'data/**.txt'", V{"data/a.txt", "data/b.txt"}},
        {"StarMatchesALiteralStar", "'gfx/a*b.png'", V{"gfx/a*b.png"}},
        {"QuestionMarkIsOneCharacter", "'texte/gr??e.txt'", V{"texte/grüße.txt"}},
        {"QuestionMarkIsNeverNone", "'data/??.txt'", V{}, 2,
         "kelvatar-cli: Fehler: data/??.txt: nicht im Archiv gefunden\n"},
        {"Set", "'data/[ab].txt'", V{"data/a.txt", "data/b.txt"}},
        {"Range", "'data/[a-a].txt'", V{"data/a.txt"}},
        {"NegatedSet", "'data/[!a].txt'", V{"data/b.txt"}},
        {"NegatedSetWithCaret", "'data/[^b].txt'", V{"data/a.txt"}},
        {"SetOfDecodedCharacters", "'texte/gr[uü][sß]e.txt'", V{"texte/grüße.txt"}},
        {"LiteralBracketInASet", "'gfx/[[]x].png'", V{"gfx/[x].png"}},
        {"LiteralStarInASet", "'gfx/a[*]b.png'", V{"gfx/a*b.png"}},
        {"CaseMatters", "data/sub/deep/d.txt", V{}, 2,
         "kelvatar-cli: Fehler: data/sub/deep/d.txt: nicht im Archiv gefunden\n"},
        {"DoubleStarAcrossFolders", "'**/*.txt'",
         V{"data/a.txt", "data/b.txt", "data/sub/c.txt", "datei/x.txt", "texte/grüße.txt"}},
        {"DoubleStarForOneFolder", "'data/**/c.txt'", V{"data/sub/c.txt"}},
        {"DoubleStarForNoFolder", "'data/sub/**/c.txt'", V{"data/sub/c.txt"}},
        {"DoubleStarForSeveralFolders", "'**/deep/*'", V{"data/sub/deep/d.TXT"}},
        {"DoubleStarAtTheEnd", "'data/sub/**'", V{"data/sub/c.txt", "data/sub/deep/d.TXT"}},
        {"DoubleStarAlone", "'**'", all},
        {"SeveralPatternsInArchiveOrder", "texte data/b.txt", V{"data/b.txt", "texte/grüße.txt"}},
        {"OverlappingPatternsChooseOnce", "data 'data/*.txt'", data},
        {"EachPatternThatChoosesNothingIsNamed", "nix data/a.txt 'gfx/*.jpg'", V{"data/a.txt"}, 2,
         "kelvatar-cli: Fehler: nix: nicht im Archiv gefunden\n"
         "kelvatar-cli: Fehler: gfx/*.jpg: nicht im Archiv gefunden\n"},
        {"UnclosedSet", "'data/[ab'", std::nullopt, 2,
         "kelvatar-cli: Muster \"data/[ab\": \"[\" ohne \"]\"\n" + UsageHint},
        {"EmptyPattern", "''", std::nullopt, 2,
         "kelvatar-cli: Muster ohne Namen: \"\"\n" + UsageHint},
        {"OnlySlashes", "//", std::nullopt, 2,
         "kelvatar-cli: Muster ohne Namen: \"//\"\n" + UsageHint},
    };
}

// The cases only read the archive, so it is written once for all of them.
class PatternTest : public testing::TestWithParam<TPatternCase> {
  protected:
    static void SetUpTestSuite() {
        TSprBuilder b;
        for (const char* path : Paths)
            b.AddPath(path, "1");
        Cli = new TCli;
        b.Write((Cli->Folder() / "a.spr").string());
    }
    static void TearDownTestSuite() {
        delete Cli;
        Cli = nullptr;
    }
    // Static because GoogleTest builds a new fixture object for each case.
    static TCli* Cli;
};
TCli* PatternTest::Cli = nullptr;

} // namespace

TEST_P(PatternTest, ChoosesThesePaths) {
    const TPatternCase& c = GetParam();
    std::string out;
    // An empty list still expects the line "0 Dateien"; with no list at all, a usage error, stdout
    // must stay empty.
    if (c.Chosen) {
        // Each entry holds the single byte "1", hence the same size in front of every path.
        for (const std::string& path : *c.Chosen)
            out += "         1  " + path + "\n";
        const std::size_t count = c.Chosen->size();
        out += std::to_string(count) + (count == 1 ? " Datei\n" : " Dateien\n");
    }
    // Left unquoted on purpose: "texte data/b.txt" has to reach the program as two arguments.
    const TCliRun run = Cli->Run("list a.spr " + c.Patterns);
    EXPECT_EQ(run.Out, out);
    EXPECT_EQ(run.Err, c.Err);
    EXPECT_EQ(run.Exit, c.Exit);
}

INSTANTIATE_TEST_SUITE_P(Patterns, PatternTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TPatternCase>& Info) {
                             // GoogleTest's default would be a bare index; the name tells which
                             // row failed and lets a filter pick it.
                             return std::string(Info.param.Name);
                         });
