// The entry as the reader shows it to the window and the command line, and
// where an entry lands below a folder.
#include "SprBuilder.h"
#include "SprReader.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

struct TViewCase {
    const char* Name;
    // Builds the archive; the entry looked at is the last one added.
    void (*Build)(TSprBuilder& Builder);
    std::string NameBytes, Text, NameText, FolderText;
    std::vector<std::string> InnerFolders;
    TSprMethodKind Method;
    std::string MethodShown;
    TSprDamage Damage;
    std::string Landing; // empty: skipped
};

std::ostream& operator<<(std::ostream& Out, const TViewCase& Case) {
    return Out << Case.Name;
}

const TViewCase ViewCases[] = {
    {"StoredInAFolder",
     [](TSprBuilder& b) { b.AddPath("gfx\\men\xFC\\start.ppm", "abc"); },
     "start.ppm",
     "gfx/menü/start.ppm",
     "start.ppm",
     "gfx/menü",
     {},
     TSprMethodKind::Stored,
     "gespeichert",
     TSprDamage::None,
     "gfx/menü/start.ppm"},
    {"Packed",
     [](TSprBuilder& b) { b.AddPackedPath("a\\b.txt", "hallo hallo hallo"); },
     "b.txt",
     "a/b.txt",
     "b.txt",
     "a",
     {},
     TSprMethodKind::Slzx,
     "SLZX",
     TSprDamage::None,
     "a/b.txt"},
    {"BackslashesInNameAndSuffix",
     [](TSprBuilder& b) { b.AddFile(b.AddDir("top"), "x\\y", "\\z.bin", "1"); },
     "z.bin",
     "top/x/y/z.bin",
     "z.bin",
     "top/x/y",
     {"x", "y"},
     TSprMethodKind::Stored,
     "gespeichert",
     TSprDamage::None,
     "top/x/y/z.bin"},
    {"UnknownMethod",
     [](TSprBuilder& b) {
         b.AddFileRecord(
             {b.AddDir("d"), b.AddString("x"), b.AddString(""), 3, "AB\xC4\0", "123", {}});
     },
     "x",
     "d/x",
     "x",
     "d",
     {},
     TSprMethodKind::Unknown,
     "ABÄ",
     TSprDamage::UnknownMethod,
     "d/x"},
    {"ClimbsOut",
     [](TSprBuilder& b) { b.AddPath("d\\..\\..\\evil", "x"); },
     "evil",
     "d/../../evil",
     "evil",
     "d/../..",
     {},
     TSprMethodKind::Stored,
     "gespeichert",
     TSprDamage::None,
     ""},
};

class EntryView : public ::testing::TestWithParam<TViewCase> {};

} // namespace

TEST_P(EntryView, TellsNamesMethodAndLanding) {
    const TViewCase& c = GetParam();
    TTempDir dir;
    TSprBuilder builder;
    c.Build(builder);
    builder.Write(dir.File("a.spr"));
    TSprReader reader;
    reader.OpenArchive(TDiskName(dir.File("a.spr")));
    const int last = reader.FileCount() - 1;
    const TSprEntry e = reader.Entry(last);
    EXPECT_EQ(e.Index, last);
    EXPECT_EQ(e.Name.Bytes(), c.NameBytes);
    EXPECT_EQ(e.Text, c.Text);
    EXPECT_EQ(e.NameText, c.NameText);
    EXPECT_EQ(e.FolderText, c.FolderText);
    std::vector<std::string> inner;
    for (const TArchivePath& folder : e.InnerFolders)
        inner.push_back(folder.Bytes());
    EXPECT_EQ(inner, c.InnerFolders);
    EXPECT_EQ(e.Method.Kind, c.Method);
    EXPECT_EQ(MethodName(e.Method), c.MethodShown);
    EXPECT_EQ(e.Check.Damage, c.Damage);
    EXPECT_EQ(e.Size, reader.GetFileSize(last));
    EXPECT_EQ(e.PackedSize, reader.GetPackedSize(last));

    const TSprLanding landing = reader.Landing(last);
    EXPECT_EQ(landing.Relative.Utf8(), c.Landing);
    EXPECT_EQ(landing.Skip.has_value(), c.Landing.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryView, ::testing::ValuesIn(ViewCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(EntryView, MissingRecordsNameNothingAndLandNowhere) {
    TTempDir dir;
    TSprBuilder builder;
    builder.AddPath("d\\a", "a");
    builder.AddPath("d\\b", std::string(200, 'b'));
    builder.SetHeaderWord(0x24, 4); // two records more than the table holds
    builder.Write(dir.File("a.spr"));
    TSprReader reader;
    reader.OpenArchive(TDiskName(dir.File("a.spr")));
    ASSERT_EQ(reader.FileCount(), 4);
    for (int i = 2; i < 4; ++i) {
        const TSprEntry e = reader.Entry(i);
        EXPECT_TRUE(e.Missing());
        EXPECT_EQ(e.Text, "");
        EXPECT_EQ(e.Size, 0u);
        EXPECT_EQ(reader.Landing(i).Skip, TSprSkipReason::RecordMissing);
    }
}

TEST(EntryView, LandingTakesThePrefixOff) {
    TTempDir dir;
    TSprBuilder builder;
    builder.AddPath("gfx\\menu\\start.ppm", "s");
    builder.AddPath("gfxfremd\\x", "x");
    builder.Write(dir.File("a.spr"));
    TSprReader reader;
    reader.OpenArchive(TDiskName(dir.File("a.spr")));
    EXPECT_EQ(reader.Landing(0, TArchivePath("gfx\\")).Relative.Utf8(), "menu/start.ppm");
    EXPECT_EQ(reader.Landing(1, TArchivePath("gfx\\")).Relative.Utf8(), "gfxfremd/x");
}
