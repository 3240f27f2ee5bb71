// kelvatar-cli's command lines as a table: what each prints on stdout and
// stderr, its exit code and what it writes, against archives of the builder.
#include "CliRun.h"
#include "SprBuilder.h"
#include "Version.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using TFiles = std::map<std::string, std::string>;

// Expected output: the whole text, or only how it begins.
struct TText {
    // Both constructors convert implicitly, so a table row can give plain text for Out or Err. The
    // const char* form is needed because a literal would otherwise take two user-defined
    // conversions, which the language does not chain. An empty text is an exact match too: that
    // stream must stay empty.
    TText(const char* Exact) : Text(Exact) {}
    TText(std::string Exact) : Text(std::move(Exact)) {}
    std::string Text;
    bool Prefix = false;
};
// Marks the text as a beginning only, so ExpectText ignores what follows it. The help rows use it
// to check which help page appears without fixing its full wording.
TText Begins(std::string Start) {
    TText text(std::move(Start));
    text.Prefix = true;
    return text;
}

// An aggregate filled by position, so the order of the fields is part of the table's format.
// Prepare and Files have defaults and may be left off; a row that needs Files but no preparation
// writes nullptr in between.
struct TCommandCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits, as GoogleTest requires.
    const char* Name;
    // Shell text after the program's name; {name} stands for the archive
    // name.spr of the suite. The same stands for its path in Out and Err.
    std::string Args;
    TText Out, Err;
    // In this table 0 is success, 1 a run that met damaged or unusable entries, and 2 a usage
    // error or something asked for that is not in the archive.
    int Exit;
    // Prepares the folder the program runs in.
    std::function<void(const fs::path&)> Prepare = nullptr;
    // All files below that folder afterwards, when given.
    std::optional<TFiles> Files = std::nullopt;
};

// The packed size of this text, 69 bytes, appears in DemoLong, the JSON list and, through the
// table offsets, the info rows. Changing the text means working those numbers out again.
const std::string Sound(600, 'l');

// Every byte value, in an order that packs poorly.
std::string Binary() {
    std::string bytes;
    // 70000 bytes are more than the 65536 that TCli::Run reads at a time, so the output has to be
    // joined from several reads. The values start 0, 31, 62; at i = 9 they wrap, 279 % 251 = 28.
    // Zero bytes and line ends are among them, so cat must pass its data on untouched.
    for (int i = 0; i < 70000; ++i)
        bytes += char(i * 31 % 251);
    return bytes;
}

// Bytes that pack poorly: their packed stream goes to a worker thread.
std::string Noise(std::size_t Size, unsigned Seed) {
    std::string bytes(Size, '\0');
    for (char& c : bytes) {
        // Unsigned arithmetic wraps modulo 2^32 by definition, so a seed gives the same bytes on
        // every run. LargeFiles relies on this to rebuild what Archives packed.
        Seed = Seed * 1103515245u + 12345u;
        // Takes bits 16 to 23, since the low bits of such a generator repeat after short periods.
        // Seed 1 becomes 0x41C67EA6 in the first step, so the first byte is 0xC6.
        c = char(Seed >> 16);
    }
    return bytes;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TCommandCase. Without it a failing case would be described by a dump of the struct's bytes.
void PrintTo(const TCommandCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// Builds the archives anew on each call, always with the same content. The keys are the names that
// {name} refers to, and the suite's setup and Fill both form the file name from them. The
// references taken below stay valid while more archives are added, because a std::map does not
// move its elements.
std::map<std::string, TSprBuilder> Archives() {
    std::map<std::string, TSprBuilder> archives;
    // The order of adding gives the entry numbers that the cat --index and JSON rows use: a.txt is
    // 0, the sound 1 and the empty file 2. The ü is stored as the single byte 0xFC, while the
    // expected output has it in UTF-8.
    TSprBuilder& demo = archives["demo"];
    demo.AddPath("data\\a.txt", "alpha");
    demo.AddPackedPath("data\\sound\\t\xFCr.wav", Sound);
    demo.AddPath("texte\\leer.txt", "");
    TSprBuilder& binary = archives["binaer"];
    binary.AddPath("b\\gespeichert", Binary());
    binary.AddPackedPath("b\\gepackt", Binary());
    // Two entries under one path: cat by path has to refuse and name both numbers, 0 and 1,
    // instead of picking one.
    TSprBuilder& twice = archives["doppelt"];
    twice.AddPath("a\\b", "eins");
    twice.AddPath("a\\b", "zwei");
    // Large packed entries, and one whose stream ends early, between small ones.
    TSprBuilder& large = archives["gross"];
    // Packed and stored entries alternate, so g/n0 is entry 0, k/s0 entry 1, and so on up to k/s3
    // as entry 7. The short entry added after the loop is therefore the 8 in LargeTest.
    for (int i = 0; i < 4; ++i) {
        large.AddPackedPath("g\\n" + std::to_string(i), Noise(100000, unsigned(i)));
        large.AddPath("k\\s" + std::to_string(i), "klein");
    }
    // The stream really holds 100000 bytes; only the size in the record is raised afterwards.
    // Unpacking thus ends early, with both numbers in the message.
    large.File(large.AddPackedPath("g\\kurz", Noise(100000, 9))).UnpackedSize = 150000;
    // Shares that printf rounds to the even whole number, and one wider than
    // its column.
    TSprBuilder& shares = archives["anteile"];
    const auto r = shares.AddDir("r");
    // Pairs of unpacked and packed size. 1, 3 and 5 of 200 are 0.5, 1.5 and 2.5 percent, which
    // print as 0, 2 and 2. The last pair gives 429496729500%, and its packed size takes the
    // column's sum to 4294967304, past 32 bits.
    const std::uint32_t sizes[][2] = {{200, 1}, {200, 3}, {200, 5}, {1, 0xFFFFFFFF}};
    for (const auto& [size, packed] : sizes) {
        const std::uint32_t name = shares.AddString(std::to_string(packed));
        // The record is made with no data, and the packed size is then written straight into its
        // field, so no 4 GB of data are needed. The method ABCD is unknown to the program, which
        // is why this listing also expects a warning for each entry and exit code 1.
        shares.File(shares.AddFileRecord({r, name, shares.AddString(""), size, "ABCD", "", {}}))
            .Words[0x30] = packed;
    }
    // Names that would clear the screen, forge a line, or are C1 controls.
    TSprBuilder& controls = archives["steuer"];
    controls.AddPath("ctl\\a\x1B[2Jb", "1");
    controls.AddPath("ctl\\zeile\r\n1  data/forged", "2");
    controls.AddPath("ctl\\c1\x81\x9D", "3");
    // The only entry here whose path climbs out of the target folder. Extraction skips it with a
    // warning and exit code 1; the other three cause no message.
    controls.AddPath("ctl\\..\\..\\weg\x07", "4");
    return archives;
}

// How each verb is called, as printed after a usage error.
std::string Hint(const std::string& Synopsis, const std::string& Verb) {
    // With an empty Verb the second line names the general help, for errors made before a valid
    // command is known.
    return "Aufruf: kelvatar-cli " + Synopsis + "\nMehr dazu: kelvatar-cli help" +
           (Verb.empty() ? "" : " " + Verb) + "\n";
}
const std::string ProgramHint = Hint("BEFEHL [OPTIONEN] ARCHIV [MUSTER...]", "");
const std::string ListHint = Hint("list [-l | --json] [--] ARCHIV [MUSTER...]", "list");
const std::string CatHint =
    Hint("cat [--] ARCHIV PFAD\n       kelvatar-cli cat --index N [--] ARCHIV", "cat");
const std::string ExtractHint =
    Hint("extract [-C ORDNER] [-k] [-v | -q] [-j N] [--] ARCHIV [MUSTER...]", "extract");

// Entries come in archive order, with the archive's backslashes shown as slashes. Several rows
// share this text, among them the one that reads a copy of the archive under a dashed name.
const std::string DemoList = "         5  data/a.txt\n"
                             "       600  data/sound/tür.wav\n"
                             "         0  texte/leer.txt\n"
                             "3 Dateien\n";
// 69 of 600 is 11.5 percent, printed as 12; the total, 74 of 605, is 12.2 and prints as 12 as
// well. The empty file has no share to compute and shows a dash.
const std::string DemoLong = "     Größe    Gepackt Verhältnis  Methode      Pfad\n"
                             "         5          5       100%  gespeichert  data/a.txt\n"
                             "       600         69        12%  SLZX         data/sound/tür.wav\n"
                             "         0          0          -  gespeichert  texte/leer.txt\n"
                             "       605         74        12%               3 Dateien\n";
const std::string TestHint = Hint("test [-j N] [--] ARCHIV [MUSTER...]", "test");
// Used for one job and for four alike, so the order and the count may not depend on which worker
// finishes first. The nine files are four packed, four small and the short one.
const std::string LargeTest = "beschädigt: 8 g/kurz: gepackte Daten enden nach 100000 von "
                              "150000 Bytes\n9 Dateien geprüft, 1 beschädigt\n";
const std::string LargeWarning =
    "kelvatar-cli: Warnung: g/kurz: gepackte Daten enden nach 100000 von 150000 Bytes\n";
TFiles LargeFiles() {
    // The 100000 bytes that the short stream does yield are expected on disk, although the run
    // warns and ends with 1.
    TFiles files = {{"ziel/g/kurz", Noise(100000, 9)}};
    for (int i = 0; i < 4; ++i) {
        // The seeds must match those in Archives, or the contents differ.
        files["ziel/g/n" + std::to_string(i)] = Noise(100000, unsigned(i));
        files["ziel/k/s" + std::to_string(i)] = "klein";
    }
    return files;
}
// The paths are relative to the folder the program runs in. Sound must be defined above this line,
// since objects in one file are initialized in the order of their definition.
const TFiles DemoFiles = {
    {"ziel/data/a.txt", "alpha"}, {"ziel/data/sound/tür.wav", Sound}, {"ziel/texte/leer.txt", ""}};

// Puts a file in the way of the first demo entry. The rows using it show that extract replaces
// such a file by default and leaves it alone with -k.
void OldFile(const fs::path& Folder) {
    fs::create_directories(Folder / "ziel/data");
    WriteFileBytes((Folder / "ziel/data/a.txt").string(), "alt");
}

std::vector<TCommandCase> Cases() {
    const std::string badIndex = "kelvatar-cli: --index braucht eine Zahl aus Ziffern, nicht ";
    // With -k only the file that was already there keeps its old content; the other two entries
    // are still written.
    TFiles keptFiles = DemoFiles;
    keptFiles["ziel/data/a.txt"] = "alt";
    // A row without Files says nothing about what the run left behind. An empty TFiles{} is a real
    // check: the run must not have created a file, as for the empty -C name.
    return {
        // Help and version on stdout; usage errors on stderr.
        {"Version", "--version", "kelvatar-cli " KELVATAR_VERSION "\n", "", 0},
        {"Help", "help", Begins("Aufruf: kelvatar-cli BEFEHL [OPTIONEN]"), "", 0},
        {"HelpOption", "--help", Begins("Aufruf: kelvatar-cli BEFEHL [OPTIONEN]"), "", 0},
        {"HelpOfAVerb", "help extract", Begins("Aufruf: kelvatar-cli extract [-C ORDNER]"), "", 0},
        {"VerbWithHelpOption", "extract -C x --help",
         Begins("Aufruf: kelvatar-cli extract [-C ORDNER]"), "", 0},
        {"NoCommand", "", "", "kelvatar-cli: kein Befehl angegeben\n" + ProgramHint, 2},
        {"UnknownCommand", "frobnicate x", "",
         "kelvatar-cli: unbekannter Befehl: frobnicate\n" + ProgramHint, 2},
        {"HelpOfAnUnknownCommand", "help frobnicate", "",
         "kelvatar-cli: unbekannter Befehl: frobnicate\n" + ProgramHint, 2},
        {"UnknownOption", "list --bogus {demo}", "",
         "kelvatar-cli: unbekannte Option: --bogus\n" + ListHint, 2},
        {"NoArchive", "list -l", "", "kelvatar-cli: kein Archiv angegeben\n" + ListHint, 2},
        {"LongAndJson", "list -l --json {demo}", "",
         "kelvatar-cli: -l und --json schließen sich aus\n" + ListHint, 2},
        {"OptionWithoutItsValue", "extract {demo} -C", "",
         "kelvatar-cli: -C braucht einen Wert\n" + ExtractHint, 2},
        {"EmptyFolderName", "extract -C '' {demo}", "",
         "kelvatar-cli: -C braucht einen Ordner, nicht den leeren Namen\n" + ExtractHint, 2,
         nullptr, TFiles{}},
        {"VerboseAndQuiet", "extract -vq {demo}", "",
         "kelvatar-cli: -v und -q schließen sich aus\n" + ExtractHint, 2},
        {"DoubleDashEndsTheOptions", "list -- -strich.spr", DemoList, "", 0,
         [](const fs::path& F) { Archives()["demo"].Write((F / "-strich.spr").string()); }},
        {"DashedNameWithoutDoubleDash", "list -strich.spr", "",
         "kelvatar-cli: unbekannte Option: -s\n" + ListHint, 2},
        {"OptionsAfterTheArchive", "list {demo} -l", DemoLong, "", 0},

        // list
        {"List", "list {demo}", DemoList, "", 0},
        {"ListLong", "list --long {demo}", DemoLong, "", 0},
        {"ListLongRoundsSharesToEven", "list -l {anteile}",
         "     Größe    Gepackt Verhältnis  Methode      Pfad\n"
         "       200          1         0%  ABCD         r/1\n"
         "       200          3         2%  ABCD         r/3\n"
         "       200          5         2%  ABCD         r/5\n"
         "         1 4294967295 429496729500%  ABCD         r/4294967295\n"
         "       601 4294967304 714636823%               4 Dateien\n",
         "kelvatar-cli: Warnung: r/1: Kompressionsverfahren unbekannt: ABCD\n"
         "kelvatar-cli: Warnung: r/3: Kompressionsverfahren unbekannt: ABCD\n"
         "kelvatar-cli: Warnung: r/5: Kompressionsverfahren unbekannt: ABCD\n"
         "kelvatar-cli: Warnung: r/4294967295: Kompressionsverfahren unbekannt: ABCD\n",
         1},
        {"ListJson", "list --json {demo}",
         "[\n"
         R"(  {"index":0,"size":5,"stored":true,"path":"data\\a.txt","packed_size":5,)"
         R"("method":null,"damage":null},)"
         "\n"
         R"(  {"index":1,"size":600,"stored":false,"path":"data\\sound\\tür.wav",)"
         R"("packed_size":69,"method":"SLZX","damage":null},)"
         "\n"
         R"(  {"index":2,"size":0,"stored":true,"path":"texte\\leer.txt","packed_size":0,)"
         R"("method":null,"damage":null})"
         "\n]\n",
         "", 0},
        {"ListChosenByPatterns", "list {demo} 'data/**' 'texte\\leer.txt'",
         "         5  data/a.txt\n"
         "       600  data/sound/tür.wav\n"
         "         0  texte/leer.txt\n"
         "3 Dateien\n",
         "", 0},
        // Named at the end, after what the other patterns chose.
        {"ListPatternThatMatchesNothing", "list {demo} '*/a.txt' 'nix*' 'data/x'",
         "         5  data/a.txt\n"
         "1 Datei\n",
         "kelvatar-cli: Fehler: nix*: nicht im Archiv gefunden\n"
         "kelvatar-cli: Fehler: data/x: nicht im Archiv gefunden\n",
         2},
        {"ListJsonChoosesNothing", "list --json {demo} nix", "[]\n",
         "kelvatar-cli: Fehler: nix: nicht im Archiv gefunden\n", 2},

        // info
        {"Info", "info {demo}",
         "Archiv:              {demo}\n"
         "Größe:               378 Bytes\n"
         "Variante:            SPCD\n"
         "Schlüsselbyte:       90 (Feld 0x0000005A)\n"
         "Schlüsselkonstante:  604913\n"
         "Namen:               9, Tabelle bei 146, 52 Bytes\n"
         "Verzeichnisse:       3, Tabelle bei 198, 24 Bytes\n"
         "Dateien:             3, Tabelle bei 222, 156 Bytes\n",
         "", 0},
        {"InfoJson", "info --json {demo}",
         "{\n"
         "  \"archive\": \"{demo}\",\n"
         "  \"archive_size\": 378,\n"
         "  \"variant\": \"SPCD\",\n"
         "  \"key_byte\": 90,\n"
         "  \"key_field\": 90,\n"
         "  \"key_const\": 604913,\n"
         "  \"name_count\": 9,\n"
         "  \"pool_offset\": 146,\n"
         "  \"pool_size\": 52,\n"
         "  \"dir_count\": 3,\n"
         "  \"dir_table_offset\": 198,\n"
         "  \"dir_table_size\": 24,\n"
         "  \"file_count\": 3,\n"
         "  \"file_table_offset\": 222,\n"
         "  \"file_table_size\": 156,\n"
         "  \"damage\": []\n"
         "}\n",
         "", 0},
        {"InfoTakesOneArchive", "info {demo} {demo}", "",
         "kelvatar-cli: zu viele Argumente\n" + Hint("info [--json] [--] ARCHIV", "info"), 2},

        // cat by number and by path
        {"CatByIndex", "cat --index 0 {demo}", "alpha", "", 0},
        {"CatByIndexWithEquals", "cat --index=1 {demo}", Sound, "", 0},
        {"CatIndexWithLeadingZeros", "cat --index 0000 {demo}", "alpha", "", 0},
        {"CatByPath", "cat {demo} data/sound/tür.wav", Sound, "", 0},
        {"CatByArchivePath", "cat {demo} 'data\\sound\\tür.wav'", Sound, "", 0},
        {"CatStoredBinary", "cat {binaer} b/gespeichert", Binary(), "", 0},
        {"CatPackedBinary", "cat --index 1 {binaer}", Binary(), "", 0},
        {"CatIndexWithSign", "cat --index +1 {demo}", "", badIndex + "\"+1\"\n" + CatHint, 2},
        {"CatIndexNegative", "cat --index -1 {demo}", "", badIndex + "\"-1\"\n" + CatHint, 2},
        {"CatIndexWithSpace", "cat --index ' 1' {demo}", "", badIndex + "\" 1\"\n" + CatHint, 2},
        {"CatIndexHex", "cat --index 0x1 {demo}", "", badIndex + "\"0x1\"\n" + CatHint, 2},
        {"CatIndexEmpty", "cat --index '' {demo}", "", badIndex + "\"\"\n" + CatHint, 2},
        {"CatIndexPastTheEnd", "cat --index 3 {demo}", "",
         "kelvatar-cli: Fehler: Eintrag 3 gibt es nicht (3 Dateien)\n", 2},
        {"CatIndexTooLargeForAnyArchive", "cat --index 99999999999999999999 {demo}", "",
         "kelvatar-cli: Fehler: Eintrag 99999999999999999999 gibt es nicht (3 Dateien)\n", 2},
        {"CatPathNotInTheArchive", "cat {demo} data", "",
         "kelvatar-cli: Fehler: data: nicht im Archiv gefunden\n", 2},
        {"CatPathOfTwoEntries", "cat {doppelt} a/b", "",
         "kelvatar-cli: Fehler: a/b: 2 Einträge haben diesen Pfad (0, 1); --index wählt einen\n",
         2},
        {"CatWithoutPathOrIndex", "cat {demo}", "",
         "kelvatar-cli: PFAD oder --index fehlt\n" + CatHint, 2},
        {"CatWithPathAndIndex", "cat --index 0 {demo} a", "",
         "kelvatar-cli: zu viele Argumente\n" + CatHint, 2},

        // test
        {"Test", "test {demo}", "3 Dateien geprüft, 0 beschädigt\n", "", 0},
        {"TestChosen", "test {demo} '**/t?r.*'", "1 Datei geprüft, 0 beschädigt\n", "", 0},

        // On several cores as on one: the same files, damage named in entry order.
        {"TestOnOneCore", "test -j 1 {gross}", LargeTest, "", 1},
        {"TestOnFourCores", "test -j4 {gross}", LargeTest, "", 1},
        {"ExtractOnOneCore", "extract -j 1 -C ziel {gross}", "", LargeWarning, 1, nullptr,
         LargeFiles()},
        {"ExtractOnFourCores", "extract --jobs=4 -C ziel {gross}", "", LargeWarning, 1, nullptr,
         LargeFiles()},
        {"JobsNotANumber", "test -j viele {demo}", "",
         "kelvatar-cli: -j braucht eine Zahl von 1 bis 256, nicht \"viele\"\n" + TestHint, 2},
        {"NoJobs", "test -j 0 {demo}", "",
         "kelvatar-cli: -j braucht eine Zahl von 1 bis 256, nicht \"0\"\n" + TestHint, 2},

        // extract
        {"Extract", "extract -C ziel {demo}", "", "", 0, nullptr, DemoFiles},
        {"ExtractVerbose", "extract -v -C ziel {demo}",
         "data/a.txt\ndata/sound/tür.wav\ntexte/leer.txt\n", "", 0, nullptr, DemoFiles},
        {"ExtractChosen", "extract -C ziel {demo} data/sound nix", "",
         "kelvatar-cli: Fehler: nix: nicht im Archiv gefunden\n", 2, nullptr,
         TFiles{{"ziel/data/sound/tür.wav", Sound}}},
        {"ExtractReplacesExistingFiles", "extract -Cziel {demo}", "", "", 0, OldFile, DemoFiles},
        {"ExtractKeepsExistingFiles", "extract -k -C ziel {demo}", "",
         "kelvatar-cli: 1 vorhandene Datei behalten\n", 0, OldFile, keptFiles},
        {"ExtractKeepsAndNamesThem", "extract -kvC ziel {demo}",
         "data/a.txt\ndata/sound/tür.wav\ntexte/leer.txt\n",
         "kelvatar-cli: data/a.txt: übersprungen, die Datei ist schon vorhanden und bleibt "
         "erhalten\n"
         "kelvatar-cli: 1 vorhandene Datei behalten\n",
         0, OldFile, keptFiles},
        {"ExtractQuiet", "extract --quiet --keep -C ziel {steuer}", "", "", 1},

        // Control characters escaped in text and in messages.
        {"ListEscapesControls", "list {steuer}",
         "         1  ctl/a\\x1B[2Jb\n"
         "         1  ctl/zeile\\x0D\\x0A1  data/forged\n"
         "         1  ctl/c1\\x81\\x9D\n"
         "         1  ctl/../../weg\\x07\n"
         "4 Dateien\n",
         "", 0},
        {"ExtractEscapesControls", "extract -C ziel {steuer}", "",
         "kelvatar-cli: Warnung: ctl/../../weg\\x07: übersprungen, der Pfad führt auf keine "
         "Datei im Zielordner\n",
         1},
        {"PatternEscapedInMessages", "list {demo} '\x1B]0;x\x07'", "0 Dateien\n",
         "kelvatar-cli: Fehler: \\x1B]0;x\\x07: nicht im Archiv gefunden\n", 2},
        {"OptionEscapedInMessages", "list '--\x9B'", "",
         "kelvatar-cli: unbekannte Option: --\\x9B\n" + ListHint, 2},
    };
}

// Every {name} of the table's archives in Text replaced by its path, quoted
// for the shell or not.
std::string Fill(std::string Text, const fs::path& Folder, bool Quoted) {
    // Only the names are used here. Arguments need the path quoted because they pass through the
    // shell, while expected output needs it bare, as the program prints it.
    for (const auto& [name, archive] : Archives()) {
        const std::string key = "{" + name + "}";
        const std::string path = (Folder / (name + ".spr")).string();
        // Each search starts again from the beginning, so the loop ends only because the path put
        // in does not itself contain the key. A temporary folder with {demo} in its name would
        // keep it running forever.
        for (std::size_t at; (at = Text.find(key)) != std::string::npos;)
            Text.replace(at, key.size(), Quoted ? Quote(path) : path);
    }
    return Text;
}

// The archives are written once and shared by all cases through Suite, while each case runs in a
// fresh TCli folder of its own. A case must therefore not change the shared archives; one that
// needs a special file makes it in Prepare.
class CommandTest : public testing::TestWithParam<TCommandCase> {
  protected:
    // GoogleTest calls this once before the first case of the suite. The name plus ".spr" must be
    // formed just as in Fill, or the commands would point at files that do not exist.
    static void SetUpTestSuite() {
        Suite = new TTempDir;
        for (const auto& [name, archive] : Archives())
            archive.Write(Suite->File(name + ".spr"));
    }
    static void TearDownTestSuite() {
        delete Suite;
        // Cleared so that a second pass, as with --gtest_repeat, starts from a clean state.
        Suite = nullptr;
    }
    static TTempDir* Suite;
};
TTempDir* CommandTest::Suite = nullptr;

// Uses EXPECT and not ASSERT, so a case that goes wrong reports stdout, stderr and exit code
// together. The prefix branch prints the actual text itself, as EXPECT_TRUE would show only
// "false".
void ExpectText(const std::string& Actual, const TText& Expected, const char* Stream) {
    if (Expected.Prefix)
        EXPECT_TRUE(Actual.starts_with(Expected.Text)) << Stream << ":\n" << Actual;
    else
        EXPECT_EQ(Actual, Expected.Text) << Stream;
}

} // namespace

TEST_P(CommandTest, PrintsAndExitsAsExpected) {
    const TCommandCase& c = GetParam();
    TCli cli;
    // Must come before the run, since it creates the files the command is to find.
    if (c.Prepare)
        c.Prepare(cli.Folder());
    const TCliRun run = cli.Run(Fill(c.Args, Suite->Path(), true));
    // Takes the expected text by value, because the parameter is const and shared; the copy keeps
    // its Prefix flag.
    const auto filled = [&](TText Text) {
        Text.Text = Fill(Text.Text, Suite->Path(), false);
        return Text;
    };
    ExpectText(run.Out, filled(c.Out), "stdout");
    ExpectText(run.Err, filled(c.Err), "stderr");
    EXPECT_EQ(run.Exit, c.Exit);
    if (c.Files) {
        // Compares paths and contents both ways, so a missing file and an extra one fail alike.
        // The stderr file of TCli::Run lies beside this folder, not in it, and does not show up
        // here.
        EXPECT_EQ(FilesBelow(cli.Folder()), *c.Files);
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TCommandCase>& Info) {
                             // The case's name replaces the default running number, so inserting a
                             // row does not rename the tests after it.
                             return std::string(Info.param.Name);
                         });

// JSON keeps names exactly as the archive has them, decoded: controls, quotes
// and undefined bytes included; sizes to their full range.
TEST(CommandJson, KeepsNamesAndSizesExact) {
    TCli cli;
    TSprBuilder b;
    const auto d = b.AddDir("data");
    b.AddFile(b.AddDir("s\x1B[0m", d), "door", "01", "knarr");
    // The e is written as \x65 because a hex escape takes in all hex digits that follow: "\xDFe"
    // would be read as one escape too large for a char. The byte 0x81 has no character of its own
    // and is expected back as U+0081.
    b.AddPackedFile(d, "gr\xFC\xDF\x65\x81", "\"q\"\r\n", "packed content");
    // The record claims the largest 32-bit size but has no data, so it is reported as damaged and
    // still has to be listed with its full size.
    b.AddFileRecord({d, b.AddString("big"), b.AddString(""), 0xFFFFFFFF, {}, "", {}});
    b.Write((cli.Folder() / "a.spr").string());

    const TCliRun run = cli.Run("list --json a.spr");
    EXPECT_EQ(run.Exit, 1); // the big entry's data lie past the end
    // Invalid JSON makes parse throw, which fails the test.
    const nlohmann::json entries = nlohmann::json::parse(run.Out);
    // Fatal on purpose: the indexing below is undefined on a const array that is too short.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]["path"], "data\\s\x1B[0m\\door01");
    EXPECT_EQ(entries[1]["path"], "data\\grüße\u0081\"q\"\r\n");
    EXPECT_EQ(entries[1]["method"], "SLZX");
    EXPECT_EQ(entries[2]["size"], 4294967295u);
    EXPECT_EQ(entries[2]["damage"]["kind"], "data_past_end");
    EXPECT_EQ(entries[2]["damage"]["reason"], "Daten reichen über das Dateiende hinaus");
}

// Each object stands on a line of its own as the JSON library writes it:
// every byte a name can hold, a method's signature of controls, quotes and
// backslashes, damage with its reason.
TEST(CommandJson, WritesEachObjectAsTheLibraryDoes) {
    TCli cli;
    TSprBuilder b;
    const auto d = b.AddDir("alle");
    // Splits the byte values 1 to 255 over eight names of 32 bytes, the last starting at 225 and
    // holding 31. Zero is left out.
    for (int first = 1; first < 256; first += 32) {
        std::string name;
        for (int c = first; c < std::min(first + 32, 256); ++c)
            name += char(c);
        b.AddFile(d, name, "", "x");
    }
    // The signature's four bytes are 0x01, a quote, a backslash and 0x7F, so the method field
    // needs escaping as well as the path.
    b.AddFileRecord({d, b.AddString("fremd"), b.AddString(""), 3, "\x01\"\\\x7F", "123", {}});
    b.AddPackedFile(d, "gepackt", ".txt", "hallo hallo hallo");
    b.Write((cli.Folder() / "a.spr").string());

    const TCliRun run = cli.Run("list --json a.spr");
    EXPECT_EQ(run.Exit, 1); // the method unknown
    ASSERT_TRUE(run.Out.starts_with("[\n") && run.Out.ends_with("\n]\n")) << run.Out;
    // Cuts off the two bytes "[\n" in front and the three bytes "\n]\n" behind, five in all. The
    // ASSERT above makes sure they are there.
    std::istringstream lines(run.Out.substr(2, run.Out.size() - 5));
    int objects = 0;
    for (std::string line; std::getline(lines, line); ++objects) {
        ASSERT_TRUE(line.starts_with("  {")) << line;
        line.erase(0, 2);
        // Every object but the last is followed by a comma, which is not part of the object.
        if (line.ends_with(','))
            line.pop_back();
        // Parsing and dumping must give back the very same bytes, which fixes escapes, spacing and
        // key order. It takes ordered_json for this: the plain json type sorts its keys, so the
        // comparison would fail on correct output.
        EXPECT_EQ(nlohmann::ordered_json::parse(line).dump(), line);
    }
    // Eight names from the loop, the entry with the foreign method and the packed one. The count
    // also catches lines lost from the output.
    EXPECT_EQ(objects, 10);
}
