/*
 * Checks the archive reader from outside: a builder describes an archive, the fixture writes it
 * into a temporary folder, the reader opens it by path, and the test compares paths, sizes,
 * strings and damage reports. Broken archives come from overridden header words, raw records or
 * bytes cut off the built file. Each test has its own folder and reader, so state carries over
 * just between the opens within one test, and several tests reopen to see that old contents go.
 * Entry and directory numbers follow the order of the Add calls, and the expectations rest on that
 * order.
 */
#include "SprReader.h"

#include "SprBuilder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

// Walks the entries in index order, so comparing the result with a list checks count and order
// too. Bytes() gives names as the archive stores them, which lets a test expect a byte such as
// 0x80 unchanged.
std::vector<std::string> Paths(const TSprReader& Reader) {
    std::vector<std::string> paths;
    for (int i = 0; i < Reader.FileCount(); ++i)
        paths.push_back(Reader.GetFilePath(i).Bytes());
    return paths;
}

// data\sound\door01, data\sound\music.ogg, data\readme.txt, gfx\logo
TSprBuilder SampleArchive(TSprSignature Variant, std::uint8_t Key = 0x5A) {
    // The order of the calls fixes numbers used elsewhere: "data" is directory 0 and string 0,
    // entry 1 holds 3000 bytes and entry 2 is empty. Anything added in front would shift them.
    TSprBuilder b(Variant, Key);
    const auto data = b.AddDir("data");
    const auto sound = b.AddDir("sound", data);
    const auto gfx = b.AddDir("gfx");
    b.AddFile(sound, "door", "01", "knarr");
    b.AddFile(sound, "music", ".ogg", std::string(3000, 'm'));
    b.AddFile(data, "readme", ".txt", "");
    b.AddFile(gfx, "logo", "", "\x89PNG");
    return b;
}

const std::vector<std::string> SamplePaths = {"data\\sound\\door01", "data\\sound\\music.ogg",
                                              "data\\readme.txt", "gfx\\logo"};

class SprReaderTest : public ::testing::Test {
  protected:
    // Calls with the same Name write to the same path, so a test that needs two archives side by
    // side passes a second name.
    std::string Write(const TSprBuilder& Builder, const std::string& Name = "a.spr") {
        const std::string file = Dir.File(Name);
        Builder.Write(file);
        return file;
    }
    std::string WriteBytes(const std::string& Bytes, const std::string& Name = "x.spr") {
        const std::string file = Dir.File(Name);
        WriteFileBytes(file, Bytes);
        return file;
    }
    // Declared before Reader and therefore destroyed after it: the reader is gone by the time the
    // folder's destructor runs.
    TTempDir Dir;
    TSprReader Reader;
};

} // namespace

TEST_F(SprReaderTest, ReadsBothVariantsWithTablesAnywhere) {
    using P = TSprBuilder::TPiece;
    // The tables have to be found through the offsets in the header; no order of the pieces may be
    // taken for granted.
    const std::array<P, 4> orders[] = {{P::Data, P::Pool, P::Dirs, P::Files},
                                       {P::Files, P::Dirs, P::Pool, P::Data},
                                       {P::Pool, P::Files, P::Data, P::Dirs}};
    for (const TSprSignature variant : {SprSignatureD, SprSignatureR}) {
        for (const auto& order : orders) {
            // The lowest and the highest key byte allowed and one between; 0 is refused, see
            // RefusesAKeyByteOfZero. With two variants and three orders this makes 18 archives,
            // all opened on the same Reader without closing it in between.
            for (const std::uint8_t key : {1, 0x5A, 0xFF}) {
                TSprBuilder b = SampleArchive(variant, key);
                b.SetOrder(order);
                b.SetGap(13);
                Reader.OpenArchive(TDiskName(Write(b)));
                EXPECT_EQ(Paths(Reader), SamplePaths);
                EXPECT_EQ(Reader.GetFileSize(1), 3000u);
                EXPECT_EQ(Reader.GetFileSize(2), 0u);
                EXPECT_EQ(Reader.HeaderValues().KeyConst,
                          variant == SprSignatureD ? SprKeyConstD : SprKeyConstR);
            }
        }
    }
}

TEST_F(SprReaderTest, KeyPaddingBytesDoNotMatter) {
    TSprBuilder b = SampleArchive(SprSignatureR);
    b.SetKeyPadding(0xABCDEF);
    Reader.OpenArchive(TDiskName(Write(b)));
    EXPECT_EQ(Paths(Reader), SamplePaths);
    // The field is a 32-bit word with the key in its low byte: 0xABCDEF shifted up by 8 bits, plus
    // the default key 0x5A. Only that low byte may take part in unscrambling, but the whole word
    // is reported.
    EXPECT_EQ(Reader.HeaderValues().KeyByte, 0xABCDEF5Au);
}

TEST_F(SprReaderTest, UnrecognisedOrShortFilesAreNoArchives) {
    const std::string sample = SampleArchive(SprSignatureD).Build();
    std::string lower = sample;
    // Only the four signature bytes change, the rest is still a good archive, so this case fails
    // on upper and lower case alone.
    lower.replace(0, 4, "spcd");
    for (const std::string& bytes :
         {std::string(), std::string("S"), std::string("SPC"), lower,
          std::string("\x89PNG\r\n\x1A\n"), std::string("PK\3\4 not an archive")}) {
        // A good archive is open before each attempt; otherwise the zero file count below would
        // hold even if a failed open left the old tables in place.
        Reader.OpenArchive(TDiskName(Write(SampleArchive(SprSignatureD), "full.spr")));
        ASSERT_EQ(Reader.FileCount(), 4);
        const std::string file = WriteBytes(bytes);
        try {
            Reader.OpenArchive(TDiskName(file));
            ADD_FAILURE() << bytes;
        } catch (const ENotAnArchive& error) {
            EXPECT_EQ(std::string(error.what()), "Datei " + file + " ist kein Zarnovik-Archiv");
        }
        EXPECT_FALSE(Reader.IsOpen());
        EXPECT_EQ(Reader.FileCount(), 0) << bytes;
    }
}

TEST_F(SprReaderTest, OpenCloseLifecycle) {
    EXPECT_EQ(Reader.FileCount(), 0);
    // Closing must be harmless on a reader that never opened anything, and when repeated.
    Reader.CloseArchive();
    Reader.CloseArchive();

    Reader.OpenArchive(TDiskName(Write(SampleArchive(SprSignatureD))));
    TSprBuilder second(SprSignatureR);
    second.AddFile(second.AddDir("only"), "one", "", "1");
    // Opens over an archive that is still open, hence the second file name. Only the new archive's
    // single path may remain.
    Reader.OpenArchive(TDiskName(Write(second, "b.spr")));
    EXPECT_EQ(Paths(Reader), std::vector<std::string>{"only\\one"});
    Reader.CloseArchive();
    Reader.CloseArchive();
    EXPECT_FALSE(Reader.IsOpen());
    EXPECT_EQ(Reader.FileCount(), 0);

    // A missing file: the open error names the path, the earlier archive is closed.
    Reader.OpenArchive(TDiskName(Write(SampleArchive(SprSignatureD))));
    const std::string missing = Dir.File("gibt es nicht.spr");
    try {
        Reader.OpenArchive(TDiskName(missing));
        FAIL();
    } catch (const EFOpenError& error) {
        EXPECT_EQ(std::string(error.what()), "Datei " + missing + " kann nicht geöffnet werden");
    }
    EXPECT_FALSE(Reader.IsOpen());
    EXPECT_EQ(Reader.FileCount(), 0);
    // The name of the file that failed to open stays readable, although the reader counts as
    // closed.
    EXPECT_EQ(Reader.FileName().Utf8(), missing);
    Reader.CloseArchive();
}

TEST_F(SprReaderTest, PathComposition) {
    TSprBuilder b;
    const auto shared = b.AddString("x");
    const auto top = b.AddDir("A");
    const auto nameless = b.AddDir("");
    // A path is each directory name followed by a backslash, then name and suffix with nothing
    // between. So this directory under the nameless one gives "\x\", and a file with "x" as both
    // name and suffix gives "\x\xx".
    const auto child = b.AddDirRecord(shared, nameless); // shares its name with files
    b.AddFile(top, "B", "C", "");
    b.AddFile(nameless, "", "", "");
    b.AddFileRecord({child, shared, shared, 0, {}, "", {}});
    b.AddFile(top, "back\\slash", "", "");
    b.AddFile(top, "\x80\xE4\xFF", "\x81", "");
    Reader.OpenArchive(TDiskName(Write(b)));

    EXPECT_EQ(Paths(Reader), (std::vector<std::string>{"A\\BC", "\\", "\\x\\xx", "A\\back\\slash",
                                                       "A\\\x80\xE4\xFF\x81"}));
    EXPECT_EQ(Reader.GetDirPath(top).Bytes(), "A\\");
    EXPECT_EQ(Reader.GetDirPath(nameless).Bytes(), "\\");
    EXPECT_EQ(Reader.GetPoolString(shared).Bytes(), "x");
}

TEST_F(SprReaderTest, LastPoolStringEndsAtThePoolEnd) {
    TSprBuilder b;
    b.AddString("first");
    b.AddString("");
    // The strings lie end to end, found by adding up the lengths before them: 5 for "first", 0 for
    // the empty one, so this one covers bytes 5 to 17 of the text, right up to the end of the
    // pool.
    const auto last = b.AddString("the last one");
    Reader.OpenArchive(TDiskName(Write(b)));
    EXPECT_EQ(Reader.GetPoolString(last).Bytes(), "the last one");
    EXPECT_EQ(Reader.GetPoolString(1).Bytes(), "");
}

TEST_F(SprReaderTest, DeepDirectoriesListInLinearTime) {
    TSprBuilder b;
    std::uint32_t dir = SprNoParent;
    std::string expected;
    // Each directory becomes the parent of the next, from d0 at the root down to d199, which makes
    // a path of 894 bytes with the leaf. Composing it must not depend on a fixed depth or path
    // length.
    for (int depth = 0; depth < 200; ++depth) {
        std::string name(1, 'd');
        name += std::to_string(depth);
        dir = b.AddDir(name, dir);
        expected += name + "\\";
    }
    b.AddFile(dir, "leaf", "", "");
    Reader.OpenArchive(TDiskName(Write(b)));
    EXPECT_EQ(Reader.GetFilePath(0).Bytes(), expected + "leaf");
}

TEST_F(SprReaderTest, ShortTablesStayZeroFilled) {
    // A file table size one record short: the last record stays all zero,
    // so it lies in directory 0 with string 0 as name and suffix.
    TSprBuilder b = SampleArchive(SprSignatureD);
    // The count in the header still says 4 while the size covers 156 of the 208 bytes. The count
    // decides how many entries there are, the size how much is read.
    b.SetHeaderWord(SprLayoutD.FileTableSize, 3 * sizeof(TSprFileRecord));
    Reader.OpenArchive(TDiskName(Write(b)));
    ASSERT_EQ(Reader.FileCount(), 4);
    EXPECT_EQ(Reader.GetFilePath(2).Bytes(), SamplePaths[2]);
    EXPECT_EQ(Reader.GetFilePath(3).Bytes(), "data\\datadata");
    EXPECT_EQ(Reader.GetFileSize(3), 0u);

    // A file that ends inside the file table: no error, every record there.
    const std::string bytes = SampleArchive(SprSignatureD).Build();
    // The file table comes last in the builder's default order, and 30 bytes are less than one
    // record of 52, so only the last record is incomplete.
    Reader.OpenArchive(TDiskName(WriteBytes(bytes.substr(0, bytes.size() - 30))));
    EXPECT_EQ(Reader.FileCount(), 4);
    EXPECT_EQ(Reader.GetFilePath(0).Bytes(), SamplePaths[0]);
    // Entry 3 may have any path here; the call just has to return.
    for (int i = 0; i < 4; ++i)
        Reader.GetFilePath(i).Bytes();
}

// A file table of several MiB is read in pieces and unscrambled on a thread
// of its own: the same records as a small one, also when the file ends
// inside it.
TEST_F(SprReaderTest, LargeFileTableReadInPieces) {
    constexpr int Count = 100'000; // 5.2 MB of records
    TSprBuilder b;
    b.SetOrder({TSprBuilder::TPiece::Pool, TSprBuilder::TPiece::Dirs, TSprBuilder::TPiece::Files,
                TSprBuilder::TPiece::Data});
    // Even entries lie in "eins", odd ones in "zwei". A record that slips by one place therefore
    // shows up in its directory as well as in its name and size.
    const std::uint32_t dirs[] = {b.AddDir("eins"), b.AddDir("zwei")};
    const std::uint32_t suffix = b.AddString(".dat");
    for (int i = 0; i < Count; ++i)
        b.AddFileRecord(
            {dirs[i % 2], b.AddString(std::to_string(i)), suffix, std::uint32_t(i), {}, "", {}});
    // The entries have no data, so the file ends where the file table ends. The cut further down
    // relies on this: 100 records of 52 bytes are the 5200 missing bytes of the message.
    const std::string bytes = b.Build();
    Reader.OpenArchive(TDiskName(WriteBytes(bytes)));
    ASSERT_EQ(Reader.FileCount(), Count);
    for (const int i : {0, 1, 20'000, 50'001, Count - 1}) {
        EXPECT_EQ(Reader.GetFilePath(i).Bytes(),
                  (i % 2 ? "zwei\\" : "eins\\") + std::to_string(i) + ".dat");
        EXPECT_EQ(Reader.GetFileSize(i), std::uint32_t(i));
    }
    EXPECT_TRUE(Reader.ArchiveDamage().empty());

    // Cut 100 records before the table's end: the records before are whole.
    Reader.OpenArchive(
        TDiskName(WriteBytes(bytes.substr(0, bytes.size() - 100 * sizeof(TSprFileRecord)))));
    ASSERT_EQ(Reader.FileCount(), Count);
    // Entries 0 to 99899 survive the cut, so Count - 101 is the last whole one, and it is odd.
    EXPECT_EQ(Reader.GetFilePath(Count - 101).Bytes(),
              "zwei\\" + std::to_string(Count - 101) + ".dat");
    EXPECT_EQ(Reader.ArchiveDamage(),
              std::vector<std::string>{"die Dateitabelle reicht über das Dateiende hinaus (5200 "
                                       "von 5200000 Bytes fehlen)"});
}

// Damaged and hostile archives: read with a defined result, never outside
// the tables and never without end, with no more memory than the file holds.
TEST_F(SprReaderTest, TablesClaimingMoreThanTheFileOpenWithWhatItHolds) {
    const std::string file = Write(SampleArchive(SprSignatureD));
    // The length of the unchanged sample. Overriding header words leaves it as it is, so it serves
    // as the size of a table that claims the whole file.
    const auto size = std::uint32_t(std::filesystem::file_size(file));
    const struct {
        const char* Name;
        std::size_t Field;
        // Several values overflow 32-bit arithmetic: 0x40000000 directories of 8 bytes make 2^33,
        // which wraps to 0 and would pass a check done in 32 bits.
        std::uint32_t Value;
        // Entries, or 0 for as many as the file could hold.
        int Entries;
        // Text that must occur in the damage report. Empty means no report at all: a directory or
        // file table size that is too large does no harm as long as the counted records are there.
        std::string Damage;
    } cases[] = {
        {"PoolSize", SprLayoutD.PoolSize, 0x7FFFFFFF, 4,
         "die Namenstabelle reicht über das Dateiende"},
        {"NameCount", SprLayoutD.NameCount, 0xFFFFFFFF, 4, "die Namenstabelle fasst nur"},
        {"DirTableSize", SprLayoutD.DirTableSize, 0x80000000, 4, ""},
        {"DirCount", SprLayoutD.DirCount, 0x40000000, 4, "die Verzeichnistabelle fasst nur 3 der"},
        {"FileTableSize", SprLayoutD.FileTableSize, 0xFFFFFFFF, 4, ""},
        {"FileCount", SprLayoutD.FileCount, 0x10000000, 0, "die Dateitabelle fasst nur 4 der"},
        {"FileTableAtTheStart", SprLayoutD.FileTableOffset, 0, 4,
         "die Namenstabelle überschneidet sich"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSprBuilder b = SampleArchive(SprSignatureD);
        b.SetHeaderWord(c.Field, c.Value);
        // This row needs more than one word changed: all three tables start at 0 and run to the
        // end of the file, so they overlap completely.
        if (c.Field == SprLayoutD.FileTableOffset) // the whole file claimed, all three tables
            for (const std::size_t field :
                 {SprLayoutD.PoolSize, SprLayoutD.DirTableSize, SprLayoutD.FileTableSize,
                  SprLayoutD.PoolOffset, SprLayoutD.DirTableOffset})
                b.SetHeaderWord(field,
                                field == SprLayoutD.PoolOffset || field == SprLayoutD.DirTableOffset
                                    ? 0
                                    : size);
        Reader.OpenArchive(TDiskName(Write(b)));
        // A count of 0x10000000 is held down to the number of 52-byte records that fit into the
        // file, so memory use follows the file's size and not the header.
        EXPECT_EQ(Reader.FileCount(), c.Entries > 0 ? c.Entries : int(size / 52));
        std::string damage;
        for (const std::string& found : Reader.ArchiveDamage())
            damage += found + "\n";
        if (c.Damage.empty())
            EXPECT_EQ(damage, "");
        else
            EXPECT_NE(damage.find(c.Damage), std::string::npos) << damage;
        for (int i = 0; i < Reader.FileCount(); ++i)
            Reader.CheckEntry(i);
    }
}

TEST_F(SprReaderTest, RefusesAKeyByteOfZero) {
    TSprBuilder b = SampleArchive(SprSignatureD);
    // The field as a whole is not 0, only its low byte is, so the check has to look at the key
    // byte alone. The signature is valid, and the error speaks of a damaged archive.
    b.SetHeaderWord(SprLayoutD.KeyByte, 0x12345600);
    const std::string file = Write(b);
    try {
        Reader.OpenArchive(TDiskName(file));
        ADD_FAILURE();
    } catch (const EArchiveError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Archiv " + file + " ist beschädigt: der Schlüssel ist 0");
    }
    EXPECT_FALSE(Reader.IsOpen());
    EXPECT_EQ(Reader.FileCount(), 0);
}

TEST_F(SprReaderTest, OffsetsBeyondTheFileReadAsZeros) {
    // The largest signed 32-bit value, the first one that turns negative when signed, and one
    // where adding the 24 bytes of the table wraps around to 8.
    for (const std::uint32_t offset : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFF0u}) {
        TSprBuilder b = SampleArchive(SprSignatureR);
        b.SetHeaderWord(SprLayoutR.DirTableOffset, offset);
        Reader.OpenArchive(TDiskName(Write(b)));
        // The file table is intact, so all entries remain. A zeroed directory record names string
        // 0 and parent 0, which makes directory 0 its own parent; composing the paths must still
        // come to an end.
        ASSERT_EQ(Reader.FileCount(), 4);
        for (int i = 0; i < 4; ++i)
            Reader.GetFilePath(i).Bytes();
    }
}

TEST_F(SprReaderTest, IndicesOutOfRangeGiveEmptyParts) {
    TSprBuilder b;
    const auto top = b.AddDir("top");
    const auto orphan = b.AddDirRecord(b.AddString("orphan"), 999); // parent past the table
    const auto badName = b.AddDirRecord(77777, top);                // name past the pool
    b.AddFileRecord({top, 5000, 6000, 0, {}, "", {}});
    b.AddFileRecord({orphan, b.AddString("f"), 0xFFFFFFFF, 0, {}, "", {}});
    b.AddFileRecord({badName, b.AddString("g"), 0x80000000, 0, {}, "", {}});
    b.AddFileRecord({0x1EFFFFFF, b.AddString("h"), 0xFFFFFFFE, 0, {}, "", {}});
    b.AddFileRecord({12345, b.AddString("i"), 1, 0, {}, "", {}});
    Reader.OpenArchive(TDiskName(Write(b)));
    // A missing string counts as empty, a missing parent as none. "top\\g" has two backslashes
    // because the nameless directory still adds its own, and "iorphan" ends in string 1, which
    // does exist.
    EXPECT_EQ(Paths(Reader),
              (std::vector<std::string>{"top\\", "orphan\\f", "top\\\\g", "h", "iorphan"}));
    EXPECT_EQ(Reader.GetPoolString(0xFFFFFFFF).Bytes(), "");
    EXPECT_EQ(Reader.GetDirPath(0x80000000).Bytes(), "");
}

TEST_F(SprReaderTest, ParentLoopsAreCut) {
    // 0 -> 1 -> 2 -> 0 is a loop; 3 -> 1 leads into it; 4 is its own parent.
    TSprBuilder b;
    // Added as raw records because a parent may have a higher number than its child: directory 0
    // names directory 1 before that one exists.
    for (const auto& [name, parent] : std::vector<std::pair<std::string, std::uint32_t>>{
             {"a", 1}, {"b", 2}, {"c", 0}, {"d", 1}, {"e", 4}})
        b.AddDirRecord(b.AddString(name), parent);
    for (std::uint32_t d = 0; d < 5; ++d)
        b.AddFileRecord({d, b.AddString("f"), b.AddString(""), 0, {}, "", {}});
    Reader.OpenArchive(TDiskName(Write(b)));
    // The walk from directory 0 stops before it would meet 0 again.
    EXPECT_EQ(Reader.GetFilePath(0).Bytes(), "c\\b\\a\\f");
    // The link from 2 back to 0 counts as cut for the other paths too: directory 1 gives "c\b" and
    // not "a\c\b", and directory 3, which leads into the loop, builds on that same path.
    EXPECT_EQ(Reader.GetFilePath(1).Bytes(), "c\\b\\f");
    EXPECT_EQ(Reader.GetFilePath(2).Bytes(), "c\\f");
    EXPECT_EQ(Reader.GetFilePath(3).Bytes(), "c\\b\\d\\f");
    EXPECT_EQ(Reader.GetFilePath(4).Bytes(), "e\\f");
}

TEST_F(SprReaderTest, StringsAreCutAtThePoolEnd) {
    TSprBuilder b;
    const auto dir = b.AddDir("dir");
    b.AddFile(dir, "name", "longsuffix", "");
    // Pool: 5 lengths (10 bytes) + "dir" "name" "longsuffix" + 2 content-free
    // strings of the builder; cut it in the middle of "longsuffix".
    b.SetHeaderWord(SprLayoutD.PoolSize, 3 * 2 + 3 + 4 + 4);
    Reader.OpenArchive(TDiskName(Write(b)));
    EXPECT_EQ(Reader.GetFilePath(0).Bytes(), "dir\\namelong");

    // A name count whose length array runs past the pool: missing lengths count as 0.
    TSprBuilder c;
    c.AddFile(c.AddDir("d"), "n", "", "");
    // 40 lengths would take 80 bytes, far more than this pool has. The loop below goes on to index
    // 44, so it also asks for strings past the claimed count.
    c.SetHeaderWord(SprLayoutD.NameCount, 40);
    Reader.OpenArchive(TDiskName(Write(c)));
    for (std::uint32_t i = 0; i < 45; ++i)
        Reader.GetPoolString(i).Bytes();
    Reader.GetFilePath(0).Bytes();
}
