// One judgement of damage: what the reader finds wrong with an archive as a
// whole and with each entry, and what extraction then writes and reports.
#include "SlzxEncoder.h"
#include "SprBuilder.h"
#include "SprReader.h"
#include "TempDir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// One row of the table that EntryDamageTest runs through: how to build an archive with a single
// entry, and what the static check, the full test and the extraction must each say about it.
struct TEntryCase {
    const char* Name;
    // Adds one entry "d\e" (or what the row makes of it) to the archive.
    std::function<void(TSprBuilder&)> Add;
    // Differs from Tested only in the two rows whose packed stream ends early: that shortfall
    // shows up when the stream is decoded, so the static check still says None there.
    TSprDamage Static;  // CheckEntry
    TSprDamage Tested;  // TestEntry
    // Compared word for word, and empty exactly in the rows where Tested is None; the test relies
    // on that pairing when it checks Damaged().
    std::string Reason; // TestEntry's reason
    // What ExtractAll does with it: the bytes below the folder, by path; a
    // skip reason; or an error.
    std::map<std::string, std::string> Written;
    // Left out, it means that extraction must not skip the entry. Rows that set Error have to
    // spell out std::nullopt here, because the initialisers go by position.
    std::optional<TSprSkipReason> Skip = {};
    // True when extraction must call OnError once. Such an entry counts neither as written nor as
    // damaged, even if a file is left behind.
    bool Error = false;
};

std::vector<TEntryCase> EntryCases() {
    // Packs Content in full and then overwrites only the size the record claims, so the stream
    // itself stays intact and just ends sooner than announced: 11 bytes against 100000 in the
    // first row that uses it.
    const auto packed = [](const std::string& Content, std::uint32_t Claimed) {
        // Captures by copy, because the returned function runs long after the temporary behind
        // Content is gone.
        return [=](TSprBuilder& B) {
            B.AddPackedPath("d\\e", Content);
            B.File(0).UnpackedSize = Claimed;
        };
    };
    return {
        {"Whole",
         [](TSprBuilder& B) { B.AddPackedPath("d\\e", "hello world"); },
         TSprDamage::None,
         TSprDamage::None,
         "",
         {{"d/e", "hello world"}}},
        // Written as far as it goes, nothing made up for the rest.
        {"PackedStreamEndsEarly",
         packed("hello world", 100000),
         TSprDamage::None,
         TSprDamage::StreamTooShort,
         "gepackte Daten enden nach 11 von 100000 Bytes",
         {{"d/e", "hello world"}}},
        {"EmptyStreamClaims256MiB",
         packed("", 256u << 20),
         TSprDamage::None,
         TSprDamage::StreamTooShort,
         "gepackte Daten enden nach 0 von 268435456 Bytes",
         {{"d/e", ""}}},
        {"UnknownMethod",
         [](TSprBuilder& B) {
             // The entry is stored and readable, but with an unknown method none of its five bytes
             // may come out: the file is created and stays empty.
             B.AddPath("d\\e", "12345");
             B.File(0).Method = "LZMA";
         },
         TSprDamage::UnknownMethod,
         TSprDamage::UnknownMethod,
         "Kompressionsverfahren unbekannt: LZMA",
         {{"d/e", ""}}},
        // Written into the folder itself, as its path has no folder part.
        {"FolderIndexOutOfRange",
         [](TSprBuilder& B) {
             B.AddPath("d\\e", "inhalt");
             B.File(0).DirIndex = 77;
         },
         TSprDamage::DirIndex,
         TSprDamage::DirIndex,
         "Verzeichnis 77 gibt es nicht",
         {{"e", "inhalt"}}},
        {"SuffixIndexOutOfRange",
         [](TSprBuilder& B) {
             // The suffix is the only part that cannot be found, so the entry still lands under
             // its folder and name, with its content complete.
             B.AddPath("d\\e", "inhalt");
             B.File(0).SuffixIndex = 1000;
         },
         TSprDamage::NameIndex,
         TSprDamage::NameIndex,
         "Name oder Endung verweist auf einen fehlenden Eintrag der Namenstabelle",
         {{"d/e", "inhalt"}}},
        // The file keeps what was there; the run reports the read error.
        {"StoredDataPastTheEnd",
         [](TSprBuilder& B) {
             // The data goes last so that the file ends right after the four stored bytes. With a
             // table behind them, a read that runs on would pick up table bytes and the file would
             // hold more than 0123.
             B.SetOrder({TSprBuilder::TPiece::Pool, TSprBuilder::TPiece::Dirs,
                         TSprBuilder::TPiece::Files, TSprBuilder::TPiece::Data});
             B.AddPath("d\\e", "0123");
             B.File(0).Words[0x20] = 0x100000;
         },
         TSprDamage::DataPastEnd,
         TSprDamage::DataPastEnd,
         "Daten reichen über das Dateiende hinaus",
         {{"d/e", "0123"}},
         std::nullopt,
         true},
        {"PackedDataPastTheEnd",
         [](TSprBuilder& B) {
             B.AddPackedPath("d\\e", "hello world");
             // Raises the word to 1048576, far more than the archive holds. Unlike the stored row
             // above, nothing of the content is expected on disk, only an empty file beside the
             // read error.
             B.File(0).Words[0x30] = 0x100000;
         },
         TSprDamage::DataPastEnd,
         TSprDamage::DataPastEnd,
         "gepackte Daten reichen über das Dateiende hinaus",
         {{"d/e", ""}},
         std::nullopt,
         true},
        {"ComponentOver255Bytes",
         [](TSprBuilder& B) { B.AddPath("d\\" + std::string(256, 'n'), "x"); },
         TSprDamage::PathTooLong,
         TSprDamage::PathTooLong,
         "ein Pfadteil ist länger als 255 Bytes",
         {},
         TSprSkipReason::PathTooLong},
        {"PathOver32767Bytes",
         [](TSprBuilder& B) {
             // Each part is 200 bytes, below the limit of 255, so that only the total length can
             // be at fault: 200 parts of 201 bytes with their backslash make 40200, and the final
             // "e" makes 40201.
             std::string path;
             for (int i = 0; i < 200; ++i)
                 path += std::string(200, char('a' + i % 26)) + "\\";
             B.AddPath(path + "e", "x");
         },
         TSprDamage::PathTooLong,
         TSprDamage::PathTooLong,
         "der Pfad ist zu lang (40201 Bytes, höchstens 32767)",
         {},
         TSprSkipReason::PathTooLong},
        // The limits themselves are fine.
        {"ComponentOf255Bytes",
         [](TSprBuilder& B) { B.AddPath("d\\" + std::string(255, 'n'), "x"); },
         TSprDamage::None,
         TSprDamage::None,
         "",
         {{"d/" + std::string(255, 'n'), "x"}}},
    };
}

// Builds the row's archive on disk and opens it anew for each test, so that one row cannot affect
// another.
class EntryDamageTest : public testing::TestWithParam<TEntryCase> {
  protected:
    void SetUp() override {
        TSprBuilder b;
        GetParam().Add(b);
        b.Write(Dir.File("a.spr"));
        Reader.OpenArchive(TDiskName(Dir.File("a.spr")));
        // The tests speak of entry 0 throughout. A fatal failure in SetUp keeps the test body from
        // running, so a row that adds no entry or several stops here.
        ASSERT_EQ(Reader.FileCount(), 1);
    }
    // Declared before Reader and therefore destroyed after it, so the reader goes before the
    // folder that its archive lies in.
    TTempDir Dir;
    TSprReader Reader;
};

} // namespace

// Runs the static check, the full test and a real extraction on the same entry and holds the three
// to one row, so that a change to one judgement that the others do not follow is noticed.
TEST_P(EntryDamageTest, JudgedAlikeByCheckTestAndExtraction) {
    const TEntryCase& c = GetParam();
    EXPECT_EQ(Reader.CheckEntry(0).Damage, c.Static);
    const TSprEntryCheck tested = Reader.TestEntry(0);
    EXPECT_EQ(tested.Damage, c.Tested);
    EXPECT_EQ(tested.Reason, c.Reason);
    EXPECT_EQ(tested.Damaged(), !c.Reason.empty());

    std::vector<TSprEntryCheck> damaged;
    std::vector<TSprSkipReason> skipped;
    int errors = 0;
    TSprExtractOptions options;
    options.Events.OnDamage = [&](int Index, const TSprEntryCheck& Damage) {
        EXPECT_EQ(Index, 0);
        damaged.push_back(Damage);
    };
    options.Events.OnSkip = [&](int, TSprSkipReason Reason) { skipped.push_back(Reason); };
    options.Events.OnError = [&](int, const std::exception&) { ++errors; };
    const TSprExtractSummary summary = Reader.ExtractAll(TDiskName(Dir.File("ziel")), options);

    // Compares the whole map of paths and contents, so a file too many, or one in the wrong
    // folder, fails as surely as a missing one.
    EXPECT_EQ(FilesBelow(Dir.Path() / "ziel"), c.Written);
    EXPECT_EQ(errors, c.Error ? 1 : 0);
    EXPECT_EQ(skipped.empty() ? std::nullopt : std::optional(skipped[0]), c.Skip);
    // A written entry is reported damaged exactly when the judgement says
    // so; one that ended in an error is reported as that.
    const bool writtenDamaged = !c.Written.empty() && tested.Damaged() && !c.Error;
    // Asserted rather than expected, because damaged[0] is read next and must exist.
    ASSERT_EQ(damaged.size(), writtenDamaged ? 1u : 0u);
    if (writtenDamaged) {
        EXPECT_EQ(damaged[0].Damage, c.Tested);
        EXPECT_EQ(damaged[0].Reason, c.Reason);
    }
    EXPECT_EQ(summary.Damaged, writtenDamaged ? 1 : 0);
    // The condition groups as (empty or error) ? 0 : 1. StoredDataPastTheEnd thus leaves a file on
    // disk and still counts 0, while UnknownMethod counts 1 for its empty file.
    EXPECT_EQ(summary.Written, c.Written.empty() || c.Error ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Entries, EntryDamageTest, testing::ValuesIn(EntryCases()),
                         [](const testing::TestParamInfo<TEntryCase>& Info) {
                             // The name becomes part of the test's name, so each row needs a
                             // unique one made of letters and digits.
                             return std::string(Info.param.Name);
                         });

namespace {

struct TArchiveCase {
    const char* Name;
    // A function, so that each archive is built when its test runs and can be cut or altered
    // freely after building.
    std::function<std::string()> Bytes;
    // The complete list of messages in the order reported: names, folders, files. Empty for a
    // whole archive.
    std::vector<std::string> Damage;
};

// The numbers in the expected messages depend on this content: three files make a file table of 3
// * 52 = 156 bytes, three folders a folder table of 24, and the names take 61. Adding or renaming
// an entry changes them.
TSprBuilder Sample() {
    TSprBuilder b;
    b.AddPath("daten\\liesmich.txt", std::string(3000, 'l'));
    b.AddPackedPath("daten\\bild\\start.ppm", std::string(5000, 'p'));
    b.AddPath("texte\\leer.txt", "");
    return b;
}

std::vector<TArchiveCase> ArchiveCases() {
    using P = TSprBuilder::TPiece;
    return {
        {"Whole", [] { return Sample().Build(); }, {}},
        // Tables behind the data, the file cut in the middle of the file table.
        {"CutShortInTheFileTable",
         [] {
             TSprBuilder b = Sample();
             b.SetOrder({P::Data, P::Pool, P::Dirs, P::Files});
             const std::string bytes = b.Build();
             // Of the 156 bytes of the file table 56 remain: the first record and four bytes of
             // the second.
             return bytes.substr(0, bytes.size() - 100);
         },
         {"die Dateitabelle reicht über das Dateiende hinaus (100 von 156 Bytes fehlen)"}},
        {"CutShortBeforeTheTables",
         [] {
             TSprBuilder b = Sample();
             b.SetOrder({P::Data, P::Pool, P::Dirs, P::Files});
             // The 64-byte header and the 3000 stored bytes of the first file alone reach past
             // this point, so the cut falls into the data and all three tables are gone
             // completely.
             return b.Build().substr(0, 3000);
         },
         // What follows from the missing tables is not told again.
         {"die Namenstabelle reicht über das Dateiende hinaus (61 von 61 Bytes fehlen)",
          "die Verzeichnistabelle reicht über das Dateiende hinaus (24 von 24 Bytes fehlen)",
          "die Dateitabelle reicht über das Dateiende hinaus (156 von 156 Bytes fehlen)"}},
        {"CutShortInTheHeader",
         [] { return Sample().Build().substr(0, 20); },
         {"der Kopf ist unvollständig (20 von 64 Bytes)"}},
        {"CountsLargerThanTheirTables",
         [] {
             // Only the counts grow, the tables keep their sizes. The 61 bytes of names have room
             // for 30 lengths of two bytes, hence 30 of 40; the other two tables still hold three
             // records each.
             TSprBuilder b = Sample();
             b.SetHeaderWord(0x24, 5);  // file count
             b.SetHeaderWord(0x34, 4);  // directory count
             b.SetHeaderWord(0x18, 40); // name count
             return b.Build();
         },
         {"die Namenstabelle fasst nur 30 der 40 Namenslängen",
          "die Verzeichnistabelle fasst nur 3 der 4 Verzeichnisse",
          "die Dateitabelle fasst nur 3 der 5 Dateien"}},
        {"NamesPastThePool",
         [] {
             TSprBuilder b = Sample();
             // The name count and the lengths stay as they were, so the strings still add up to
             // the old 61 bytes and run past the new end.
             b.SetHeaderWord(0x20, 50); // pool size, shorter than its strings
             return b.Build();
         },
         {"die Namen reichen über das Ende der Namenstabelle hinaus"}},
        {"BrokenFolderLinks",
         [] {
             // Folders are numbered from 0 in the order added: a is 0, c is 1, "lost" is 2 with a
             // parent that does not exist. Folder 3 is intact despite its name; the one without a
             // name is folder 4, whose name index 5000 leads nowhere.
             TSprBuilder b;
             const auto a = b.AddDir("a");
             const auto c = b.AddDir("c", a);
             b.AddDirRecord(b.AddString("lost"), 999);
             b.AddDirRecord(b.AddString("nameless"), c);
             b.AddDirRecord(5000, SprNoParent);
             b.AddFile(c, "f", "", "x");
             // Folder 5 names folder 6 as its parent before that one is added, and folder 6 points
             // back to 5. The two together count as one loop.
             b.AddDirRecord(b.AddString("p"), 6);
             b.AddDirRecord(b.AddString("q"), 5);
             return b.Build();
         },
         {"1 Verzeichnisse verweisen auf ein fehlendes Oberverzeichnis",
          "1 Verzeichnisketten führen im Kreis", "1 Verzeichnisnamen fehlen in der Namenstabelle"}},
    };
}

class ArchiveDamageTest : public testing::TestWithParam<TArchiveCase> {};

} // namespace

// Opening must succeed for every row, even with 20 bytes of header; damage is reported by
// ArchiveDamage, not thrown.
TEST_P(ArchiveDamageTest, OpensAndSaysWhatIsMissing) {
    TTempDir dir;
    WriteFileBytes(dir.File("a.spr"), GetParam().Bytes());
    TSprReader reader;
    reader.OpenArchive(TDiskName(dir.File("a.spr")));
    EXPECT_EQ(reader.ArchiveDamage(), GetParam().Damage);
    // What can be read stays reachable: every entry is judged, none crashes.
    for (int i = 0; i < reader.FileCount(); ++i)
        (void)reader.TestEntry(i);
}

INSTANTIATE_TEST_SUITE_P(Archives, ArchiveDamageTest, testing::ValuesIn(ArchiveCases()),
                         [](const testing::TestParamInfo<TArchiveCase>& Info) {
                             return std::string(Info.param.Name);
                         });

// Records that the archive does not hold are judged missing and never
// extracted; the ones before them are whole.
TEST(MissingRecords, PastTheCutAndPastTheTableSize) {
    using P = TSprBuilder::TPiece;
    TTempDir dir;
    TSprBuilder cut = Sample();
    cut.SetOrder({P::Data, P::Pool, P::Dirs, P::Files});
    const std::string bytes = cut.Build();
    // Leaves 96 of the file table's 156 bytes: one whole record and 44 bytes of the second, which
    // therefore counts as missing just like the third.
    WriteFileBytes(dir.File("cut.spr"), bytes.substr(0, bytes.size() - 60));
    TSprBuilder counted = Sample();
    counted.SetHeaderWord(0x24, 5); // two records more than the table holds
    counted.Write(dir.File("counted.spr"));

    // Each archive comes with the number of records it really holds; the entries from that index
    // on must be missing.
    for (const auto& [file, whole] : {std::pair{"cut.spr", 1}, std::pair{"counted.spr", 3}}) {
        TSprReader reader;
        reader.OpenArchive(TDiskName(dir.File(file)));
        std::vector<int> skipped;
        TSprExtractOptions options;
        options.Events.OnSkip = [&](int Index, TSprSkipReason Reason) {
            EXPECT_EQ(Reason, TSprSkipReason::RecordMissing);
            skipped.push_back(Index);
        };
        const TSprExtractSummary summary =
            reader.ExtractAll(TDiskName(dir.File(std::string("ziel-") + file)), options);
        std::vector<int> missing;
        for (int i = 0; i < reader.FileCount(); ++i) {
            const TSprEntryCheck check = reader.TestEntry(i);
            if (check.Damage == TSprDamage::RecordMissing) {
                missing.push_back(i);
                EXPECT_EQ(check.Reason, "der Eintrag fehlt, die Dateitabelle endet vor ihm");
            }
        }
        // With header counts of 3 and 5, two entries are missing in either archive.
        EXPECT_EQ(int(missing.size()), reader.FileCount() - whole) << file;
        // Equal as sequences: the extraction has to skip the very entries that TestEntry calls
        // missing, in index order.
        EXPECT_EQ(missing, skipped) << file;
        EXPECT_EQ(summary.Written, whole) << file;
    }
}

// 2,000 nested folders all named by one 65,535-byte string: every path runs
// to 131 MB. Nothing composes them; the shortened form stays small.
TEST(HostilePaths, DeepNamedTreeIsJudgedAndSkippedWithoutBuildingItsPaths) {
    TTempDir dir;
    DeepNamedTree(2000, 100).Write(dir.File("tief.spr"));
    // Possible because the folders share one string: 65535 bytes for it, 2000 folder records of 8
    // bytes and 100 file records of 52 come to 86735, plus the short file names.
    EXPECT_LT(fs::file_size(dir.Path() / "tief.spr"), 100'000u);
    TSprReader reader;
    reader.OpenArchive(TDiskName(dir.File("tief.spr")));
    for (int i = 0; i < reader.FileCount(); ++i) {
        ASSERT_TRUE(reader.PathTooLong(i));
        const std::string shown = reader.DisplayPath(i).Bytes();
        EXPECT_LT(shown.size(), 300u);
        // The shortened form keeps the file's own name at its end, so entries stay distinguishable
        // in a list.
        EXPECT_TRUE(shown.ends_with("\\f" + std::to_string(i) + ".txt")) << shown;
        // Byte 0x85 is the ellipsis in code page 1252 and marks where the path was shortened.
        EXPECT_NE(shown.find('\x85'), std::string::npos);
        EXPECT_EQ(reader.TestEntry(i).Damage, TSprDamage::PathTooLong);
    }
    std::vector<std::string> progress;
    int skipped = 0;
    TSprExtractOptions options;
    options.Events.OnProgress = [&](TSprReader*, int, const TArchivePath& Path) {
        progress.push_back(Path.Bytes());
        // Returning false lets the run go on: all 100 entries still have to reach OnSkip.
        return false;
    };
    options.Events.OnSkip = [&](int, TSprSkipReason Reason) {
        EXPECT_EQ(Reason, TSprSkipReason::PathTooLong);
        ++skipped;
    };
    const TSprExtractSummary summary = reader.ExtractAll(TDiskName(dir.File("ziel")), options);
    EXPECT_EQ(skipped, 100);
    EXPECT_EQ(summary.Written, 0);
    // Progress gets the shortened path as well, so reporting an entry does not compose its full
    // path either.
    EXPECT_EQ(progress[0], reader.DisplayPath(0).Bytes());
    // With nothing to write, not even the destination folder is created.
    EXPECT_FALSE(fs::exists(dir.Path() / "ziel"));
}

// The archive shrinks while a packed entry is read: the read error, not a
// stream that ends early.
TEST(DamageWhileReading, AnArchiveThatShrinksIsAReadError) {
    TTempDir dir;
    TSprBuilder b;
    // The data goes last, so that halving the file cuts into the packed stream and leaves the
    // tables alone.
    b.SetOrder({TSprBuilder::TPiece::Pool, TSprBuilder::TPiece::Dirs, TSprBuilder::TPiece::Files,
                TSprBuilder::TPiece::Data});
    std::string content;
    // The factor scatters the numbers without repeating one, which keeps the packed stream long.
    // Some 68,000 rounds are needed, so the product stays near 540 million and within int.
    for (int i = 0; content.size() < 400'000; ++i)
        content += std::to_string(i * 7919 % 100003) + " ";
    b.AddPackedPath("d\\e", content);
    b.Write(dir.File("a.spr"));
    TSprReader reader;
    reader.OpenArchive(TDiskName(dir.File("a.spr")));
    // Has to follow OpenArchive: the reader has by then accepted the full size, and the loss shows
    // only while the entry is read. Cut beforehand, the archive would be a case of known damage
    // instead.
    fs::resize_file(dir.Path() / "a.spr", fs::file_size(dir.Path() / "a.spr") / 2);
    // The sink discards its pieces, since only the kind of failure matters: a result with a low
    // byte count would pass the loss off as a stream that ended early.
    EXPECT_THROW(reader.ReadEntry(0, [](const std::uint8_t*, std::size_t) {}), EReadError);
}
