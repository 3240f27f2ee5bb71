// The entry as the reader shows it to the window and the command line, and
// where an entry lands below a folder.
#include "SprBuilder.h"
#include "SprLandings.h"
#include "SprReader.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <numeric>

namespace {

// One archive and what every query about its last entry must answer. The expected values are
// written out by hand, so that the full view and the partial queries are both held to them.
struct TViewCase {
    const char* Name;
    // Builds the archive; the entry looked at is the last one added.
    void (*Build)(TSprBuilder& Builder);
    // NameBytes is the name as the archive has it, after its last backslash; the three texts are
    // what a user sees. They part where a name is shortened: 304 bytes in NameBytes, but 39
    // letters and "…" in NameText.
    std::string NameBytes, Text, NameText, FolderText;
    // Folders that come from backslashes in the entry's own name, not from directory records:
    // "x\\y" with the suffix "\\z.bin" gives x and y.
    std::vector<std::string> InnerFolders;
    TSprMethodKind Method;
    std::string MethodShown;
    // None does not promise a landing: the entry of ClimbsOut is undamaged and still skipped.
    TSprDamage Damage;
    std::string Landing; // empty: skipped
};

// Lets GoogleTest print a failing case by its name instead of as raw bytes of the struct.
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
         // The signature's last byte is zero and is left out of the shown name, while 0xC4 appears
         // as Ä.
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
    // Shown shortened: the name cut, with "…" at the cut.
    {"NameTooLong",
     [](TSprBuilder& b) { b.AddFile(b.AddDir("d"), std::string(300, 'n'), ".txt", "x"); },
     std::string(300, 'n') + ".txt",
     "d/" + std::string(39, 'n') + "…",
     std::string(39, 'n') + "…",
     "d",
     {},
     TSprMethodKind::Stored,
     "gespeichert",
     TSprDamage::PathTooLong,
     ""},
    // Too long as a whole: the top two and the bottom three folders shown.
    {"DeepChainTooLong",
     [](TSprBuilder& b) {
         // Each folder is the parent of the next, and no single name is long: 4000 times
         // "ordner\\" and 1000 times "unten\\" make 34,000 bytes before the name. The two names
         // tell from which end a shown folder was taken; x is shown in addition to the bottom
         // three.
         std::uint32_t folder = SprNoParent;
         for (int level = 0; level < 5000; ++level)
             folder = b.AddDir(level < 4000 ? "ordner" : "unten", folder);
         b.AddFile(folder, "x\\y", ".txt", "x");
     },
     "y.txt",
     "ordner/ordner/…/unten/unten/unten/x/y.txt",
     "y.txt",
     "ordner/ordner/…/unten/unten/unten/x",
     {"x"},
     TSprMethodKind::Stored,
     "gespeichert",
     TSprDamage::PathTooLong,
     ""},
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

// Used by TEST_P only, whose suite runs as Cases/EntryView. The plain TESTs named EntryView below
// do not derive from it.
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

    // The queries that give a part of the view without the rest agree with it.
    const TSprReader::TNamePieces own = reader.OwnName(last);
    // The name comes in two pieces that need joining. For "x\\y" with "\\z.bin" the last backslash
    // lies in the suffix, so nothing of "x\\y" may turn up in either piece.
    EXPECT_EQ(std::string(own.Head) + std::string(own.Tail), c.NameBytes);
    EXPECT_EQ(reader.InnerFolders(last), e.InnerFolders);
    EXPECT_EQ(reader.DisplayName(last).Utf8(), c.NameText);
    EXPECT_EQ(reader.DisplayFolder(last).Text(), c.FolderText);
    EXPECT_EQ(reader.DisplayPath(last).Text(), c.Text);
    const std::vector<TSprMethod> methods = reader.GetMethods({last});
    ASSERT_EQ(methods.size(), 1u);
    EXPECT_EQ(MethodName(methods[0]), c.MethodShown);
    // A listing's view, written over what an entry before it left.
    TSprEntryCheck check{TSprDamage::DirIndex, "Verzeichnis 12345678 gibt es nicht"};
    // ListEntry replaces the check but appends to the path. Text already there must survive, and a
    // caller that reuses the string has to clear it between entries, as is done before the second
    // call.
    std::string path = "davor ";
    reader.ListEntry(last, methods[0], TPathForm::Text, check, path);
    EXPECT_EQ(check.Damage, e.Check.Damage);
    EXPECT_EQ(check.Reason, e.Check.Reason);
    EXPECT_EQ(path, "davor " + c.Text);
    path.clear();
    // The cases hold no expected value for this form, so DisplayPath serves as the measure.
    reader.ListEntry(last, methods[0], TPathForm::Utf8, check, path);
    EXPECT_EQ(path, reader.DisplayPath(last).Utf8());
    EXPECT_EQ(check.Reason, e.Check.Reason);

    const TSprLanding landing = TSprReader::TLandings(reader).Of(last);
    EXPECT_EQ(landing.Relative.Utf8(), c.Landing);
    // Skip and an empty Relative have to go together: a skipped entry must not carry a path that
    // someone could write to.
    EXPECT_EQ(landing.Skip.has_value(), c.Landing.empty());
}

// The case names become test names, so they must be unique and made of letters, digits and
// underscores.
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
    // FileCount gives the header's 4, not the 2 records present, so callers looping over it do ask
    // for entries 2 and 3. They must get an empty view, not an exception.
    for (int i = 2; i < 4; ++i) {
        const TSprEntry e = reader.Entry(i);
        EXPECT_TRUE(e.Missing());
        EXPECT_EQ(e.Text, "");
        EXPECT_EQ(e.Size, 0u);
        EXPECT_EQ(TSprReader::TLandings(reader).Of(i).Skip, TSprSkipReason::RecordMissing);
    }
}

// Entries given in any order, some twice: packed ones whose signatures lie
// close together and far apart, an unknown method, a signature past the end
// of the file and missing records.
TEST(EntryView, MethodsOfManyEntriesAreThoseOfTheirViews) {
    TTempDir dir;
    TSprBuilder b;
    const auto d = b.AddDir("d");
    // Indices in the order added: 0, 1 and 3 are packed, 2 is stored, 4 has the unknown method, 5
    // the signature out of reach; 6 and 7 exist only in the header's count.
    b.AddPackedFile(d, "a", ".txt", "hallo hallo hallo");
    b.AddPackedFile(d, "b", ".txt", "servus servus");
    b.AddFile(d, "gross", ".bin", std::string(200'000, 'g'));
    b.AddPackedFile(d, "c", ".txt", "moin moin");
    b.AddFileRecord({d, b.AddString("fremd"), b.AddString(""), 3, "AB\xC4\0", "123", {}});
    // The record is built with a valid SLZX signature and only then pointed elsewhere. The
    // expected "unbekannt" therefore shows that the position in the record decides.
    b.File(b.AddFileRecord({d, b.AddString("weit"), b.AddString(""), 3, "SLZX", "123", {}}))
        .Words[0x24] = 0xFFFFFF00;
    b.SetHeaderWord(0x24, 8); // two records more than the table holds
    b.Write(dir.File("a.spr"));
    TSprReader reader;
    reader.OpenArchive(TDiskName(dir.File("a.spr")));
    ASSERT_EQ(reader.FileCount(), 8);

    // Answers must come back in this order, with one for each mention: 3 stands here twice and
    // gets two.
    const std::vector<int> indices{7, 3, 5, 0, 2, 4, 1, 3, 6};
    const std::vector<TSprMethod> methods = reader.GetMethods(indices);
    ASSERT_EQ(methods.size(), indices.size());
    std::vector<std::string> names;
    for (std::size_t k = 0; k < indices.size(); ++k) {
        const TSprEntry view = reader.Entry(indices[k]);
        EXPECT_EQ(methods[k].Kind, view.Method.Kind) << indices[k];
        EXPECT_EQ(methods[k].Signature, view.Method.Signature) << indices[k];
        names.push_back(MethodName(methods[k]));
    }
    // The loop above would also pass if both queries erred in the same way; the names written out
    // rule that out.
    EXPECT_EQ(names, (std::vector<std::string>{"unbekannt", "SLZX", "unbekannt", "SLZX",
                                               "gespeichert", "ABÄ", "SLZX", "SLZX", "unbekannt"}));
    EXPECT_TRUE(reader.GetMethods({}).empty());
}

TEST(EntryView, LandingTakesThePrefixOff) {
    TTempDir dir;
    TSprBuilder builder;
    builder.AddPath("gfx\\menu\\start.ppm", "s");
    builder.AddPath("gfxfremd\\x", "x");
    builder.Write(dir.File("a.spr"));
    TSprReader reader;
    reader.OpenArchive(TDiskName(dir.File("a.spr")));
    // The prefix includes its backslash, so "gfxfremd\\x" does not match. An entry without the
    // prefix is not skipped but keeps its whole path.
    TSprReader::TLandings landings(reader, TArchivePath("gfx\\"));
    EXPECT_EQ(landings.Of(0).Relative.Utf8(), "menu/start.ppm");
    EXPECT_EQ(landings.Of(1).Relative.Utf8(), "gfxfremd/x");
}

namespace {

// Where an entry or a folder lands, worked out from its whole path: the rule
// that the landings, made folder by folder, have to keep.
std::string WholePathLanding(std::string Path, const std::string& Prefix, bool Folder) {
    // The cut is made on plain bytes, before the path is split into names. Without a match an
    // entry goes on with its whole path, while a folder lands nowhere.
    if (Path.starts_with(Prefix))
        Path.erase(0, Prefix.size());
    else if (Folder)
        return "-";
    // A folder's path is expected to end in a backslash: "a\\b\\c\\" less the prefix "a\\" is
    // "b\\c\\" and becomes "b\\c". If the prefix is the folder itself nothing is left, and
    // pop_back on an empty string would be undefined.
    if (Folder && !Path.empty())
        Path.pop_back();
    const std::optional<TDiskName> landing = EntryPathToDisk(TArchivePath(Path));
    return landing ? landing->Utf8() : "-";
}

// Writes a landing in the form of WholePathLanding so that the two compare as strings. The reason
// for a skip is lost; no folder or file in the test is named "-".
std::string Shown(const TSprLanding& Landing) {
    return Landing.Skip ? "-" : Landing.Relative.Utf8();
}

} // namespace

// Folder names that step up, vanish, split or end the path, each above and
// below the others, with prefixes that end between folders and inside a name;
// the entries are visited in order, backwards and in strides, so that kept
// folders are found, missed and let go.
TEST(EntryView, LandingsMadeFolderByFolderAreThoseOfTheWholePath) {
    // The name with a zero byte needs its length given, or it would end after the z.
    const std::vector<std::string> names = {
        "a", "..", ".", "", "b\\c", "x/..", std::string("z\0q", 3), "b..", "...", "\xE4", "d\\"};
    TSprBuilder builder;
    std::vector<std::uint32_t> level = {SprNoParent};
    // All 11 names are used at the top; below, 9 under each parent and the last two only under the
    // last parent. That makes 11, then 11 * 9 + 2 = 101, then 101 * 9 + 2 = 911 folders, 1023 in
    // all.
    for (int depth = 0; depth < 3; ++depth) {
        std::vector<std::uint32_t> next;
        for (const std::uint32_t parent : level)
            for (const std::string& name : names)
                if (depth == 0 || (name != "\xE4" && name != "d\\") || parent == level.back())
                    next.push_back(builder.AddDir(name, parent));
        // Three entries per folder: a plain one, one whose whole name steps up, and one that steps
        // up within its name. In folder a the last is "a\\g\\..\\..\\h", which leaves a again and
        // means h.
        for (const std::uint32_t dir : next) {
            builder.AddFile(dir, "f", ".txt", "f");
            builder.AddFile(dir, "..", "", "p");
            builder.AddFile(dir, "g\\..\\..\\h", "", "h");
        }
        level = next;
    }
    TTempDir dir;
    builder.Write(dir.File("a.spr"));
    TSprReader reader;
    reader.OpenArchive(TDiskName(dir.File("a.spr")));

    std::vector<int> order(reader.FileCount());
    std::iota(order.begin(), order.end(), 0);
    std::vector<int> backwards(order.rbegin(), order.rend());
    // With three entries to a folder, a step of 7 changes the folder every time. The seven starts
    // together still visit each entry once.
    std::vector<int> strides;
    for (int start = 0; start < 7; ++start)
        for (int i = start; i < reader.FileCount(); i += 7)
            strides.push_back(i);
    // A cut inside a name can change its meaning: "a\\b" taken off "a\\b..\\f.txt" leaves
    // "..\\f.txt", which climbs out. A folder can therefore not be judged before the prefix is
    // off.
    for (const std::string prefix : {"", "a\\", "a\\b", "..\\", "b..\\b\\", "a\\b\\c\\a"}) {
        SCOPED_TRACE("Präfix " + prefix);
        for (const std::vector<int>* visit : {&order, &backwards, &strides}) {
            // One object serves a whole visit, so folders kept from earlier entries influence
            // later ones; a new one for each order keeps the orders independent.
            TSprReader::TLandings landings(reader, TArchivePath(prefix));
            for (const int i : *visit) {
                ASSERT_EQ(Shown(landings.Of(i)),
                          WholePathLanding(reader.GetFilePath(i).Bytes(), prefix, false))
                    << "Eintrag " << reader.GetFilePath(i).Text();
                // The shown path ignores the prefix and stays the entry's full path.
                ASSERT_EQ(landings.Shown(i), reader.DisplayPath(i));
            }
        }
        // Folders are asked of a fresh object, so that no result rests on what the entries left
        // behind.
        TSprReader::TLandings landings(reader, TArchivePath(prefix));
        for (std::uint32_t d = 0; d < reader.DirCount(); ++d)
            ASSERT_EQ(Shown(landings.OfFolder(d)),
                      WholePathLanding(reader.GetDirPath(d).Bytes(), prefix, true))
                << "Ordner " << reader.GetDirPath(d).Text();
    }
}
