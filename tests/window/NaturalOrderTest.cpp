// The order of names in the file list: natural German order, and the quick
// keys of ASCII names agreeing with the collator they stand in for.
#include "NaturalOrder.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace {

// Checks TNaturalOrder in two ways: against hand-written lists in their expected order, and
// against a German QCollator in numeric mode on random names. Sorted returns indexes into its
// input, not names, and SortedNames turns them back into names for comparison. The random part
// covers both Compare on pairs and a whole sort, with fixed seeds so that a failure can be
// repeated.
std::vector<std::string> SortedNames(const std::vector<std::string>& Names) {
    std::vector<std::string> sorted;
    for (const std::uint32_t i : TNaturalOrder().Sorted(Names))
        sorted.push_back(Names[i]);
    return sorted;
}

struct TOrderCase {
    const char* Name;
    std::vector<std::string> Expected; // Windows-1252
};

void PrintTo(const TOrderCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class NaturalOrder : public testing::TestWithParam<TOrderCase> {};

TEST_P(NaturalOrder, SortsNamesFromAnyStartingOrder) {
    const std::vector<std::string>& expected = GetParam().Expected;
    std::vector<std::string> reversed(expected.rbegin(), expected.rend());
    EXPECT_EQ(SortedNames(reversed), expected);
    std::vector<std::string> shuffled = expected;
    // The reversed list alone could favour one sorting method. The fixed seed gives the same
    // shuffle in each run.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    EXPECT_EQ(SortedNames(shuffled), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Window, NaturalOrder,
    testing::Values(
        TOrderCase{"NumbersByValue", {"datei1", "datei2", "datei10", "datei200", "datei1000"}},
        TOrderCase{"NumbersInsideNames", {"a2b", "a2c", "a10b", "b1"}},
        TOrderCase{
            "VeryLongNumbers",
            {"x9", "x12345678901234567890", "x12345678901234567891", "x99999999999999999999"}},
        TOrderCase{"LowerCaseBeforeUpperCase", {"a", "A", "ab", "aB", "Ab", "b", "B"}},
        TOrderCase{"UmlautsWithTheirLetters",
                   {"a", "\xe4", "\xc4", "b", "o", "\xf6rtlich", "ost", "zz"}},
        TOrderCase{"SharpSAsDoubleS",
                   {"stra",
                    "stra\xdf"
                    "e",
                    "strasse2", "strat"}},
        TOrderCase{"PunctuationBeforeDigitsBeforeLetters", {"_", "-", ".", "0", "9", "a"}},
        TOrderCase{"ShorterNameFirst", {"a", "a.", "a0", "a1", "aa"}},
        TOrderCase{"Extensions", {"bild.bmp", "bild.png", "bild1.png", "bild2.png", "bild10.png"}}),
    [](const testing::TestParamInfo<TOrderCase>& Info) { return Info.param.Name; });

TEST(NaturalOrderEqualNames, KeepTheirOrder) {
    // Leading zeros do not count: these are equal names.
    const std::vector<std::string> names{"a01", "b", "a1", "a001", "A1"};
    // The indexes 0, 2 and 3 are "a01", "a1" and "a001", equal names in their input order. "A1"
    // follows because lower case comes first, and "b" at index 1 ends up last.
    EXPECT_EQ(TNaturalOrder().Sorted(names), (std::vector<std::uint32_t>{0, 2, 3, 4, 1}));
    EXPECT_EQ(TNaturalOrder().Compare("a01", "a1"), 0);
}

// Random names of printable ASCII (the quick keys) and a few others (the
// collator itself) must come out as the collator orders them.
TEST(NaturalOrderAgreement, MatchesTheCollatorOnRandomNames) {
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    collator.setNumericMode(true);
    std::string alphabet;
    for (char c = ' '; c <= '~'; ++c)
        alphabet += c;
    // Digits and letters more often, so that numbers and near-equal names occur.
    alphabet += "0000111999aAaAzZ";
    std::mt19937 random(2024);
    const auto randomName = [&](bool Wide) {
        // Lengths run from 0 to 7, so empty names occur, and short names often share their
        // beginnings.
        std::string name(random() % 8, ' ');
        for (char& c : name)
            c = alphabet[random() % alphabet.size()];
        // Replaces one character by a byte outside ASCII. An empty name has no place for it and
        // stays as it is.
        if (Wide && !name.empty())
            name[random() % name.size()] = "\xe4\xd6\xdf\xe9"[random() % 4];
        return name;
    };
    // Latin-1 and Windows-1252 agree on the four bytes used above, so this decoding gives the
    // right letters.
    const auto decoded = [](const std::string& Name) { return QString::fromLatin1(Name); };
    // Only the direction of a comparison is defined, not its size, so both results are reduced to
    // -1, 0 or 1.
    const auto sign = [](int Value) { return (Value > 0) - (Value < 0); };

    const TNaturalOrder order;
    for (int round = 0; round < 20000; ++round) {
        // One round in ten, 2000 of the 20000, compares a name that may hold a letter outside
        // ASCII with an ASCII name.
        const bool wide = round % 10 == 0;
        const std::string a = randomName(wide), b = randomName(false);
        ASSERT_EQ(sign(order.Compare(a, b)), sign(collator.compare(decoded(a), decoded(b))))
            << '"' << a << "\" against \"" << b << '"';
    }

    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i)
        names.push_back(randomName(false));
    std::vector<std::string> expected = names;
    // The sort must be stable: different names such as "a01" and "a1" compare equal, and their
    // input order decides.
    std::stable_sort(expected.begin(), expected.end(), [&](const auto& A, const auto& B) {
        return collator.compare(decoded(A), decoded(B)) < 0;
    });
    EXPECT_EQ(SortedNames(names), expected);
}

// Many names are made keys of on several threads, in slices; the order must
// come out as one thread's would: every name at or after the one before it,
// equal names in the order they came, each name once.
struct TManyCase {
    const char* Name;
    bool InOrder;
    // A name the quick keys do not cover, near the end: the collator orders all.
    bool Wide;
};

void PrintTo(const TManyCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class ManyNames : public testing::TestWithParam<TManyCase> {};

TEST_P(ManyNames, ComeOutInOrderWhateverTheSlices) {
    std::mt19937 random(99);
    std::vector<std::string> names(200'000);
    for (std::string& name : names)
        name = "datei" + std::to_string(random() % 50'000) + (random() % 3 == 0 ? ".txt" : "");
    const TNaturalOrder order;
    if (GetParam().InOrder)
        std::stable_sort(names.begin(), names.end(),
                         [&](const auto& A, const auto& B) { return order.Compare(A, B) < 0; });
    if (GetParam().Wide)
        names[names.size() - 2] = "\xe4rger";
    const std::vector<std::uint32_t> sorted = order.Sorted(names);
    ASSERT_EQ(sorted.size(), names.size());
    std::vector<bool> seen(names.size());
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        ASSERT_FALSE(seen[sorted[k]]);
        seen[sorted[k]] = true;
        if (k == 0)
            continue;
        const int against = order.Compare(names[sorted[k - 1]], names[sorted[k]]);
        ASSERT_LE(against, 0) << names[sorted[k - 1]] << " before " << names[sorted[k]];
        if (against == 0) {
            ASSERT_LT(sorted[k - 1], sorted[k]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Window, ManyNames,
                         testing::Values(TManyCase{"Shuffled", false, false},
                                         TManyCase{"InOrderAlready", true, false},
                                         TManyCase{"WithOneNameForTheCollator", false, true}),
                         [](const testing::TestParamInfo<TManyCase>& Info) {
                             return Info.param.Name;
                         });

} // namespace
