/*
 * Checks the string list's contents, its change reports and its searches. The fixture hooks a
 * counter to OnChange, so a test can compare the number of reports with the number of edits,
 * inside and outside BeginUpdate and EndUpdate. Searches need no counter and run from a table of
 * cases on a list of their own.
 */
#include "StringList.h"

#include "TestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

QStringList Contents(const TStringList& List) {
    QStringList Result;
    for (int I = 0; I < List.Count(); ++I)
        Result.append(List[I]);
    return Result;
}

class StringListTest : public testing::Test {
  protected:
    void SetUp() override {
        // The handler also checks the sender, so a report naming another object fails in whichever
        // test causes it.
        List.SetOnChange([this](TObject* Sender) {
            EXPECT_EQ(Sender, &List);
            ++Changes;
        });
    }

    TStringList List;
    int Changes = 0;
};

TEST_F(StringListTest, EveryChangeOutsideABracketIsReported) {
    EXPECT_EQ(List.Add("b"), 0);
    List.Insert(0, "a");
    // Index 2 equals the count at this point, which is allowed and appends: the list is now a, b,
    // c.
    List.Insert(2, "c");
    EXPECT_EQ(Changes, 3);
    List.Delete(1);
    EXPECT_EQ(Contents(List), QStringList({"a", "c"}));
    List.Clear();
    EXPECT_EQ(List.Count(), 0);
    EXPECT_EQ(Changes, 5);
}

TEST_F(StringListTest, ABracketReportsOnceAtItsOutermostEnd) {
    List.BeginUpdate();
    List.Add("a");
    List.BeginUpdate();
    List.Add("b");
    // Ends only the inner bracket, so nothing is reported yet.
    List.EndUpdate();
    List.Delete(0);
    EXPECT_EQ(Changes, 0);
    List.EndUpdate();
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Contents(List), QStringList({"b"}));
}

// The bracket does not keep track of whether anything was edited; its end reports regardless.
TEST_F(StringListTest, AnEmptyBracketStillReportsAChange) {
    List.BeginUpdate();
    List.EndUpdate();
    EXPECT_EQ(Changes, 1);
}

TEST_F(StringListTest, ClearingAnEmptyListIsNoChange) {
    List.Clear();
    EXPECT_EQ(Changes, 0);
}

TEST_F(StringListTest, IndicesOutsideTheListAreRefusedWithoutAChange) {
    List.Add("a");
    // Forgets the report of the Add above, so that only the refused calls count.
    Changes = 0;
    EXPECT_THROW(List.Insert(-1, "x"), std::out_of_range);
    // With one entry, Insert takes 0 and 1, while Delete and Strings take only 0.
    EXPECT_THROW(List.Insert(2, "x"), std::out_of_range);
    EXPECT_THROW(List.Delete(1), std::out_of_range);
    EXPECT_THROW((void)List.Strings(-1), std::out_of_range);
    EXPECT_EQ(Contents(List), QStringList({"a"}));
    EXPECT_EQ(Changes, 0);
}

struct TIndexOfCase {
    const char* Name;
    QStringList Entries;
    QString Wanted;
    Qt::CaseSensitivity Cs;
    // The expected position counted from 0, or -1 when nothing matches.
    int Index;
};

class StringListIndexOfTest : public testing::TestWithParam<TIndexOfCase> {};

TEST_P(StringListIndexOfTest, FindsTheFirstEqualEntry) {
    const TIndexOfCase& Case = GetParam();
    TStringList List;
    for (const QString& Entry : Case.Entries)
        List.Add(Entry);
    EXPECT_EQ(List.IndexOf(Case.Wanted, Case.Cs), Case.Index);
}

// In a, B, b an exact search for b passes over B and gives 2, while ignoring case stops at B and
// gives 1. Ignoring case covers Ä and ä, but a and á stay different letters, and paths are
// compared as plain text.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringListIndexOfTest,
    testing::Values(
        TIndexOfCase{"ExactSkipsOtherCase", {"a", "B", "b"}, "b", Qt::CaseSensitive, 2},
        TIndexOfCase{"IgnoringCaseTakesTheFirst", {"a", "B", "b"}, "b", Qt::CaseInsensitive, 1},
        TIndexOfCase{"Missing", {"a"}, "b", Qt::CaseInsensitive, -1},
        TIndexOfCase{
            "UmlautsIgnoringCase", {"x", "C:\\Ärger.spr"}, "c:\\ärger.spr", Qt::CaseInsensitive, 1},
        TIndexOfCase{"UmlautsExact", {"C:\\Ärger.spr"}, "c:\\ärger.spr", Qt::CaseSensitive, -1},
        TIndexOfCase{"AccentsStillCount", {"C:\\a.spr"}, "C:\\á.spr", Qt::CaseInsensitive, -1},
        TIndexOfCase{
            "NoPathNormalisation", {"C:\\dir\\..\\a.spr"}, "C:\\a.spr", Qt::CaseInsensitive, -1}),
    [](const testing::TestParamInfo<TIndexOfCase>& Info) { return Info.param.Name; });

} // namespace
