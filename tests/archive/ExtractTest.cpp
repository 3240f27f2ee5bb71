/*
 * Builds small archives, unpacks them into a temporary folder and compares the files, summaries,
 * events and errors that result. The fixture's Open writes the builder's bytes to disk and opens
 * them with Reader, so a test has to make its changes to the builder, damaged sizes included,
 * before that call. Single entries go through ExtractFile or ReadEntry, which return the damage
 * they find, while whole runs go through ExtractAll or ExtractEntries and report through the
 * events in their options. The tests of path mapping and path text need no archive and use the
 * path type directly.
 */
#include "EntryPath.h"
#include "SprBuilder.h"
#include "SprReader.h"
#include "TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <numeric>

namespace fs = std::filesystem;

namespace {

// Repeats numbered lines with a period of 97, which pack well without being all alike. The final
// resize gives exactly Size bytes and may cut a line or even a two-byte Ä in half, so the result
// is to be compared as bytes.
std::string Pattern(std::size_t Size) {
    std::string text;
    for (std::size_t i = 0; text.size() < Size; ++i)
        text += "Zeile " + std::to_string(i % 97) + ": Äpfel und Birnen\n";
    text.resize(Size);
    return text;
}

class ExtractTest : public ::testing::Test {
  protected:
    // The notice handler is set in Options only, so Notices fills just in runs that are handed
    // Options. The archive lies beside the folder out and does not turn up among the extracted
    // files.
    void Open(const TSprBuilder& Builder) {
        const std::string file = Dir.File("archiv.spr");
        Builder.Write(file);
        Reader.OpenArchive(TDiskName(file));
        Options.Events.OnNotice = [this](int, const std::string& Message) {
            Notices.push_back(Message);
        };
    }
    // Only names the path. The tests that write single entries there create the folder out
    // themselves first.
    std::string Out(const std::string& Name) const { return Dir.File("out/" + Name); }

    // Declared before Reader and therefore destroyed after it, so the folder object outlives the
    // reader that has a file open in it.
    TTempDir Dir;
    TSprReader Reader;
    // The events of the runs below, the notices always collected.
    TSprExtractOptions Options;
    std::vector<std::string> Notices;
};

} // namespace

TEST_F(ExtractTest, WritesStoredAndPackedEntriesExactly) {
    const std::string text = Pattern(200'000);
    TSprBuilder b;
    const auto d = b.AddDir("d");
    b.AddFile(d, "empty", "", "");
    b.AddFile(d, "stored", ".txt", text);
    b.AddPackedFile(d, "packed", ".txt", text);
    b.AddPackedFile(d, "packed-empty", "", "");
    b.AddFile(d, "tail", "", "abc"); // followed by the tables: only its 3 bytes count
    Open(b);
    // The stored copy alone takes 200000 bytes. A total below 400000 shows that the packed entry
    // is really packed and the test does not compare two stored copies.
    ASSERT_LT(b.Build().size(), 2 * text.size()) << "the packed copy should be smaller";

    // In the order in which the entries were added, as the loop uses the same number for the
    // entry, its file and its expected content.
    const std::string expected[] = {"", text, text, "", "abc"};
    fs::create_directory(Dir.Path() / "out");
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(Reader.ExtractFile(i, TDiskName(Out(std::to_string(i)))).Damaged()) << i;
        EXPECT_EQ(ReadFileBytes(Out(std::to_string(i))), expected[i]) << i;
    }
}

// Packed entries large enough to go to worker threads come out whole, as
// many as there are workers and more, between small ones; a test of them
// unpacks the same bytes.
TEST_F(ExtractTest, LargePackedEntriesDecodedByWorkersComeOutWhole) {
    TSprBuilder b;
    const auto d = b.AddDir("d");
    std::map<std::string, std::string> expected;
    std::uint32_t state = 7;
    for (int i = 0; i < 5; ++i) {
        // Bytes that hardly pack, so that the packed data is large too.
        std::string text(300'000 + std::size_t(i) * 1000, '\0');
        for (char& c : text) {
            // A linear congruential generator with a fixed start, so each run of the test sees the
            // same bytes; the unsigned product wraps at 32 bits. The top byte is taken because the
            // low bits of such a generator repeat after a short period. The state runs on from
            // entry to entry, which makes their contents differ.
            state = state * 1664525 + 1013904223;
            c = char(state >> 24);
        }
        const std::string name = "gross" + std::to_string(i);
        b.AddPackedFile(d, name, "", text);
        b.AddFile(d, "klein" + std::to_string(i), "", "k");
        expected["d/" + name] = text;
        expected["d/klein" + std::to_string(i)] = "k";
    }
    Open(b);
    for (const unsigned workers : {1u, 2u, 3u}) {
        // Each number of workers gets a folder of its own, so files left by an earlier run cannot
        // pass for the output of this one.
        const fs::path out = Dir.Path() / ("out" + std::to_string(workers));
        Options.Workers = workers;
        const TSprExtractSummary summary = Reader.ExtractAll(TDiskName(out.string()), Options);
        // Five large and five small entries. Their bytes add up to 5 * 300000 + 10000 + 5 =
        // 1510005, and neither figure may depend on the number of workers.
        EXPECT_EQ(summary.Written, 10) << workers;
        std::uint64_t bytes = 0;
        for (const auto& [path, content] : expected) {
            EXPECT_EQ(ReadFileBytes((out / path).string()), content) << workers << " " << path;
            bytes += content.size();
        }
        EXPECT_EQ(summary.Bytes, bytes) << workers;

        TSprTestOptions test;
        test.Workers = workers;
        // Testing takes a list of entries, so all ten are named here to make its count and bytes
        // comparable with those of the extraction.
        std::vector<int> all(10);
        std::iota(all.begin(), all.end(), 0);
        const TSprTestSummary tested = Reader.TestEntries(all, test);
        EXPECT_EQ(tested.Tested, 10) << workers;
        EXPECT_EQ(tested.Bytes, bytes) << workers;
    }
}

TEST_F(ExtractTest, UnknownMethodsLeaveAnEmptyFileAndTellWhy) {
    // Signatures with a zero byte are built with their length, or the literal would end early. The
    // shown text stops at the first zero: "SL\0X" gives "SL", and a leading zero gives nothing.
    // "slzx" is in the list because case counts in a signature.
    const struct {
        std::string Signature, Shown;
    } cases[] = {
        {"ABCD", "ABCD"},    {std::string("SL\0X", 4), "SL"},
        {"slzx", "slzx"},    {std::string("\0LZX", 4), ""},
        {"SLZ\xC4", "SLZÄ"},
    };
    TSprBuilder b;
    const auto d = b.AddDir("d");
    for (const auto& c : cases)
        b.AddFileRecord({d, b.AddString("x"), b.AddString(""), 5, c.Signature, "12345", {}});
    Open(b);
    fs::create_directory(Dir.Path() / "out");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Old content is put there before each call, so that an empty file afterwards proves it
        // was replaced and not just left alone.
        WriteFileBytes(Out("x"), "old content");
        const TSprEntryCheck damage = Reader.ExtractFile(int(i), TDiskName(Out("x")));
        EXPECT_EQ(ReadFileBytes(Out("x")), "");
        EXPECT_EQ(damage.Damage, TSprDamage::UnknownMethod);
        EXPECT_EQ(damage.Reason, "Kompressionsverfahren unbekannt: " + cases[i].Shown);
    }
    // A run writes them empty as well, and tells each once.
    Reader.ExtractAll(TDiskName(Dir.File("ziel")), Options);
    EXPECT_EQ(ReadFileBytes(Dir.File("ziel/d/x")), "");
    // All five records share the path d/x, yet each must give its own notice, in the order of the
    // entries.
    ASSERT_EQ(Notices.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Notices[i], "Kompressionsverfahren unbekannt: " + cases[i].Shown);
}

TEST_F(ExtractTest, DataPastTheArchiveEnd) {
    TSprBuilder b;
    const auto d = b.AddDir("d");
    b.AddFile(d, "stored", "", "0123456789");
    b.AddPackedFile(d, "packed", "", Pattern(5000));
    // With the data placed last, an entry that is too long runs into the end of the file and not
    // into the tables.
    b.SetOrder({TSprBuilder::TPiece::Pool, TSprBuilder::TPiece::Dirs, TSprBuilder::TPiece::Files,
                TSprBuilder::TPiece::Data});
    // Sizes that reach far past the end of the file.
    b.File(0).Words[0x20] = 0x7FFFFFFF;
    b.File(1).Words[0x30] = 0x7FFFFFF0;
    Open(b);

    fs::create_directory(Dir.Path() / "out");
    // A stored entry is copied until the file ends and only then fails, so the ten real bytes are
    // on disk although the call throws. What follows them in the output is the data of the second
    // entry.
    EXPECT_THROW(Reader.ExtractFile(0, TDiskName(Out("stored"))), EReadError);
    EXPECT_EQ(ReadFileBytes(Out("stored")).substr(0, 10), "0123456789");
    // What was there is kept: the rest of the file from the entry's data on.
    const std::string bytes = b.Build();
    // find takes the first match, so the ten digits must not occur earlier in the archive, for
    // instance in a name.
    EXPECT_EQ(ReadFileBytes(Out("stored")), bytes.substr(bytes.find("0123456789")));
    // The packed entry fails in another way: the error says what is wrong with its size, and its
    // file stays empty instead of holding a part.
    try {
        Reader.ExtractFile(1, TDiskName(Out("packed")));
        FAIL();
    } catch (const EArchiveError& error) {
        EXPECT_NE(std::string(error.what()).find("reichen über das Dateiende hinaus"),
                  std::string::npos);
    }
    EXPECT_EQ(ReadFileBytes(Out("packed")), "");
}

TEST_F(ExtractTest, PackedStreamThatEndsEarlyYieldsWhatItHolds) {
    TSprBuilder b;
    const auto d = b.AddDir("d");
    b.AddPackedFile(d, "p", "", "abcabcabc");
    // The packed stream still holds 9 bytes, but the record now promises 20. ReadEntry and
    // ExtractFile must both hand over the 9 and not throw.
    b.File(0).UnpackedSize = 20;
    Open(b);
    std::string content;
    const TSprEntryResult result =
        Reader.ReadEntry(0, [&](const std::uint8_t* Data, std::size_t Count) {
            // Appended, because the data may arrive in more than one call.
            content.append((const char*)Data, Count);
        });
    EXPECT_EQ(result.Produced, 9u);
    EXPECT_EQ(content, "abcabcabc");

    fs::create_directory(Dir.Path() / "out");
    EXPECT_EQ(Reader.ExtractFile(0, TDiskName(Out("p"))).Damage, TSprDamage::StreamTooShort);
    EXPECT_EQ(ReadFileBytes(Out("p")), "abcabcabc");
}

// A reader of the first bytes only (a preview) unpacks no further than it
// needs, and still learns that a stream ended before them.
TEST_F(ExtractTest, ReadEntryStopsAtItsLimit) {
    const std::string text = Pattern(300'000);
    TSprBuilder b;
    const auto d = b.AddDir("d");
    b.AddFile(d, "stored", "", text);
    b.AddPackedFile(d, "packed", "", text);
    b.AddPackedFile(d, "short", "", "hello world");
    // The stream holds the 11 bytes of "hello world" while the record claims 100000, so whether
    // the damage is noticed depends on the limit asked for.
    b.File(2).UnpackedSize = 100'000;
    Open(b);
    // A limit above the entry's size is no damage: 400000 asked of 300000 gives 300000. For the
    // short stream a limit of 5 is met before the end is reached and reports nothing, whereas 50
    // runs into the end after 11 bytes and reports it.
    const struct {
        int Entry;
        std::uint32_t Limit;
        std::uint32_t Produced;
        TSprDamage Damage;
    } cases[] = {
        {0, 100'000, 100'000, TSprDamage::None},
        {0, 0, 0, TSprDamage::None},
        {1, 100'000, 100'000, TSprDamage::None},
        {1, 400'000, 300'000, TSprDamage::None},
        {2, 5, 5, TSprDamage::None},
        {2, 50, 11, TSprDamage::StreamTooShort},
    };
    for (const auto& c : cases) {
        std::string content;
        const TSprEntryResult result = Reader.ReadEntry(
            c.Entry,
            [&](const std::uint8_t* Data, std::size_t Count) {
                content.append(reinterpret_cast<const char*>(Data), Count);
            },
            c.Limit);
        EXPECT_EQ(result.Produced, c.Produced) << c.Entry << " " << c.Limit;
        EXPECT_EQ(content,
                  (c.Entry == 2 ? std::string("hello world") : text).substr(0, c.Produced));
        EXPECT_EQ(result.Damage.Damage, c.Damage) << c.Entry << " " << c.Limit;
    }
    // Without a limit the size in the record is what has to be reached, hence the 100000 in the
    // reason.
    EXPECT_EQ(Reader.ReadEntry(2, [](const std::uint8_t*, std::size_t) {}).Damage.Reason,
              "gepackte Daten enden nach 11 von 100000 Bytes");
}

TEST_F(ExtractTest, SelectionBelowAFolderWithItsPrefixTaken) {
    TSprBuilder b;
    b.AddPath("gfx\\menu\\start.ppm", "start");
    b.AddPath("gfx\\logo.ppm", "logo");
    b.AddPath("sound\\tuer.wav", "knarr");
    b.AddPath("gfxfremd\\x", "nicht unter gfx");
    Open(b);
    WriteFileBytes(Dir.File("alt"), "");
    TSprExtractOptions options;
    // Taken off only where a path begins with it, separator included: gfx\logo.ppm lands at
    // logo.ppm, but gfxfremd\x keeps its folder.
    options.StripPrefix = TArchivePath("gfx\\");
    const TSprExtractSummary summary =
        Reader.ExtractEntries({0, 1, 3}, TDiskName(Dir.File("ziel")), options);
    EXPECT_EQ(FilesBelow(Dir.Path() / "ziel"),
              (std::map<std::string, std::string>{{"menu/start.ppm", "start"},
                                                  {"logo.ppm", "logo"},
                                                  {"gfxfremd/x", "nicht unter gfx"}}));
    // The numbers speak of the selection, not of the archive: entry 2 was not asked for and is in
    // neither Total nor Written.
    EXPECT_EQ(summary.Total, 3);
    EXPECT_EQ(summary.Written, 3);
    EXPECT_EQ(summary.Bytes, 5u + 4u + 15u);

    // Kept: the existing files stay, the missing one is written.
    fs::remove(Dir.Path() / "ziel/logo.ppm");
    // Content unlike that of the archive, so that overwriting the file would be seen.
    WriteFileBytes(Dir.File("ziel/menu/start.ppm"), "meins");
    options.Existing = TSprExisting::Keep;
    std::vector<TSprSkipReason> skipped;
    options.Events.OnSkip = [&](int, TSprSkipReason Reason) { skipped.push_back(Reason); };
    const TSprExtractSummary kept =
        Reader.ExtractEntries({0, 1}, TDiskName(Dir.File("ziel")), options);
    EXPECT_EQ(ReadFileBytes(Dir.File("ziel/menu/start.ppm")), "meins");
    EXPECT_EQ(ReadFileBytes(Dir.File("ziel/logo.ppm")), "logo");
    // A file that is kept counts as skipped and is reported with its own reason; only logo.ppm
    // counts as written.
    EXPECT_EQ(skipped, std::vector<TSprSkipReason>{TSprSkipReason::Kept});
    EXPECT_EQ(kept.Skipped, 1);
    EXPECT_EQ(kept.Written, 1);
}

// Both separators split, empty and "." parts drop out, and ".." takes away the part before it. If
// there is none left to take, the path is refused, so a\..\..\evil fails at its second "..". A
// path ending in a separator, "." or ".." is refused too, since it names no file.
TEST(EntryPathToDisk, MapsSafelyOrRefuses) {
    const struct {
        std::string Entry;
        std::optional<std::string> Disk;
    } cases[] = {
        {"data\\sound\\door01", "data/sound/door01"},
        {"a/b\\c", "a/b/c"},
        {"\\lead\\\\double\\.\\x", "lead/double/x"},
        {"a\\..\\b", "b"},
        {"a\\b\\..\\..\\c", "c"},
        {"c:\\x", "c:/x"},
        {"\xC4rger\\\x80.txt", "Ärger/€.txt"},
        {"name", "name"},
        {"..\\evil", std::nullopt},
        {"a\\..\\..\\evil", std::nullopt},
        {"/..//../evil", std::nullopt},
        {"..", std::nullopt},
        {"a\\", std::nullopt},
        {"a\\.", std::nullopt},
        {"a\\..", std::nullopt},
        {"\\", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto disk = EntryPathToDisk(TArchivePath(c.Entry));
        ASSERT_EQ(disk.has_value(), c.Disk.has_value()) << c.Entry;
        if (disk) {
            EXPECT_EQ(disk->Utf8(), *c.Disk) << c.Entry;
            // Leading separators are dropped, so a result can be appended to the destination; an
            // absolute path would replace it there.
            EXPECT_TRUE(disk->Path().is_relative());
        }
    }
}

// Text is for showing only: unlike EntryPathToDisk it keeps "..", and a trailing separator becomes
// a slash. The bytes are read as Windows-1252, so 80 gives €, while 81, which has no character
// there, becomes U+0081.
TEST(ArchivePathText, DecodesAndSeparatesWithSlashes) {
    EXPECT_EQ(TArchivePath("data\\sound\\door01").Text(), "data/sound/door01");
    EXPECT_EQ(TArchivePath("\xC4rger\\..\\\x80/x\\").Text(), "Ärger/../€/x/");
    EXPECT_EQ(TArchivePath("\x1B\x81").Text(), "\x1B\u0081");
}

TEST(ArchivePathParts, SplitAtEveryBackslash) {
    // The folder part keeps its last separator, so folder part and name part joined give the path
    // again. Doubled and leading separators yield empty components, four in all here.
    const TArchivePath path("\\a\\\\b.txt");
    EXPECT_EQ(path.NamePart().Bytes(), "b.txt");
    EXPECT_EQ(path.FolderPart().Bytes(), "\\a\\\\");
    EXPECT_EQ(path.Components(), (std::vector<std::string_view>{"", "a", "", "b.txt"}));
    EXPECT_EQ(TArchivePath("name").FolderPart().Bytes(), "");
    EXPECT_EQ(TArchivePath("dir\\").NamePart().Bytes(), "");

    // Folders appended one below the other begin the paths of their entries.
    TArchivePath folder;
    // Each step adds the name and one separator: "a\", then "a\\" after the empty name, then
    // "a\\b\c\". The empty name must leave its separator, or the folder would no longer begin the
    // paths below it.
    for (const char* name : {"a", "", "b\\c"})
        folder.AppendFolder(TArchivePath(name));
    EXPECT_EQ(folder.Bytes(), "a\\\\b\\c\\");
    EXPECT_TRUE(TArchivePath("a\\\\b\\c\\d.txt").StartsWith(folder));
}

TEST_F(ExtractTest, ExtractAllRecreatesTheTreeBelowTheFolder) {
    TSprBuilder b;
    b.AddPath("data\\sound\\door01", "knarr");
    b.AddPath("data\\readme.txt", "lies mich");
    b.AddPath("data\\..\\..\\evil", "nope");
    // The letters b and e after an escape are hex digits and would be swallowed by it, so they are
    // written as escapes too.
    b.AddPath("\xDC\x62\x65r\\gr\xF6\xDF\x65", "umlaut");
    b.AddPath("data\\readme.txt", "the later one wins");
    // The folder number 12345 is not in the table. The entry is not lost for that but lands
    // directly in the destination as top.bin.
    b.AddFileRecord({12345, b.AddString("top"), b.AddString(".bin"), 1, {}, "T", {}});
    Open(b);
    std::vector<std::string> seen, skipped;
    Reader.OnProgress = [&](TSprReader* Sender, int Index, const TArchivePath& Path) {
        EXPECT_EQ(Sender, &Reader);
        // Two runs of six entries feed the same list, hence the remainder. It holds only if
        // progress is also called for the entry that is skipped afterwards.
        EXPECT_EQ(Index, int(seen.size() % 6));
        seen.push_back(Path.Bytes());
        return false;
    };
    Options.Events.OnProgress = Reader.OnProgress;
    Options.Events.OnSkip = [&](int Index, TSprSkipReason Reason) {
        EXPECT_EQ(Reason, TSprSkipReason::NoFileInFolder);
        skipped.push_back(Reader.GetFilePath(Index).Bytes());
    };

    // The same folder without and with a closing slash. The second run meets the files of the
    // first and has to replace them with the same result.
    for (const std::string& dest : {Dir.File("neu/tief/ziel"), Dir.File("neu/tief/ziel") + "/"}) {
        Reader.ExtractAll(TDiskName(dest), Options);
        EXPECT_EQ(FilesBelow(Dir.Path() / "neu/tief/ziel"),
                  (std::map<std::string, std::string>{{"data/sound/door01", "knarr"},
                                                      {"data/readme.txt", "the later one wins"},
                                                      {"Über/größe", "umlaut"},
                                                      {"top.bin", "T"}}));
        EXPECT_FALSE(fs::exists(Dir.Path() / "evil"));
        EXPECT_FALSE(fs::exists(Dir.Path() / "neu/evil"));
    }
    EXPECT_EQ(seen.size(), 12u);
    EXPECT_EQ(seen[2], "data\\..\\..\\evil");
    EXPECT_EQ(skipped, (std::vector<std::string>{"data\\..\\..\\evil", "data\\..\\..\\evil"}));
}

TEST_F(ExtractTest, ProgressAnswerStopsBeforeTheEntry) {
    TSprBuilder b;
    for (int i = 0; i < 5; ++i)
        b.AddPath("dir" + std::to_string(i) + "\\f", std::to_string(i));
    Open(b);
    for (int stopAt = 0; stopAt <= 5; ++stopAt) {
        TTempDir out;
        int calls = 0;
        Reader.OnProgress = [&](TSprReader*, int, const TArchivePath&) {
            // Answers true at the call numbered stopAt, counted from 0. With 2 there are three
            // calls and two files; with 5 the answer is never true, so all five entries are
            // written and calls ends at 5.
            return calls++ == stopAt;
        };
        Reader.ExtractAll(TDiskName(out.File("ziel")));
        EXPECT_EQ(calls, std::min(stopAt + 1, 5));
        EXPECT_EQ(FilesBelow(out.Path() / "ziel").size(), std::size_t(stopAt));
        // Nothing, not even a folder, for the entry at which the run stopped.
        EXPECT_EQ(fs::exists(out.Path() / "ziel"), stopAt > 0);
        if (stopAt < 5) {
            EXPECT_FALSE(fs::exists(out.Path() / "ziel" / ("dir" + std::to_string(stopAt))));
        }
    }
}

TEST_F(ExtractTest, EmptyArchiveCreatesNothing) {
    Open(TSprBuilder(SprSignatureR));
    bool called = false;
    // The assignment sets the flag and would also stop the run, but with no entries the handler
    // must not be called at all.
    Reader.OnProgress = [&](TSprReader*, int, const TArchivePath&) { return called = true; };
    Reader.ExtractAll(TDiskName(Dir.File("ziel")));
    EXPECT_FALSE(called);
    EXPECT_FALSE(fs::exists(Dir.Path() / "ziel"));
}

TEST_F(ExtractTest, AnErrorEndsTheRunUnlessReported) {
    TSprBuilder b;
    b.AddPath("a\\one", "1");
    b.AddPath("a\\two", "2"); // a folder of that name blocks it
    b.AddPath("a\\three", "3");
    Open(b);
    // The folder stands where a file has to go, so creating the file fails in the middle of the
    // run.
    fs::create_directories(Dir.Path() / "ziel/a/two");
    try {
        // No options and so no error handler: the exception leaves ExtractAll, a\one is already
        // written and a\three never gets its turn.
        Reader.ExtractAll(TDiskName(Dir.File("ziel")));
        FAIL();
    } catch (const EFCreateError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Datei " + Dir.File("ziel/a/two") + " kann nicht erstellt werden");
    }
    EXPECT_EQ(FilesBelow(Dir.Path() / "ziel"),
              (std::map<std::string, std::string>{{"a/one", "1"}}));

    std::vector<std::string> failed;
    Options.Events.OnError = [&](int Index, const std::exception&) {
        failed.push_back(Reader.GetFilePath(Index).Bytes());
    };
    // With the handler set, the same failure is passed to it and the run goes on, so a\three
    // appears now.
    Reader.ExtractAll(TDiskName(Dir.File("ziel")), Options);
    EXPECT_EQ(failed, std::vector<std::string>{"a\\two"});
    EXPECT_EQ(FilesBelow(Dir.Path() / "ziel"),
              (std::map<std::string, std::string>{{"a/one", "1"}, {"a/three", "3"}}));
}
