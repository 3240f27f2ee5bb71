/*
 * Checks a list of recently used names that shows itself as menu items and keeps itself in
 * registry values MRU1, MRU2 and so on. Tests seed the values with Store, build a list the way the
 * window does, act on it, then compare the menu captions and the stored values with what is
 * expected. Items replaced by a rebuild stay owned by the list, so growth of ComponentCount tells
 * how often the menu was rebuilt. Window owns the menu and the lists and frees what a test has not
 * deleted itself.
 */
#include "adpMRU.h"

#include "Registry.h"
#include "TestSupport.h"

#include <QAction>
#include <QDir>
#include <QList>
#include <QMap>
#include <QPointer>
#include <gtest/gtest.h>
#include <utility>

namespace {

const QString Key = QStringLiteral("\\Software\\Kelvatar Test");

using TValues = QMap<QString, QString>;

// Values named "MRU" + n in order, as given.
TValues Numbered(const QStringList& Names) {
    // Numbers start at 1 while positions start at 0: the names a, b give MRU1=a and MRU2=b.
    TValues Result;
    for (qsizetype I = 0; I < Names.size(); ++I)
        Result.insert("MRU" + QString::number(I + 1), Names[I]);
    return Result;
}

// Adds to or overwrites what the key holds and removes nothing: storing two values over three
// leaves the old MRU3 in place.
void Store(const TValues& Values) {
    TRegistry Registry;
    ASSERT_TRUE(Registry.OpenKey(Key, true));
    for (auto It = Values.begin(); It != Values.end(); ++It)
        Registry.WriteString(It.key(), It.value());
}

// The values MRU1 to MRU12 that exist, and what they hold.
TValues Stored() {
    // A missing key and a key without values both give an empty map; KeyExists tells them apart.
    // Twelve numbers reach past the longest list stored here, so leftovers show up too.
    TValues Result;
    TRegistry Registry;
    if (!Registry.OpenKey(Key, false))
        return Result;
    for (int N = 1; N <= 12; ++N) {
        const QString Name = "MRU" + QString::number(N);
        // A value that exists but is no string gets a marker text, so it cannot pass for a missing
        // one.
        if (Registry.ValueExists(Name))
            Result.insert(Name, Registry.ReadString(Name).value_or("(no string)"));
    }
    return Result;
}

// Opens without permission to create, so asking does not make the key.
bool KeyExists() {
    TRegistry Registry;
    return Registry.OpenKey(Key, false);
}

class adpMRUTest : public testing::Test {
  protected:
    // Set up the way the window does it, with a maximum of five.
    TadpMRU* NewList(std::uint32_t MaxItems = 5) {
        // Owned by Window, so a test may drop the pointer or delete the list early to see what it
        // saves.
        auto* List = new TadpMRU(&Window);
        // Comes before the path, because setting the path already reads and takes no more values
        // than the maximum.
        List->SetMaxItems(MaxItems);
        List->SetRegistryPath(Key);
        List->SetParentMenuItem(Recent);
        List->Loaded();
        return List;
    }

    // A list holding Names, newest first, read from the registry as at start.
    TadpMRU* ListOf(const QStringList& Names) {
        // The values must be there before NewList, which does the reading.
        Store(Numbered(Names));
        return NewList();
    }

    // Folder first: the window's components save into it when they go.
    TRegistryFolder Folder;
    TComponent Window{nullptr};
    // Owned by Window as well, and deleted by hand in one test.
    TMenuItem* Recent = new TMenuItem(&Window);
};

// No registry path is set, so the defaults show without stored values. Of five names added, the
// fifth pushes out /a/1.spr.
TEST_F(adpMRUTest, AFreshListKeepsFourEntriesWithTheirFullPaths) {
    auto* List = new TadpMRU(&Window);
    EXPECT_EQ(List->MaxItems(), 4u);
    EXPECT_TRUE(List->ShowFullPath());
    List->SetParentMenuItem(Recent);
    for (const char* Name : {"/a/1.spr", "/a/2.spr", "/a/3.spr", "/a/4.spr", "/a/5.spr"})
        List->AddItem(Name);
    EXPECT_EQ(Captions(*Recent), QStringList({"/a/5.spr", "/a/4.spr", "/a/3.spr", "/a/2.spr"}));
}

// Windows compares file names ignoring letter case, Linux does not.
enum class TNames { IgnoreCase, CaseSensitive };

struct TAddCase {
    const char* Name;
    TNames Names;
    QStringList Before;
    QString Added;
    QStringList After;
};

class adpMRUAddItemTest : public adpMRUTest, public testing::WithParamInterface<TAddCase> {};

// Old items stay with the list after a rebuild, so one rebuild adds exactly as many components as
// there are entries. Adding 6 to five names must add five components; ten would mean two rebuilds.
TEST_P(adpMRUAddItemTest, PutsTheNameAtTheTopInOneRebuild) {
    const TAddCase& Case = GetParam();
    TadpMRU* List = ListOf(Case.Before);
    // Set explicitly, so the cases give the same result on every platform.
    List->SetCaseSensitive(Case.Names == TNames::CaseSensitive);
    const int ItemsBefore = List->ComponentCount();
    List->AddItem(Case.Added);
    EXPECT_EQ(Captions(*Recent), Case.After);
    EXPECT_EQ(List->ComponentCount() - ItemsBefore, Case.After.size());
    EXPECT_EQ(Stored(), Numbered(Case.After));
}

// An old match goes before the list is cut to five, so adding 5 to 1 to 5 loses nothing, while
// adding 6 drops 5. Only the first match goes: for B, a, A the new A replaces a, and the A at the
// end stays as a second one.
INSTANTIATE_TEST_SUITE_P(
    Cases, adpMRUAddItemTest,
    testing::Values(
        TAddCase{"LetterCaseIsReplaced",
                 TNames::IgnoreCase,
                 {"C:\\a.spr", "D:\\b.spr"},
                 "c:\\A.SPR",
                 {"c:\\A.SPR", "D:\\b.spr"}},
        TAddCase{"UmlautsMatchIgnoringCase",
                 TNames::IgnoreCase,
                 {"x", "C:\\Ärger.spr"},
                 "c:\\ärger.spr",
                 {"c:\\ärger.spr", "x"}},
        TAddCase{"AccentsDoNotMatch",
                 TNames::IgnoreCase,
                 {"C:\\a.spr"},
                 "C:\\á.spr",
                 {"C:\\á.spr", "C:\\a.spr"}},
        TAddCase{"PathsAreNotNormalised",
                 TNames::IgnoreCase,
                 {"C:\\d\\..\\a.spr"},
                 "C:\\a.spr",
                 {"C:\\a.spr", "C:\\d\\..\\a.spr"}},
        TAddCase{"ANewNameDropsTheOldest",
                 TNames::IgnoreCase,
                 {"1", "2", "3", "4", "5"},
                 "6",
                 {"6", "1", "2", "3", "4"}},
        TAddCase{"TheOldestMovesUpDroppingNothing",
                 TNames::IgnoreCase,
                 {"1", "2", "3", "4", "5"},
                 "5",
                 {"5", "1", "2", "3", "4"}},
        TAddCase{
            "OnlyTheFirstMatchGoes", TNames::IgnoreCase, {"B", "a", "A"}, "A", {"A", "B", "A"}},
        TAddCase{"IntoAnEmptyList", TNames::IgnoreCase, {}, "a", {"a"}},
        TAddCase{"LetterCaseMakesAnotherFile",
                 TNames::CaseSensitive,
                 {"/x/A.spr", "/x/b.spr"},
                 "/x/a.spr",
                 {"/x/a.spr", "/x/A.spr", "/x/b.spr"}},
        TAddCase{"UmlautCaseMakesAnotherFile",
                 TNames::CaseSensitive,
                 {"/x/Ärger.spr"},
                 "/x/ärger.spr",
                 {"/x/ärger.spr", "/x/Ärger.spr"}},
        TAddCase{"TheSameNameMovesUp",
                 TNames::CaseSensitive,
                 {"/x/a.spr", "/x/A.spr", "/x/b.spr"},
                 "/x/A.spr",
                 {"/x/A.spr", "/x/a.spr", "/x/b.spr"}},
        TAddCase{"CaseSensitiveDropsTheOldest",
                 TNames::CaseSensitive,
                 {"1", "2", "3", "4", "5"},
                 "6",
                 {"6", "1", "2", "3", "4"}}),
    [](const testing::TestParamInfo<TAddCase>& Info) { return Info.param.Name; });

// Two files on Linux, one file named twice on Windows.
TEST_F(adpMRUTest, NamesDifferingInLetterCaseAreTheFileSystemsBusiness) {
    // CaseSensitive is left alone here, so the default of the platform decides.
    TadpMRU* List = ListOf({"/x/A.spr"});
    List->AddItem("/x/a.spr");
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    EXPECT_EQ(Captions(*Recent), QStringList({"/x/a.spr"}));
#else
    EXPECT_EQ(Captions(*Recent), QStringList({"/x/a.spr", "/x/A.spr"}));
#endif
}

TEST_F(adpMRUTest, EveryChangeIsWrittenAtOnceButReadingWritesNothing) {
    Store({{"MRU1", "x"}, {"MRU3", "y"}});
    TadpMRU* List = NewList();
    // The gap at MRU2 is still there, so loading did not write the list back in tidy order.
    EXPECT_EQ(Stored(), (TValues{{"MRU1", "x"}, {"MRU3", "y"}}));
    List->AddItem("a");
    EXPECT_EQ(Stored(), Numbered({"a", "x", "y"}));
    List->SetMaxItems(2);
    // Trimming to two also has to remove the stored MRU3.
    EXPECT_EQ(Stored(), Numbered({"a", "x"}));
}

TEST_F(adpMRUTest, AnEmptyNameChangesAndRebuildsNothing) {
    TadpMRU* List = ListOf({"a", "b"});
    TMenuItem* const First = Recent->Items(0);
    const int ItemsBefore = List->ComponentCount();
    List->AddItem(QString());
    EXPECT_EQ(Captions(*Recent), QStringList({"a", "b"}));
    // The captions would look the same after a rebuild; the same item and an unchanged component
    // count prove there was none.
    EXPECT_EQ(Recent->Items(0), First);
    EXPECT_EQ(List->ComponentCount(), ItemsBefore);
}

struct TMaxItemsCase {
    const char* Name;
    std::uint32_t Value;
    // What MaxItems returns afterwards, which differs from Value when that is out of range.
    std::uint32_t Kept;
    QStringList After;
    // 0 or 1, multiplied by the number of entries to give the expected growth in components.
    int Rebuilds;
};

class adpMRUMaxItemsTest : public adpMRUTest, public testing::WithParamInterface<TMaxItemsCase> {};

TEST_P(adpMRUMaxItemsTest, StoresTheValueAndTrimsFromTheEnd) {
    const TMaxItemsCase& Case = GetParam();
    TadpMRU* List = ListOf({"a", "b", "c", "d"});
    const int ItemsBefore = List->ComponentCount();
    List->SetMaxItems(Case.Value);
    EXPECT_EQ(List->MaxItems(), Case.Kept);
    EXPECT_EQ(Captions(*Recent), Case.After);
    EXPECT_EQ(List->ComponentCount() - ItemsBefore, Case.Rebuilds * Case.After.size());
}

// The list starts with a maximum of five. Zero is stored as 1 and values above 2147483647 as
// 2147483646, in both cases without trimming or rebuilding. Accepted values rebuild even when
// nothing is cut, as 9 does, unless they equal the current one.
INSTANTIATE_TEST_SUITE_P(
    Cases, adpMRUMaxItemsTest,
    testing::Values(
        TMaxItemsCase{"ZeroKeepsOneButTrimsNothing", 0, 1, {"a", "b", "c", "d"}, 0},
        TMaxItemsCase{"LargestUnsigned", 4294967295u, 2147483646u, {"a", "b", "c", "d"}, 0},
        TMaxItemsCase{"JustAboveLargestSigned", 2147483648u, 2147483646u, {"a", "b", "c", "d"}, 0},
        TMaxItemsCase{"LargestSigned", 2147483647u, 2147483647u, {"a", "b", "c", "d"}, 1},
        TMaxItemsCase{"SmallerDropsTheLast", 2, 2, {"a", "b"}, 1},
        TMaxItemsCase{"LargerStillRebuilds", 9, 9, {"a", "b", "c", "d"}, 1},
        TMaxItemsCase{"TheSameDoesNothing", 5, 5, {"a", "b", "c", "d"}, 0}),
    [](const testing::TestParamInfo<TMaxItemsCase>& Info) { return Info.param.Name; });

// The maximum is 1 after setting 0, though three entries remain. The next AddItem applies it and
// leaves only d.
TEST_F(adpMRUTest, AfterMaxItemsZeroTheNextAddItemTrims) {
    TadpMRU* List = ListOf({"a", "b", "c"});
    List->SetMaxItems(0);
    List->AddItem("d");
    EXPECT_EQ(Captions(*Recent), QStringList({"d"}));
}

// Saving writes all entries held, not just as many as the maximum of 1 allows.
TEST_F(adpMRUTest, AfterMaxItemsZeroTheWholeListIsSaved) {
    TadpMRU* List = ListOf({"a", "b", "c"});
    List->SetMaxItems(0);
    delete List;
    EXPECT_EQ(Stored(), Numbered({"a", "b", "c"}));
}

TEST_F(adpMRUTest, AGapIsSkippedAtLoadAndLeftBehindAtSave) {
    Store({{"MRU1", "x"}, {"MRU3", "y"}});
    TadpMRU* List = NewList();
    EXPECT_EQ(Captions(*Recent), QStringList({"x", "y"}));

    // Deleting stops at the missing MRU2, so MRU3 keeps its old data.
    delete List;
    EXPECT_EQ(Stored(), Numbered({"x", "y", "y"}));

    List = NewList();
    EXPECT_EQ(Captions(*Recent), QStringList({"x", "y", "y"}));
    // Only the first y moves to the top, so the one left over from the old MRU3 remains at the
    // end.
    List->AddItem("y");
    EXPECT_EQ(Captions(*Recent), QStringList({"y", "x", "y"}));
}

TEST_F(adpMRUTest, OnlyMaxItemsValuesAreReadButAllAreReplaced) {
    Store(Numbered({"1", "2", "3", "4", "5", "6", "7", "8"}));
    TadpMRU* List = NewList(5);
    EXPECT_EQ(Captions(*Recent), QStringList({"1", "2", "3", "4", "5"}));
    delete List;
    // The numbers run without a gap, so clearing reaches MRU6 to MRU8 although they were never
    // loaded.
    EXPECT_EQ(Stored(), Numbered({"1", "2", "3", "4", "5"}));
}

TEST_F(adpMRUTest, AMissingKeyLeavesTheListAndIsMadeAtTheEnd) {
    auto* List = new TadpMRU(&Window);
    List->SetParentMenuItem(Recent);
    List->AddItem("a");
    // Taken before the path is set, to show that neither SetRegistryPath nor Loaded rebuilds the
    // menu when the key is missing.
    const int ItemsBefore = List->ComponentCount();
    List->SetRegistryPath(Key);
    List->Loaded();
    EXPECT_EQ(Captions(*Recent), QStringList({"a"}));
    EXPECT_EQ(List->ComponentCount(), ItemsBefore);
    // Saving on destruction may create the key, which reading did not do.
    delete List;
    EXPECT_EQ(Stored(), Numbered({"a"}));
}

TEST_F(adpMRUTest, AMissingKeyIsMadeEvenForAnEmptyList) {
    delete NewList();
    // Asked separately, because Stored gives an empty map for a missing key too.
    EXPECT_TRUE(KeyExists());
    EXPECT_TRUE(Stored().isEmpty());
}

TEST_F(adpMRUTest, AKeyThatCannotBeMadeGetsNothingWritten) {
    TadpMRU* List = NewList();
    QFile Blocker(Folder.Path() + "/blocker");
    ASSERT_TRUE(Blocker.open(QIODevice::WriteOnly));
    Blocker.close();
    // Switched after the list is set up, so both the write in AddItem and the one on destruction
    // meet a folder that cannot exist.
    TRegistry::SetStorageFolder(Blocker.fileName());
    List->AddItem("a");
    delete List;
    // Restored only after the list is gone; otherwise its last save would succeed and make the
    // key.
    TRegistry::SetStorageFolder(Folder.Path());
    EXPECT_EQ(QDir(Folder.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"blocker"}));
    EXPECT_EQ(Blocker.size(), 0);
}

// An empty value that was read counts as an entry and can be clicked, unlike an empty name given
// to AddItem, which is ignored.
TEST_F(adpMRUTest, AnEmptyValueBecomesAnEmptyEntry) {
    QStringList Reported;
    TadpMRU* List = ListOf({"", "b"});
    List->SetOnClick([&Reported](TObject*, const QString& FileName) { Reported.append(FileName); });
    EXPECT_EQ(Captions(*Recent), QStringList({"", "b"}));
    Recent->Items(0)->Action()->trigger();
    EXPECT_EQ(Reported, QStringList({""}));
}

TEST_F(adpMRUTest, AValueThatIsNoStringIsSkipped) {
    QFile KeyFile(Folder.Path() + "/Software/Kelvatar Test.ini");
    ASSERT_TRUE(QDir().mkpath(Folder.Path() + "/Software"));
    ASSERT_TRUE(KeyFile.open(QIODevice::WriteOnly));
    // Written by hand because the unquoted comma turns MRU2 into a list. It exists but is no
    // string, so it is passed over and reading goes on to MRU3.
    KeyFile.write("[General]\nMRU1=a\nMRU2=x, y\nMRU3=b\n");
    KeyFile.close();
    NewList();
    EXPECT_EQ(Captions(*Recent), QStringList({"a", "b"}));
}

TEST_F(adpMRUTest, WithoutARegistryPathNothingIsReadOrWritten) {
    Store(Numbered({"x"}));
    TadpMRU* List = NewList();
    // Clearing the path keeps the entries already loaded; it only cuts the tie to the registry.
    List->SetRegistryPath(QString());
    List->Loaded();
    List->AddItem("a");
    EXPECT_EQ(Captions(*Recent), QStringList({"a", "x"}));
    delete List;
    EXPECT_EQ(Stored(), Numbered({"x"}));
}

TEST_F(adpMRUTest, SettingTheRegistryPathReadsOnlyWhenItsTextDiffers) {
    TadpMRU* List = ListOf({"x"});
    List->AddItem("a");
    // Changed behind its back: only a reload shows it.
    Store(Numbered({"y", "z"}));
    List->SetRegistryPath(Key);
    EXPECT_EQ(Captions(*Recent), QStringList({"a", "x"}));
    // The path is compared as text, so upper case counts as a change. Key names ignore letter
    // case, so the same key is read and the new values appear.
    List->SetRegistryPath(Key.toUpper());
    EXPECT_EQ(Captions(*Recent), QStringList({"y", "z"}));
}

struct TCaptionCase {
    const char* Name;
    QString Entry;
    bool ShowFullPath;
    // The text as set on the item, with each ampersand doubled so that it does not mark an access
    // key.
    QString Caption;
    // What a user sees. QAction derives iconText from its text by taking the access key marks out,
    // so R&&D reads R&D again.
    QString Shown;
};

class adpMRUCaptionTest : public adpMRUTest, public testing::WithParamInterface<TCaptionCase> {};

TEST_P(adpMRUCaptionTest, ShowsTheEntryWithoutAccessKeys) {
    const TCaptionCase& Case = GetParam();
    TadpMRU* List = ListOf({Case.Entry});
    // Called after the items exist, so it has to change captions already in the menu.
    List->SetShowFullPath(Case.ShowFullPath);
    ASSERT_EQ(Recent->Count(), 1);
    EXPECT_EQ(Recent->Items(0)->Caption(), Case.Caption);
    EXPECT_EQ(Recent->Items(0)->Action()->iconText(), Case.Shown);
}

// The short name starts after the last backslash, slash or colon, whatever the platform:
// C:data.spr gives data.spr. Ampersands are doubled in what is left, so one in a folder name
// vanishes with the folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, adpMRUCaptionTest,
    testing::Values(
        TCaptionCase{"Ampersand", "C:\\R&D\\x.spr", true, "C:\\R&&D\\x.spr", "C:\\R&D\\x.spr"},
        TCaptionCase{"DoubleAmpersand", "a&&b.spr", true, "a&&&&b.spr", "a&&b.spr"},
        TCaptionCase{"NameAfterBackslash", "C:\\Spiele\\data.spr", false, "data.spr", "data.spr"},
        TCaptionCase{"NameAfterDrive", "C:data.spr", false, "data.spr", "data.spr"},
        TCaptionCase{"NameAfterSlash", "/home/anna/R&D.spr", false, "R&&D.spr", "R&D.spr"},
        TCaptionCase{"NameOnly", "data.spr", false, "data.spr", "data.spr"},
        TCaptionCase{"AmpersandInTheFolder", "C:\\R&D\\x.spr", false, "x.spr", "x.spr"}),
    [](const testing::TestParamInfo<TCaptionCase>& Info) { return Info.param.Name; });

// Both items read data.spr, so the path cannot be worked out from the caption. The sender reported
// is the list, not the clicked item.
TEST_F(adpMRUTest, EachItemReportsItsOwnFullPath) {
    QList<std::pair<TObject*, QString>> Reported;
    TadpMRU* List = ListOf({"C:\\Spiele\\data.spr", "D:\\data.spr"});
    List->SetShowFullPath(false);
    List->SetOnClick([&Reported](TObject* Sender, const QString& FileName) {
        Reported.append({Sender, FileName});
    });
    EXPECT_EQ(Captions(*Recent), QStringList({"data.spr", "data.spr"}));
    ClickInMenu(*Recent, *Recent->Items(1));
    ClickInMenu(*Recent, *Recent->Items(0));
    EXPECT_EQ(Reported, (QList<std::pair<TObject*, QString>>{{List, "D:\\data.spr"},
                                                             {List, "C:\\Spiele\\data.spr"}}));
}

struct TReopenCase {
    const char* Name;
    QStringList Before;
    // Position in Before, counted from 0, which is also the position in the menu.
    int Clicked;
    QStringList After;
};

class adpMRUReopenTest : public adpMRUTest, public testing::WithParamInterface<TReopenCase> {};

// What the window does with a click: it opens the file and adds it again,
// which detaches the clicked item while its click runs.
TEST_P(adpMRUReopenTest, RebuildsTheMenuFromInsideTheClick) {
    const TReopenCase& Case = GetParam();
    TadpMRU* List = ListOf(Case.Before);
    TMenuItem* const Clicked = Recent->Items(Case.Clicked);
    QString Reported;
    List->SetOnClick([&](TObject*, const QString& FileName) {
        List->AddItem(FileName);
        // The rebuild has taken the clicked item out of the menu, but it must not be freed while
        // its own click is still running.
        EXPECT_EQ(Clicked->Parent(), nullptr);
        // Read after the rebuild on purpose: FileName is a reference and has to stay valid
        // although the item it came from was replaced.
        Reported = FileName;
    });
    ClickInMenu(*Recent, *Clicked);
    EXPECT_EQ(Reported, Case.Before[Case.Clicked]);
    EXPECT_EQ(Captions(*Recent), Case.After);
    // The detached item still belongs to the list, which frees it later.
    EXPECT_EQ(Clicked->Owner(), List);
}

// Reopening moves the entry to the top: clicking y in x, y, z gives y, x, z. A single entry keeps
// its place, yet the menu is still rebuilt inside the click.
INSTANTIATE_TEST_SUITE_P(
    Cases, adpMRUReopenTest,
    testing::Values(TReopenCase{"TheOnlyEntry", {"x"}, 0, {"x"}},
                    TReopenCase{"AMiddleEntry", {"x", "y", "z"}, 1, {"y", "x", "z"}},
                    TReopenCase{"TheOldestEntry", {"x", "y", "z"}, 2, {"z", "x", "y"}}),
    [](const testing::TestParamInfo<TReopenCase>& Info) { return Info.param.Name; });

// A rebuild may remove only the list's own items and puts the new ones behind the fixed item.
TEST_F(adpMRUTest, OtherItemsOfTheParentStayInFront) {
    auto* Fixed = new TMenuItem(&Window);
    Fixed->SetCaption("Fixed");
    Recent->Add(Fixed);
    TadpMRU* List = ListOf({"a", "b"});
    List->AddItem("c");
    EXPECT_EQ(Captions(*Recent), QStringList({"Fixed", "c", "a", "b"}));
    EXPECT_EQ(Recent->Items(0), Fixed);
}

TEST_F(adpMRUTest, ANewParentTakesTheItemsOverFromTheOld) {
    TadpMRU* List = ListOf({"a", "b"});
    auto* Other = new TMenuItem(&Window);
    List->SetParentMenuItem(Other);
    EXPECT_EQ(Recent->Count(), 0);
    EXPECT_EQ(Captions(*Other), QStringList({"a", "b"}));
    // Without a parent the items leave the menu, and nothing takes them over.
    List->SetParentMenuItem(nullptr);
    EXPECT_EQ(Other->Count(), 0);
}

TEST_F(adpMRUTest, ADestroyedParentIsForgotten) {
    TadpMRU* List = ListOf({"a"});
    delete Recent;
    EXPECT_EQ(List->ParentMenuItem(), nullptr);
    // With no menu to fill, the entry is still added and saved.
    List->AddItem("b");
    delete List;
    EXPECT_EQ(Stored(), Numbered({"b", "a"}));
}

TEST_F(adpMRUTest, DestroyingTheListFreesAllItsItemsAndSavesFirst) {
    auto* Fixed = new TMenuItem(&Window);
    Recent->Add(Fixed);
    TadpMRU* List = ListOf({"a", "b"});
    List->AddItem("c"); // leaves the first items detached
    // QPointer turns null when its action is destroyed, so the check after the delete does not
    // touch freed memory.
    QList<QPointer<QAction>> Actions;
    // The cast relies on the list owning nothing but menu items.
    for (int I = 0; I < List->ComponentCount(); ++I)
        Actions.append(static_cast<TMenuItem*>(List->Components(I))->Action());
    // The menu shows three entries, so more than three proves that detached items are among those
    // checked.
    ASSERT_GT(Actions.size(), 3);
    delete List;
    for (const QPointer<QAction>& Action : Actions)
        EXPECT_TRUE(Action.isNull());
    // The one caption left is that of Fixed, which was never given a text.
    EXPECT_EQ(Captions(*Recent), QStringList({QString()}));
    EXPECT_EQ(Stored(), Numbered({"c", "a", "b"}));
}

// The window may destroy its components in either order.
class adpMRUWindowEndTest : public adpMRUTest, public testing::WithParamInterface<bool> {};

TEST_P(adpMRUWindowEndTest, SavesTheListWhicheverGoesFirst) {
    // A separate owner, so the test decides when the components are destroyed and in which order
    // they were made.
    auto* Owner = new TComponent(nullptr);
    TMenuItem* Parent = nullptr;
    TadpMRU* List = nullptr;
    if (GetParam()) {
        Parent = new TMenuItem(Owner);
        List = new TadpMRU(Owner);
    } else {
        List = new TadpMRU(Owner);
        Parent = new TMenuItem(Owner);
    }
    List->SetRegistryPath(Key);
    List->SetParentMenuItem(Parent);
    List->AddItem("a");
    // Overwrites what AddItem saved. Finding a again afterwards proves that destruction wrote the
    // list once more.
    Store(Numbered({"written meanwhile"}));
    delete Owner;
    EXPECT_EQ(Stored(), Numbered({"a"}));
}

// True makes the parent first, false makes the list first.
INSTANTIATE_TEST_SUITE_P(Orders, adpMRUWindowEndTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& Info) {
                             return Info.param ? "ParentMadeFirst" : "ListMadeFirst";
                         });

TEST_F(adpMRUTest, SetUpInTheWindowsOrderShowsTheStoredListOnce) {
    Store(Numbered({"a", "b"}));
    auto* List = new TadpMRU(&Window);
    List->SetMaxItems(5);
    // This already reads a and b, before there is a menu to show them in.
    List->SetRegistryPath(Key);
    Store(Numbered({"a", "b", "c"})); // what Loaded reads again
    List->SetParentMenuItem(Recent);
    QString Reported;
    List->SetOnClick([&Reported](TObject*, const QString& FileName) { Reported = FileName; });
    // Reads again and replaces the entries; appending would show five captions instead of three.
    List->Loaded();
    EXPECT_EQ(Captions(*Recent), QStringList({"a", "b", "c"}));
    ClickInMenu(*Recent, *Recent->Items(1));
    EXPECT_EQ(Reported, "b");
}

// In design mode setting the path still loads the list, but Loaded does not read, and neither
// AddItem nor destruction writes.
TEST_F(adpMRUTest, InDesignModeOnlyTheRegistryPathReads) {
    Store(Numbered({"a"}));
    Window.SetDesigning(true);
    auto* List = new TadpMRU(&Window);
    List->SetParentMenuItem(Recent);
    List->SetRegistryPath(Key);
    EXPECT_EQ(Captions(*Recent), QStringList({"a"}));
    Store(Numbered({"b"}));
    List->Loaded();
    List->AddItem("c");
    // The stored b does not appear, so Loaded left the list alone; AddItem still changed the menu.
    EXPECT_EQ(Captions(*Recent), QStringList({"c", "a"}));
    delete List;
    // The value stored meanwhile survives both the added c and the end of the list.
    EXPECT_EQ(Stored(), Numbered({"b"}));
}

} // namespace
