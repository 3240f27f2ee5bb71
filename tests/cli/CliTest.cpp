// kelvatar-cli as a user runs it: output, exit codes, files written.
#include "SprBuilder.h"
#include "TempDir.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// What one run of the program left behind. Out and Err are kept apart because the tests check
// which of the two a message goes to.
struct TRun {
    int Exit;
    std::string Out, Err;
};

// Inside single quotes the shell takes everything literally except the quote itself, so that one
// closes the text, adds an escaped quote and opens it again: a'b becomes 'a'\''b'.
std::string Quote(const std::string& Text) {
    std::string quoted = "'";
    for (const char c : Text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

class CliTest : public ::testing::Test {
  protected:
    // popen hands back stdout only, so stderr is sent to a file and read after pclose has waited
    // for the program to end. Arguments is shell text, so paths in it must already be quoted.
    TRun Run(const std::string& Arguments) {
        const std::string errFile = Dir.File("stderr.txt");
        const std::string command = Quote(KELVATAR_CLI) + " " + Arguments + " 2>" + Quote(errFile);
        FILE* pipe = popen(command.c_str(), "r");
        std::string out;
        std::array<char, 4096> buffer;
        for (std::size_t got; (got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
            out.append(buffer.data(), got);
        const int status = pclose(pipe);
        return {WEXITSTATUS(status), out, ReadFileBytes(errFile)};
    }
    // Returns the path quoted, ready to be put into a command line. A second archive under the
    // default name replaces the first.
    std::string Archive(const TSprBuilder& Builder, const std::string& Name = "archiv.spr") {
        const std::string file = Dir.File(Name);
        Builder.Write(file);
        return Quote(file);
    }
    TTempDir Dir;
};

} // namespace

TEST_F(CliTest, ListsAsTextAndJson) {
    TSprBuilder b;
    const auto d = b.AddDir("data");
    b.AddFile(b.AddDir("sound", d), "door", "01", "knarr");
    // 0x65 is the letter e, written as an escape because a plain e after \xDF would be read as one
    // more hex digit. Byte 0x81 has no character in Windows-1252 and is expected as U+0081.
    b.AddPackedFile(d, "gr\xFC\xDF\x65\x81", "\"q\"", "packed content");
    // The largest size a record can hold. It must come out as 4294967295, not as -1.
    b.AddFileRecord({d, b.AddString("big"), b.AddString(""), 0xFFFFFFFF, {}, "", {}});
    const std::string archive = Archive(b);

    const TRun text = Run("list " + archive);
    EXPECT_EQ(text.Exit, 0);
    EXPECT_EQ(text.Out, "         5  data\\sound\\door01\n"
                        "        14  data\\grüße\u0081\"q\"\n"
                        "4294967295  data\\big\n"
                        "3 Dateien\n");

    const TRun json = Run("list --json " + archive);
    EXPECT_EQ(json.Exit, 0);
    // Both sides are parsed, so spacing and the order of keys do not count. In the raw string the
    // JSON parser resolves the escapes, not C++.
    EXPECT_EQ(nlohmann::json::parse(json.Out), nlohmann::json::parse(R"([
        {"index": 0, "size": 5, "stored": true, "path": "data\\sound\\door01"},
        {"index": 1, "size": 14, "stored": false, "path": "data\\grüße\u0081\"q\""},
        {"index": 2, "size": 4294967295, "stored": true, "path": "data\\big"}])"));
}

TEST_F(CliTest, FailuresAndUsage) {
    WriteFileBytes(Dir.File("fremd.bin"), "PK\3\4 kein Archiv");
    const TRun foreign = Run("list --json " + Quote(Dir.File("fremd.bin")));
    EXPECT_EQ(foreign.Exit, 0);
    // A file that is no archive is expected to list as empty with exit code 0, while a file that
    // cannot be opened gives 2.
    EXPECT_EQ(nlohmann::json::parse(foreign.Out), nlohmann::json::array());

    const std::string missing = Dir.File("fehlt.spr");
    const TRun gone = Run("list " + Quote(missing));
    EXPECT_EQ(gone.Exit, 2);
    EXPECT_EQ(gone.Err, "kelvatar-cli: Datei " + missing + " kann nicht geöffnet werden\n");

    // Each of these is a mistake in the command line itself and must end with 2 and the usage text
    // on stderr. Asked for with --help, the same text goes to stdout with 0.
    for (const std::string args : {"", "list", "list a b", "frobnicate x", "list --bogus x",
                                   "cat x", "cat --index minus x"}) {
        const TRun usage = Run(args);
        EXPECT_EQ(usage.Exit, 2) << args;
        EXPECT_NE(usage.Err.find("Aufruf: kelvatar-cli"), std::string::npos) << args;
    }
    const TRun help = Run("--help");
    EXPECT_EQ(help.Exit, 0);
    EXPECT_NE(help.Out.find("Aufruf: kelvatar-cli"), std::string::npos);
}

TEST_F(CliTest, CatWritesTheRawContent) {
    std::string binary;
    // The values run through 0 to 250, zero bytes and line ends among them, so any text treatment
    // on the way out would show. 70000 bytes also take many reads of the 4096-byte buffer in Run.
    for (int i = 0; i < 70000; ++i)
        binary += char(i * 31 % 251);
    TSprBuilder b;
    const auto d = b.AddDir("d");
    b.AddFile(d, "stored", "", binary);
    b.AddPackedFile(d, "packed", "", binary);
    b.AddFileRecord({d, b.AddString("odd"), b.AddString(""), 3, std::string("LZMA"), "xyz", {}});
    const std::string archive = Archive(b);

    for (const char* index : {"0", "1"}) {
        const TRun run = Run("cat --index " + std::string(index) + " " + archive);
        EXPECT_EQ(run.Exit, 0);
        // Compared with EXPECT_TRUE so that a mismatch does not print 70000 bytes of binary.
        EXPECT_TRUE(run.Out == binary) << index;
    }
    const TRun unknown = Run("cat --index 2 " + archive);
    EXPECT_EQ(unknown.Exit, 1);
    EXPECT_EQ(unknown.Out, "");
    EXPECT_EQ(unknown.Err, "kelvatar-cli: Kompressionsverfahren unbekannt: LZMA\n");
    // Entries count from 0, so 3 is one past the last. Asking for an entry that does not exist
    // gives 2, content that cannot be unpacked gives 1.
    EXPECT_EQ(Run("cat --index 3 " + archive).Exit, 2);
}

TEST_F(CliTest, ExtractGoesOnAndTellsWhatHappened) {
    TSprBuilder b;
    b.AddPath("a\\gut.txt", "gut");
    // Taken literally this leads from ziel/a up two levels and lands beside the target folder,
    // which is where the check for boese.txt looks.
    b.AddPath("a\\..\\..\\boese.txt", "nein");
    b.AddPath("a\\blockiert\\x", "x");
    b.AddPath("b\\gepackt.txt", "");
    b.File(3).Method = "SLZX";
    // A stream made by hand: a zero control byte, then eight bytes that come out as they are. The
    // explicit length is needed because a plain literal would end at the zero byte and give an
    // empty string.
    b.File(3).Data = std::string("\x00", 1) + "abcdefgh";
    b.File(3).UnpackedSize = 8;
    const std::string archive = Archive(b);
    const std::string dest = Dir.File("ziel");

    // Clean run: exit 0, quiet when stderr is no terminal.
    TSprBuilder clean;
    clean.AddPath("x\\y", "1");
    const TRun ok =
        Run("extract -C " + Quote(Dir.File("sauber")) + " " + Archive(clean, "sauber.spr"));
    EXPECT_EQ(ok.Exit, 0);
    EXPECT_EQ(ok.Err, "");
    EXPECT_EQ(ReadFileBytes(Dir.File("sauber/x/y")), "1");

    const TRun warned = Run("extract -C " + Quote(dest) + " " + archive);
    EXPECT_EQ(warned.Exit, 1) << warned.Err;
    EXPECT_NE(warned.Err.find("Warnung: a\\..\\..\\boese.txt"), std::string::npos);
    EXPECT_FALSE(fs::exists(Dir.Path() / "boese.txt"));
    EXPECT_EQ(ReadFileBytes(Dir.File("ziel/b/gepackt.txt")), "abcdefgh");

    // A file where a folder must go: that entry is refused, the rest still written.
    fs::remove_all(dest);
    fs::create_directories(dest + "/a");
    WriteFileBytes(dest + "/a/blockiert", "");
    const TRun refused = Run("extract -C " + Quote(dest) + " " + archive);
    EXPECT_EQ(refused.Exit, 1);
    EXPECT_NE(refused.Err.find("Warnung: a\\blockiert\\x: übersprungen"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(dest + "/a/blockiert"), "");

    // A folder where a file goes: an error for that entry.
    fs::remove_all(dest);
    fs::create_directories(dest + "/a/gut.txt");
    const TRun failed = Run("extract -C " + Quote(dest) + " " + archive);
    // The boese.txt entry is refused in this run as well, which alone gives 1. The error outweighs
    // the warning, so the exit code is 2.
    EXPECT_EQ(failed.Exit, 2);
    EXPECT_NE(failed.Err.find("Fehler: a\\gut.txt: Datei"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(Dir.File("ziel/b/gepackt.txt")), "abcdefgh");
}

TEST_F(CliTest, TestNamesDamagedEntries) {
    TSprBuilder b;
    const auto d = b.AddDir("d");
    b.AddFile(d, "ok", "", "fine");
    b.AddPackedFile(d, "kurz", "", "abcabcabcabc");
    // The stream still yields its 12 bytes, but the record now promises 100; the message names
    // both numbers.
    b.File(1).UnpackedSize = 100;
    b.AddFileRecord({d, b.AddString("fremd"), b.AddString(""), 3, std::string("ABCD"), "", {}});
    b.AddFile(d, "lang", "", "0123");
    // Overrides one word of the record with 65536, more than the whole archive is long, so the
    // entry's data seem to lie past the end.
    b.File(3).Words[0x20] = 0x10000;
    // No directory 77 exists, so the message shows the bare name "weg" with no folder before it.
    b.AddFileRecord({77, b.AddString("weg"), b.AddString(""), 0, {}, "", {}});
    const std::string archive = Archive(b);

    const TRun run = Run("test " + archive);
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Out, "beschädigt: 1 d\\kurz: gepackte Daten enden nach 12 von 100 Bytes\n"
                       "beschädigt: 2 d\\fremd: Kompressionsverfahren unbekannt: ABCD\n"
                       "beschädigt: 3 d\\lang: Daten reichen über das Dateiende hinaus\n"
                       "beschädigt: 4 weg: Verzeichnis 77 gibt es nicht\n"
                       "5 Dateien geprüft, 4 beschädigt\n");

    TSprBuilder clean;
    clean.AddPath("x\\y", "1");
    EXPECT_EQ(Run("test " + Archive(clean)).Exit, 0);
}
