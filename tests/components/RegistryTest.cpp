/*
 * Checks a registry kept in INI files under a storage folder set for the whole program. The
 * fixture points that folder at a temporary one before each test, and most tests write through a
 * key, close it, then open it again so that the answer has to come from storage. Some go round
 * TRegistry and write or read the files directly, which pins down the file layout as well. A last
 * group tries key names that must leave nothing on disk.
 */
#include "Registry.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

class RegistryTest : public testing::Test {
  protected:
    // Puts Text in place of the key's file, as a user editing it would.
    void WriteKeyFile(const QString& RelativePath, const QByteArray& Text) {
        // RelativePath uses slashes and includes the extension, as in Software/Kelvatar.ini. A
        // failed ASSERT leaves only this helper, so the calling test goes on.
        const QString File = Folder.Path() + '/' + RelativePath;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(File).absolutePath()));
        QFile Out(File);
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
        Out.write(Text);
    }

    // Declared before Registry, so the storage folder is set when Registry is made and outlives
    // it.
    TRegistryFolder Folder;
    TRegistry Registry;
};

TEST_F(RegistryTest, AMissingKeyOpensOnlyWhenItMayBeCreated) {
    EXPECT_FALSE(Registry.OpenKey("\\Software\\Kelvatar", false));
    EXPECT_TRUE(Registry.OpenKey("\\Software\\Kelvatar", true));
    Registry.CloseKey();

    // Made for good, though it holds no values.
    TRegistry Later;
    // A second TRegistry asks, so the key must be found in storage and not in the state of the
    // first.
    EXPECT_TRUE(Later.OpenKey("\\Software\\Kelvatar", false));
    EXPECT_FALSE(Later.ValueExists("MRU1"));
    // A key with subkeys exists as well.
    EXPECT_TRUE(Later.OpenKey("\\Software", false));
}

TEST_F(RegistryTest, StringValuesAreKeptAcrossOpenings) {
    ASSERT_TRUE(Registry.OpenKey("\\Software\\Kelvatar", true));
    // These texts hold characters with a meaning in INI files: a comma separates list items, a
    // backslash starts an escape and a leading @ marks a typed value. They must come back
    // unchanged.
    Registry.WriteString("MRU1", "C:\\R&D\\Ärger, alt.spr");
    Registry.WriteString("MRU2", "@home");
    Registry.WriteString("MRU3", "");
    Registry.CloseKey();

    ASSERT_TRUE(Registry.OpenKey("\\Software\\Kelvatar", false));
    EXPECT_EQ(Registry.ReadString("MRU1"), "C:\\R&D\\Ärger, alt.spr");
    EXPECT_EQ(Registry.ReadString("MRU2"), "@home");
    // An empty value and a missing one differ: MRU3 gives an empty string, MRU4 below gives no
    // value at all.
    EXPECT_EQ(Registry.ReadString("MRU3"), QString());
    EXPECT_TRUE(Registry.ValueExists("MRU3"));
    EXPECT_EQ(Registry.ReadString("MRU4"), std::nullopt);

    EXPECT_TRUE(Registry.DeleteValue("MRU1"));
    // The first call removed the value, so the second finds nothing and says so.
    EXPECT_FALSE(Registry.DeleteValue("MRU1"));
    Registry.CloseKey();
    ASSERT_TRUE(Registry.OpenKey("\\Software\\Kelvatar", false));
    EXPECT_FALSE(Registry.ValueExists("MRU1"));
    EXPECT_TRUE(Registry.ValueExists("MRU2"));
}

TEST_F(RegistryTest, AKeyIsAnIniFileBelowTheStorageFolder) {
    ASSERT_TRUE(Registry.OpenKey("\\Software\\Zarnovik Archiv-Explorer", true));
    Registry.WriteString("MRU1", "/home/anna/a.spr");
    Registry.CloseKey();

    // Reading with a plain QSettings checks both the place and the format: the last part of the
    // key names the file, the parts before it name folders.
    QSettings File(Folder.Path() + "/Software/Zarnovik Archiv-Explorer.ini", QSettings::IniFormat);
    EXPECT_EQ(File.value("MRU1").toString(), "/home/anna/a.spr");
}

TEST_F(RegistryTest, APathWithoutLeadingBackslashIsBelowTheOpenKey) {
    ASSERT_TRUE(Registry.OpenKey("\\Software", true));
    // Opened while \Software is open, so this means \Software\Kelvatar\Recent.
    ASSERT_TRUE(Registry.OpenKey("Kelvatar\\Recent", true));
    Registry.WriteString("MRU1", "a");
    Registry.CloseKey();

    // The leading backslash starts at the root again, where no Recent exists.
    EXPECT_FALSE(Registry.OpenKey("\\Recent", false));
    ASSERT_TRUE(Registry.OpenKey("\\Software\\Kelvatar\\Recent", false));
    EXPECT_EQ(Registry.ReadString("MRU1"), "a");
}

TEST_F(RegistryTest, KeyNamesIgnoreLetterCase) {
    ASSERT_TRUE(Registry.OpenKey("\\Software\\Kelvatar", true));
    Registry.WriteString("MRU1", "a");
    Registry.CloseKey();

    ASSERT_TRUE(Registry.OpenKey("\\SOFTWARE\\kelvatar", false));
    EXPECT_EQ(Registry.ReadString("MRU1"), "a");
    Registry.CloseKey();
    ASSERT_TRUE(Registry.OpenKey("\\software\\KELVATAR", true));
    // On a case-sensitive file system a second spelling could make a second folder or file. One
    // entry per level shows that the first spelling is reused, even when creating is allowed.
    EXPECT_EQ(QDir(Folder.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"Software"}));
    EXPECT_EQ(QDir(Folder.Path() + "/Software").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"Kelvatar.ini"}));
}

TEST_F(RegistryTest, ValuesThatAreNoStringsExistButReadAsNothing) {
    // QSettings takes the unquoted comma in MRU1 for a list of two and MRU2 for a byte array. MRU3
    // is an empty string and still counts as one.
    WriteKeyFile("Software/Kelvatar.ini",
                 "[General]\nMRU1=a, b\nMRU2=@ByteArray(xyz)\nMRU3=\nMRU4=plain\n");
    ASSERT_TRUE(Registry.OpenKey("\\Software\\Kelvatar", false));
    EXPECT_TRUE(Registry.ValueExists("MRU1"));
    EXPECT_EQ(Registry.ReadString("MRU1"), std::nullopt);
    EXPECT_EQ(Registry.ReadString("MRU2"), std::nullopt);
    EXPECT_EQ(Registry.ReadString("MRU3"), QString());
    EXPECT_EQ(Registry.ReadString("MRU4"), "plain");
}

TEST_F(RegistryTest, BinaryValuesKeepEveryByteAndAreNoStrings) {
    // The length is given because the first byte is zero and would end a C string at once. The 17
    // bytes also include a line break and text that looks like the INI mark for byte arrays.
    const QByteArray Bytes("\0\x01\xFF@ByteArray(\n)]", 17);
    ASSERT_TRUE(Registry.OpenKey("\\Software\\Kelvatar", true));
    Registry.WriteBinaryData("Layout", Bytes);
    Registry.WriteBinaryData("Empty", QByteArray());
    // A string that looks like a stored byte array must stay a string, so the two kinds are told
    // apart both ways.
    Registry.WriteString("MRU1", "@ByteArray(a)");
    Registry.CloseKey();

    ASSERT_TRUE(Registry.OpenKey("\\Software\\Kelvatar", false));
    EXPECT_EQ(Registry.ReadBinaryData("Layout"), Bytes);
    EXPECT_EQ(Registry.ReadBinaryData("Empty"), QByteArray());
    EXPECT_EQ(Registry.ReadString("Layout"), std::nullopt);
    EXPECT_EQ(Registry.ReadBinaryData("MRU1"), std::nullopt);
    EXPECT_EQ(Registry.ReadString("MRU1"), "@ByteArray(a)");
    EXPECT_EQ(Registry.ReadBinaryData("Missing"), std::nullopt);
}

TEST_F(RegistryTest, AKeyThatCannotBeMadeIsNotOpened) {
    WriteKeyFile("blocker", "");
    // No folder can be made below a plain file, so creating the key has to fail. The storage
    // folder is static and therefore also applies to the Registry made earlier.
    TRegistry::SetStorageFolder(Folder.Path() + "/blocker");
    EXPECT_FALSE(Registry.OpenKey("\\Software\\Kelvatar", true));
    // With no key open the write is dropped without an error.
    Registry.WriteString("MRU1", "a");
    EXPECT_FALSE(Registry.ValueExists("MRU1"));
    EXPECT_TRUE(QFileInfo(Folder.Path() + "/blocker").isFile());
}

struct TKeyNameCase {
    const char* Name;
    const char* Key;
};

class RegistryKeyNameTest : public RegistryTest,
                            public testing::WithParamInterface<TKeyNameCase> {};

TEST_P(RegistryKeyNameTest, IsRefusedAndMakesNothing) {
    // Creating is allowed here, so a refusal can only be due to the name.
    EXPECT_FALSE(Registry.OpenKey(QString::fromUtf8(GetParam().Key), true));
    EXPECT_TRUE(QDir(Folder.Path()).isEmpty());
}

// Each name would be trouble as a path: two dots climb out of the folder, a slash adds a level,
// and a key called Kelvatar.ini would share its name with the file of the key Kelvatar.
INSTANTIATE_TEST_SUITE_P(Names, RegistryKeyNameTest,
                         testing::Values(TKeyNameCase{"Empty", ""}, TKeyNameCase{"Root", "\\"},
                                         TKeyNameCase{"ClimbingAbove", "\\Software\\..\\..\\x"},
                                         TKeyNameCase{"Dot", "\\Software\\."},
                                         TKeyNameCase{"LikeItsFile", "\\Software\\Kelvatar.ini"},
                                         TKeyNameCase{"WithASlash", "\\Software\\a/b"}),
                         [](const testing::TestParamInfo<TKeyNameCase>& Info) {
                             return std::string(Info.param.Name);
                         });

} // namespace
