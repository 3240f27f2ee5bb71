// convert into each format, read back with bsdtar (and tar for tar files):
// the same files and bytes as extract writes, the same warnings and exit
// codes, the archive file's time, and the command line's refusals.
#include "CliRun.h"
#include "FileBytes.h"
#include "SprBuilder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Text that packs well, long enough for several restart points.
std::string Text(std::size_t Size) {
    std::string s;
    for (unsigned i = 0; s.size() < Size; ++i)
        s += "Zeile " + std::to_string(i * 7919 % 1000) + " vom Archiv\n";
    s.resize(Size);
    return s;
}

// Names with bytes above 0x7F, a packed entry of 300 KB, an empty one, a
// damaged one, one of an unknown method, one that climbs out of the folder
// and two of the same path.
TSprBuilder Sample() {
    TSprBuilder b;
    b.AddPath("daten\\liesmich.txt", "Hallo");
    b.AddPackedPath("daten\\gr\xFC\xDF"
                    "e\\lang.txt",
                    Text(300000));
    b.AddPath("texte\\leer.txt", "");
    const std::uint32_t cut = b.AddPackedPath("texte\\kurz.txt", Text(5000));
    b.File(cut).UnpackedSize = 9000;
    const std::uint32_t foreign = b.AddPath("texte\\fremd.bin", "12345");
    b.File(foreign).Method = "LZMA";
    b.AddPath("..\\..\\draussen.txt", "nein");
    b.AddPath("texte\\doppelt.txt", "erster");
    b.AddPath("texte\\doppelt.txt", "zweiter");
    return b;
}

class ConvertTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(std::system("command -v bsdtar >/dev/null"), 0)
            << "bsdtar fehlt (Debian: libarchive-tools); ohne es prüft dieser Test nichts";
        Sample().Write((Cli.Folder() / "a.spr").string());
        // A time of its own, which every converted file must carry.
        const std::string touch =
            "touch -d '2001-02-03 04:05:06' " + Quote((Cli.Folder() / "a.spr").string());
        ASSERT_EQ(std::system(touch.c_str()), 0);
        Extracted = Cli.Run("extract -q -C ausgepackt a.spr");
        // Warnings: the unknown method, the cut stream and the path out.
        ASSERT_EQ(Extracted.Exit, 1) << Extracted.Err;
        Expected = FilesBelow(Cli.Folder() / "ausgepackt");
        ASSERT_EQ(Expected.count("daten/gr\xC3\xBC\xC3\x9F"
                                 "e/lang.txt"),
                  1u);
    }

    // The files that Tool (a shell command line taking the archive as $1)
    // unpacks into a new folder.
    std::map<std::string, std::string> Unpacked(const std::string& Archive,
                                                const std::string& Tool) {
        const fs::path into = Cli.Folder() / ("aus-" + std::to_string(++FUnpacks));
        fs::create_directory(into);
        const std::string command = "cd " + Quote(into.string()) + " && " + Tool + " " +
                                    Quote((Cli.Folder() / Archive).string());
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return FilesBelow(into);
    }

    TCli Cli;
    TCliRun Extracted;
    std::map<std::string, std::string> Expected;

  private:
    int FUnpacks = 0;
};

TEST_F(ConvertTest, EveryFormatHoldsWhatExtractWrites) {
    for (const char* target : {"a.tar", "a.tar.gz", "a.tgz", "a.tar.xz", "a.tar.zst", "a.zip"}) {
        SCOPED_TRACE(target);
        const TCliRun run = Cli.Run("convert -q a.spr " + std::string(target));
        EXPECT_EQ(run.Exit, Extracted.Exit);
        EXPECT_EQ(run.Err, Extracted.Err);
        EXPECT_EQ(Unpacked(target, "bsdtar -xf"), Expected);
        if (std::string(target).starts_with("a.tar")) {
            EXPECT_EQ(Unpacked(target, "tar -xf"), Expected);
        }
    }
}

TEST_F(ConvertTest, WarnsAsExtractDoes) {
    const TCliRun extracted = Cli.Run("extract -C noch-einmal a.spr");
    const TCliRun run = Cli.Run("convert a.spr a.tar");
    EXPECT_EQ(run.Err, extracted.Err);
    EXPECT_NE(run.Err.find("draussen.txt: übersprungen"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("gepackte Daten enden nach 5000 von 9000 Bytes"), std::string::npos);
    EXPECT_NE(run.Err.find("Kompressionsverfahren unbekannt: LZMA"), std::string::npos);
}

TEST_F(ConvertTest, StandardOutputPatternsAndTimes) {
    const TCliRun run = Cli.Run("convert -q --format tar a.spr - > stdout.tar");
    EXPECT_EQ(run.Exit, Extracted.Exit);
    EXPECT_EQ(Unpacked("stdout.tar", "bsdtar -xf"), Expected);

    EXPECT_EQ(Cli.Run("convert -q a.spr daten.zip daten").Exit, 0);
    const auto daten = Unpacked("daten.zip", "bsdtar -xf");
    ASSERT_EQ(daten.size(), 2u);
    EXPECT_EQ(daten.at("daten/liesmich.txt"), "Hallo");

    // Files and folders carry the archive file's time.
    const fs::path into = Cli.Folder() / "zeiten";
    fs::create_directory(into);
    ASSERT_EQ(std::system(("bsdtar -xf " + Quote((Cli.Folder() / "daten.zip").string()) + " -C " +
                           Quote(into.string()))
                              .c_str()),
              0);
    struct stat archive {
    }, file{}, folder{};
    ASSERT_EQ(::stat((Cli.Folder() / "a.spr").c_str(), &archive), 0);
    ASSERT_EQ(::stat((into / "daten" / "liesmich.txt").c_str(), &file), 0);
    ASSERT_EQ(::stat((into / "daten").c_str(), &folder), 0);
    EXPECT_EQ(file.st_mtime, archive.st_mtime);
    EXPECT_EQ(folder.st_mtime, archive.st_mtime);
}

struct TRefusal {
    const char* Name;
    std::string Args;
    std::string Err;
};

TEST_F(ConvertTest, RefusesWhatItCannotDo) {
    const TRefusal refusals[] = {
        {"NoTarget", "convert a.spr", "ARCHIV und ZIEL werden gebraucht"},
        {"UnknownSuffix", "convert a.spr a.rar", "a.rar: die Endung nennt kein Format"},
        {"StdoutWithoutFormat", "convert a.spr -", "für die Standardausgabe braucht es --format"},
        {"UnknownFormat", "convert --format 7z a.spr -", "unbekanntes Format \"7z\""},
        {"TheArchiveItself", "convert --format tar a.spr a.spr", "a.spr"},
        {"PatternWithoutMatch", "convert a.spr b.tar fehlt", "fehlt"},
    };
    for (const TRefusal& refusal : refusals) {
        SCOPED_TRACE(refusal.Name);
        const TCliRun run = Cli.Run(refusal.Args);
        EXPECT_EQ(run.Exit, 2);
        EXPECT_NE(run.Err.find(refusal.Err), std::string::npos) << run.Err;
    }
    EXPECT_EQ(ReadFileBytes((Cli.Folder() / "a.spr").string()), Sample().Build());
}

TEST_F(ConvertTest, AFullDiskIsAnError) {
    const TCliRun run = Cli.Run("convert -q a.spr voll.tar", "ulimit -f 64;");
    EXPECT_EQ(run.Exit, 2);
    EXPECT_NE(run.Err.find("Stream-Schreibfehler"), std::string::npos) << run.Err;
}

} // namespace
