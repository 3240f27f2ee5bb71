// Damaged archives and entries, archives that are no files, and output that
// cannot be written, through the verbs: what is printed, the exit code and
// the bytes written. Nothing damaged passes as success.
#include "CliRun.h"
#include "SprBuilder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using TFiles = std::map<std::string, std::string>;
using P = TSprBuilder::TPiece;

struct TDamageCase {
    const char* Name;
    // The archive's bytes, written as a.spr into the folder the program runs in.
    std::function<std::string()> Archive;
    // Shell text after the program's name; {a} stands for the archive.
    std::string Args;
    // Not looked at when absent.
    std::optional<std::string> Out;
    std::string Err;
    int Exit;
    // All files below the folder afterwards, the archive left out.
    std::optional<TFiles> Files = std::nullopt;
    std::function<void(const fs::path&)> Prepare = nullptr;
};

void PrintTo(const TDamageCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

TSprBuilder Sample() {
    TSprBuilder b;
    b.SetOrder({P::Data, P::Pool, P::Dirs, P::Files});
    b.AddPath("daten\\liesmich.txt", std::string(3000, 'l'));
    b.AddPackedPath("daten\\bild\\start.ppm", std::string(5000, 'p'));
    b.AddPath("texte\\leer.txt", "");
    return b;
}

std::string Whole() {
    return Sample().Build();
}

std::string CutShort() {
    const std::string bytes = Sample().Build();
    return bytes.substr(0, bytes.size() - 100);
}

// The folder table last, its last record (texte) cut off.
std::string FolderTableShort() {
    TSprBuilder b = Sample();
    b.SetOrder({P::Data, P::Pool, P::Files, P::Dirs});
    const std::string bytes = b.Build();
    return bytes.substr(0, bytes.size() - sizeof(TSprDirRecord));
}

std::string Entry(const std::function<void(TSprBuilder&)>& Add) {
    TSprBuilder b;
    Add(b);
    return b.Build();
}

std::string ShortStream() {
    return Entry([](TSprBuilder& B) {
        B.AddPackedPath("d\\e", "hello world");
        B.File(0).UnpackedSize = 100000;
    });
}

std::string FolderIndexOutOfRange() {
    return Entry([](TSprBuilder& B) {
        B.AddPath("d\\e", "inhalt");
        B.File(0).DirIndex = 77;
    });
}

std::string UnknownMethod() {
    return Entry([](TSprBuilder& B) {
        B.AddPath("d\\e", "12345");
        B.File(0).Method = "LZMA";
    });
}

std::string StoredPastTheEnd() {
    return Entry([](TSprBuilder& B) {
        B.SetOrder({P::Pool, P::Dirs, P::Files, P::Data});
        B.AddPath("d\\e", "0123");
        B.File(0).Words[0x20] = 0x100000;
    });
}

// Several kinds at once, and whole entries between them.
std::string Mixed() {
    TSprBuilder b;
    const auto d = b.AddDir("d");
    b.AddFile(d, "ok", "", "fine");
    b.AddPackedFile(d, "kurz", "", "abcabcabcabc");
    b.File(1).UnpackedSize = 100;
    b.AddFileRecord({d, b.AddString("fremd"), b.AddString(""), 3, std::string("ABCD"), "", {}});
    b.AddFile(d, "lang", "", "0123");
    b.File(3).Words[0x20] = 0x10000;
    b.AddFileRecord({77, b.AddString("weg"), b.AddString(""), 0, {}, "", {}});
    return b.Build();
}

std::string GoesOn() {
    TSprBuilder b;
    b.AddPath("a\\gut.txt", "gut");
    b.AddPath("a\\..\\..\\boese.txt", "nein");
    b.AddPath("b\\gepackt.txt", "");
    // A packed stream of one literal run, written by hand.
    b.File(2).Method = "SLZX";
    b.File(2).Data = std::string("\x00", 1) + "abcdefgh";
    b.File(2).UnpackedSize = 8;
    return b.Build();
}

const std::string ListWarning = "kelvatar-cli: Warnung: Archiv {a} ist beschädigt: ";
const std::string NoArchive = "kelvatar-cli: Datei {a} ist kein Zarnovik-Archiv\n";
const std::string StdoutFailed = "kelvatar-cli: Schreiben auf die Standardausgabe fehlgeschlagen\n";

std::vector<TDamageCase> Cases() {
    const std::string cutWarning =
        ListWarning +
        "die Dateitabelle reicht über das Dateiende hinaus (100 von 156 Bytes fehlen)\n";
    const std::string folderWarning =
        ListWarning + "die Verzeichnistabelle reicht über das Dateiende hinaus (8 von 24 Bytes "
                      "fehlen)\n";
    return {
        // An archive cut short opens as far as it goes, with a warning.
        // The records the file lacks read as zeros, unscrambled to whatever
        // they become; the reader judges the entries they make.
        {"CutShortList", CutShort, "list {a}",
         "      3000  daten/liesmich.txt\n"
         "     fehlt  Eintrag 1\n"
         "     fehlt  Eintrag 2\n"
         "3 Dateien\n",
         cutWarning + "kelvatar-cli: Warnung: Eintrag 1: der Eintrag fehlt, die Dateitabelle "
                      "endet vor ihm\n"
                      "kelvatar-cli: Warnung: Eintrag 2: der Eintrag fehlt, die Dateitabelle endet "
                      "vor ihm\n",
         1},
        {"CutShortInfo", CutShort, "info {a}", std::nullopt, cutWarning, 1},
        // cat fails only for damage of the entry it prints; the archive's is told.
        {"CatOfAMissingRecord", CutShort, "cat --index 1 {a}", "",
         cutWarning +
             "kelvatar-cli: Fehler: Eintrag 1: der Eintrag fehlt, die Dateitabelle endet vor ihm\n",
         2},
        {"CatOfAWholeEntryWhenTheFolderTableIsShort", FolderTableShort, "cat --index 0 {a}",
         std::string(3000, 'l'), folderWarning, 0},
        {"CatOfAnEntryWhoseFolderIsCutOff", FolderTableShort, "cat {a} leer.txt", "",
         folderWarning + "kelvatar-cli: Warnung: leer.txt: Verzeichnis 2 fehlt, die "
                         "Verzeichnistabelle endet vor ihm\n",
         1},
        {"ListWarnsOfTheShortFolderTable", FolderTableShort, "list {a} daten", std::nullopt,
         folderWarning, 1},
        {"CutShortInfoJson", CutShort, "info --json {a}", std::nullopt, cutWarning, 1},

        // A packed stream that ends early: what was decoded, nothing made up.
        {"ShortStreamExtract", ShortStream, "extract -C ziel {a}", "",
         "kelvatar-cli: Warnung: d/e: gepackte Daten enden nach 11 von 100000 Bytes\n", 1,
         TFiles{{"ziel/d/e", "hello world"}}},
        {"ShortStreamCat", ShortStream, "cat --index 0 {a}", "hello world",
         "kelvatar-cli: Warnung: d/e: gepackte Daten enden nach 11 von 100000 Bytes\n", 1},
        {"ShortStreamTest", ShortStream, "test {a}",
         "beschädigt: 0 d/e: gepackte Daten enden nach 11 von 100000 Bytes\n"
         "1 Datei geprüft, 1 beschädigt\n",
         "", 1},

        // A folder index out of range: written into the folder itself, with the warning.
        {"FolderIndexExtract", FolderIndexOutOfRange, "extract -C ziel {a}", "",
         "kelvatar-cli: Warnung: e: Verzeichnis 77 gibt es nicht\n", 1,
         TFiles{{"ziel/e", "inhalt"}}},
        {"FolderIndexList", FolderIndexOutOfRange, "list {a}", "         6  e\n1 Datei\n",
         "kelvatar-cli: Warnung: e: Verzeichnis 77 gibt es nicht\n", 1},
        {"FolderIndexCat", FolderIndexOutOfRange, "cat {a} e", "inhalt",
         "kelvatar-cli: Warnung: e: Verzeichnis 77 gibt es nicht\n", 1},

        {"UnknownMethodCat", UnknownMethod, "cat {a} d/e", "",
         "kelvatar-cli: Warnung: d/e: Kompressionsverfahren unbekannt: LZMA\n", 1},
        {"UnknownMethodExtract", UnknownMethod, "extract -C ziel {a}", "",
         "kelvatar-cli: Warnung: d/e: Kompressionsverfahren unbekannt: LZMA\n", 1,
         TFiles{{"ziel/d/e", ""}}},

        // Stored data past the end: the bytes that are there, and the read error with its cause.
        {"StoredPastTheEndExtract", StoredPastTheEnd, "extract -C ziel {a}", "",
         "kelvatar-cli: Fehler: d/e: Stream-Lesefehler (Daten reichen über das Dateiende "
         "hinaus)\n",
         2, TFiles{{"ziel/d/e", "0123"}}},
        {"StoredPastTheEndCat", StoredPastTheEnd, "cat --index 0 {a}", "0123",
         "kelvatar-cli: Fehler: d/e: Stream-Lesefehler (Daten reichen über das Dateiende "
         "hinaus)\n",
         2},
        {"StoredPastTheEndList", StoredPastTheEnd, "list {a}", "   1048576  d/e\n1 Datei\n",
         "kelvatar-cli: Warnung: d/e: Daten reichen über das Dateiende hinaus\n", 1},

        {"MixedTest", Mixed, "test {a}",
         "beschädigt: 1 d/kurz: gepackte Daten enden nach 12 von 100 Bytes\n"
         "beschädigt: 2 d/fremd: Kompressionsverfahren unbekannt: ABCD\n"
         "beschädigt: 3 d/lang: Daten reichen über das Dateiende hinaus\n"
         "beschädigt: 4 weg: Verzeichnis 77 gibt es nicht\n"
         "5 Dateien geprüft, 4 beschädigt\n",
         "", 1},
        {"MixedTestQuietWhenChosenWhole", Mixed, "test {a} d/ok", "1 Datei geprüft, 0 beschädigt\n",
         "", 0},
        {"ExtractGoesOnAfterASkip", GoesOn, "extract -C ziel {a}", "",
         "kelvatar-cli: Warnung: a/../../boese.txt: übersprungen, der Pfad führt auf keine Datei "
         "im Zielordner\n",
         1, TFiles{{"ziel/a/gut.txt", "gut"}, {"ziel/b/gepackt.txt", "abcdefgh"}}},

        // What is no archive file.
        {"ReadErrorIsNoEndOfFile", nullptr, "list /proc/self/mem", "",
         "kelvatar-cli: Stream-Lesefehler\n", 2},
        {"FolderAsArchive", nullptr, "list .", "",
         "kelvatar-cli: Datei . kann nicht geöffnet werden: sie ist ein Ordner\n", 2},
        {"FifoAsArchive", nullptr, "list fifo", "",
         "kelvatar-cli: Datei fifo kann nicht geöffnet werden: sie ist keine gewöhnliche Datei\n",
         2, std::nullopt,
         [](const fs::path& F) { ASSERT_EQ(::mkfifo((F / "fifo").c_str(), 0600), 0); }},
        {"DeviceAsArchive", nullptr, "info /dev/null", "",
         "kelvatar-cli: Datei /dev/null kann nicht geöffnet werden: sie ist keine gewöhnliche "
         "Datei\n",
         2},
        {"MissingArchive", nullptr, "list fehlt.spr", "",
         "kelvatar-cli: Datei fehlt.spr kann nicht geöffnet werden\n", 2},
        // A file of another kind is refused by every verb.
        {"ForeignFileList", [] { return std::string("PK\3\4 kein Archiv"); }, "list --json {a}", "",
         NoArchive, 2},
        {"PictureInfo", [] { return std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR"); }, "info {a}", "",
         NoArchive, 2},
        {"EmptyFileTest", [] { return std::string(); }, "test {a}", "", NoArchive, 2},
        {"RandomBytesExtract", [] { return std::string("\x13\x37\xC0\xDE\xFF\x00\x42"); },
         "extract -C ziel {a}", "", NoArchive, 2},
        {"ShortFileCat", [] { return std::string("SPC"); }, "cat --index 0 {a}", "", NoArchive, 2},
        {"TextFileMount", [] { return std::string("Hallo Welt\n"); }, "mount {a} mnt", "",
         NoArchive, 2},
        {"PictureConvert", [] { return std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR"); },
         "convert {a} a.tar", "", NoArchive, 2, TFiles{}},

        // Output that the system does not take is an error, found at the latest
        // when it is flushed at the end.
        {"ListToAFullDisk", Whole, "list {a} >/dev/full", "", StdoutFailed, 2},
        {"ListJsonToAFullDisk", Whole, "list --json {a} >/dev/full", "", StdoutFailed, 2},
        {"InfoToAFullDisk", Whole, "info {a} >/dev/full", "", StdoutFailed, 2},
        {"TestToAFullDisk", Whole, "test {a} >/dev/full", "", StdoutFailed, 2},
        {"CatToAFullDisk", Whole, "cat --index 0 {a} >/dev/full", "", StdoutFailed, 2},
        {"HelpToAFullDisk", nullptr, "help >/dev/full", "", StdoutFailed, 2},
    };
}

class DamagedArchiveTest : public testing::TestWithParam<TDamageCase> {};

} // namespace

TEST_P(DamagedArchiveTest, IsReportedAndWrittenAsFarAsItGoes) {
    const TDamageCase& c = GetParam();
    TCli cli;
    const fs::path archive = cli.Folder() / "a.spr";
    if (c.Archive)
        WriteFileBytes(archive.string(), c.Archive());
    if (c.Prepare)
        c.Prepare(cli.Folder());
    const auto fill = [&](std::string Text, bool Quoted) {
        for (std::size_t at; (at = Text.find("{a}")) != std::string::npos;)
            Text.replace(at, 3, Quoted ? Quote(archive.string()) : archive.string());
        return Text;
    };
    const TCliRun run = cli.Run(fill(c.Args, true));
    if (c.Out) {
        EXPECT_EQ(run.Out, *c.Out);
    }
    EXPECT_EQ(run.Err, fill(c.Err, false));
    EXPECT_EQ(run.Exit, c.Exit);
    if (c.Files) {
        TFiles files = FilesBelow(cli.Folder());
        files.erase("a.spr");
        EXPECT_EQ(files, *c.Files);
    }
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedArchiveTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TDamageCase>& Info) {
                             return std::string(Info.param.Name);
                         });

// 2,000 nested folders all named by one 65,535-byte string: every path runs
// to 131 MB. What is printed stays in proportion to the entries, each path
// shortened, and nothing is written.
TEST(HostilePaths, DeepTreeIsListedShortenedAndNotExtracted) {
    TCli cli;
    const std::string archive = (cli.Folder() / "tief.spr").string();
    DeepNamedTree(2000, 100).Write(archive);

    for (const char* verb : {"list", "list -l", "test"}) {
        const TCliRun run = cli.Run(std::string(verb) + " " + Quote(archive));
        EXPECT_EQ(run.Exit, 1) << verb;
        EXPECT_LT(run.Out.size() + run.Err.size(), 100'000u) << verb;
        EXPECT_NE(run.Out.find("/f99.txt"), std::string::npos) << verb;
    }
    const TCliRun list = cli.Run("list " + Quote(archive));
    EXPECT_EQ(std::count(list.Out.begin(), list.Out.end(), '\n'), 101);
    EXPECT_EQ(std::count(list.Out.begin(), list.Out.end(), '/'), 100 * 6);
    EXPECT_NE(list.Err.find("/f0.txt: der Pfad ist zu lang (131072006 Bytes, höchstens 32767)"),
              std::string::npos);

    const TCliRun json = cli.Run("list --json " + Quote(archive));
    const nlohmann::json entries = nlohmann::json::parse(json.Out);
    ASSERT_EQ(entries.size(), 100u);
    EXPECT_EQ(entries[7]["damage"]["kind"], "path_too_long");
    EXPECT_TRUE(entries[7]["path"].get<std::string>().ends_with("\\f7.txt"));

    const TCliRun extract = cli.Run("extract -C ziel " + Quote(archive));
    EXPECT_EQ(extract.Exit, 1);
    EXPECT_EQ(std::count(extract.Err.begin(), extract.Err.end(), '\n'), 100);
    EXPECT_NE(extract.Err.find("/f42.txt: übersprungen, der Pfad ist zu lang"), std::string::npos);
    EXPECT_FALSE(fs::exists(cli.Folder() / "ziel"));
}

// Warnings that come faster than they could be written one by one are held
// and written together: every one of them arrives, whole and in order, also
// the last ones, held when the program ends.
TEST(ManyWarnings, EveryOneArrivesWholeAndInOrder) {
    TCli cli;
    const std::string archive = (cli.Folder() / "viele.spr").string();
    TSprBuilder builder;
    const std::uint32_t dir = builder.AddDir("d");
    constexpr int Count = 20000;
    for (int i = 0; i < Count; ++i) {
        std::string name = "f";
        name += std::to_string(i);
        builder.File(builder.AddFile(dir, name, "", "x")).Method = "QQQQ";
    }
    builder.Write(archive);

    const TCliRun run = cli.Run("list " + Quote(archive));
    EXPECT_EQ(run.Exit, 1);
    std::istringstream lines(run.Err);
    std::string line;
    int next = 0;
    while (std::getline(lines, line)) {
        std::string expected = "kelvatar-cli: Warnung: d/f";
        expected += std::to_string(next);
        expected += ": Kompressionsverfahren unbekannt: QQQQ";
        ASSERT_EQ(line, expected);
        ++next;
    }
    EXPECT_EQ(next, Count);
    // The lines too, in order, from slices worked out on several threads.
    std::istringstream out(run.Out);
    for (int i = 0; i < Count; ++i) {
        ASSERT_TRUE(std::getline(out, line));
        ASSERT_EQ(line, "         1  d/f" + std::to_string(i));
    }
    ASSERT_TRUE(std::getline(out, line));
    EXPECT_EQ(line, "20000 Dateien");
}

// On a terminal, where lines and messages share the screen, an entry's
// warning stands right before its line, as the entries come.
TEST(ManyWarnings, OnATerminalEachStandsBeforeItsEntrysLine) {
    TCli cli;
    const std::string archive = (cli.Folder() / "a.spr").string();
    TSprBuilder builder;
    const std::uint32_t dir = builder.AddDir("d");
    builder.AddFile(dir, "a", "", "x");
    builder.File(builder.AddFile(dir, "b", "", "x")).Method = "QQQQ";
    builder.AddFile(dir, "c", "", "x");
    builder.Write(archive);
    // script(1) gives the program a terminal for both streams.
    const std::string command =
        "script -qec " + Quote(Quote(KELVATAR_CLI) + " list " + Quote(archive)) + " /dev/null 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string shown;
    char buffer[4096];
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        shown.append(buffer, got);
    if (pclose(pipe) != 0 && shown.empty())
        GTEST_SKIP() << "script(1) gives no terminal here";
    EXPECT_EQ(shown, "         1  d/a\r\n"
                     "kelvatar-cli: Warnung: d/b: Kompressionsverfahren unbekannt: QQQQ\r\n"
                     "         1  d/b\r\n"
                     "         1  d/c\r\n"
                     "3 Dateien\r\n");
}
