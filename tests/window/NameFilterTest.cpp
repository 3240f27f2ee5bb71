// The filter box's patterns: a piece of the name, any case, with * and ?.
#include "NameFilter.h"

#include <gtest/gtest.h>

namespace {

// Runs TNameFilter through a table of patterns, each with names it must match and names it must
// reject. The pattern is Unicode text while the names are Windows-1252 bytes, so the umlaut cases
// also cover the step between the two. An empty pattern has its own test, because the shared test
// body expects every pattern of the table to filter.
struct TPatternCase {
    const char* Name;
    QString Pattern;
    std::vector<std::string> Matching;    // Windows-1252
    std::vector<std::string> NotMatching; // Windows-1252
};

// GoogleTest finds this by its name and prints the case's name in a failure instead of a dump of
// its bytes.
void PrintTo(const TPatternCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class FilterPattern : public testing::TestWithParam<TPatternCase> {};

TEST_P(FilterPattern, MatchesTheNamesItShould) {
    const TNameFilter filter(GetParam().Pattern);
    EXPECT_FALSE(filter.IsEmpty());
    for (const std::string& name : GetParam().Matching)
        EXPECT_TRUE(filter.Matches(name)) << name;
    for (const std::string& name : GetParam().NotMatching)
        EXPECT_FALSE(filter.Matches(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Window, FilterPattern,
    testing::Values(
        TPatternCase{"PieceAnywhere", "tei", {"datei.txt", "TEIL", "tei"}, {"dat", "te", ""}},
        TPatternCase{"AnyCase", "ReAdMe", {"README.md", "readme"}, {"read_me"}},
        TPatternCase{"UmlautsInAnyCase",
                     QStringLiteral("Ä"),
                     {"\xe4rger", "\xc4RGER", "b\xe4r"},
                     {"aerger", "a"}},
        TPatternCase{"CodePageLettersInAnyCase",
                     QStringLiteral("šœž"),
                     {"\x8a\x8c\x8e", "x\x9a\x9c\x9ey"},
                     {"soz"}},
        TPatternCase{"StarJoinsPieces",
                     "d*.txt",
                     {"datei.txt", "d.txt", "alt\\d-x.txt.bak"},
                     {"datei.tx", ".txt d"}},
        TPatternCase{"StarsAtTheEndsChangeNothing", "*bild*", {"bild", "urlaubsbild.png"}, {"bil"}},
        TPatternCase{"QuestionMarkIsOneCharacter",
                     "datei?.png",
                     {"datei1.png", "datei_.png", "xdatei9.png"},
                     {"datei.png", "datei12.png"}},
        TPatternCase{
            "QuestionMarksAfterAStar", "a*b?c", {"a__b_c", "abxc", "abbxc"}, {"abc", "ab_"}},
        TPatternCase{"OnlyWildcards", "??", {"ab", "xyz"}, {"a", ""}},
        TPatternCase{"LoneStarMatchesAll", "*", {"", "alles"}, {}},
        TPatternCase{"ACharacterNoNameHolds", QStringLiteral("Ω"), {}, {"\xa9", "O", ""}}),
    [](const testing::TestParamInfo<TPatternCase>& Info) { return Info.param.Name; });

// A lone star also matches everything, yet it does not count as empty. Only the empty pattern
// does.
TEST(FilterPatternEmpty, FiltersNothing) {
    EXPECT_TRUE(TNameFilter(QString()).IsEmpty());
    EXPECT_TRUE(TNameFilter(QString()).Matches("alles"));
}

} // namespace
