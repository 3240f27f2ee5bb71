// What stands in the destination folder, through "kelvatar-cli extract": links,
// hard links, FIFOs, the archive itself, folders and files in the way. The
// reader's own tests hold what is written; here what the program says and
// its exit code, and that nothing outside the folder changes and nothing hangs.
#include "CliRun.h"
#include "SprBuilder.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using TFiles = std::map<std::string, std::string>;

struct TShape {
    const char* Name;
    // Archive entries, path and content; "packed:" before a content packs it.
    std::vector<std::pair<std::string, std::string>> Entries;
    // Prepares the folder "ziel" and "draussen" beside it; none: the archive
    // itself lies in the folder, at ziel/sub/self.spr.
    std::function<void(const fs::path&)> Prepare;
    std::string Err;
    int Exit;
    // The regular files below "ziel" afterwards (links are not followed).
    TFiles Written;
};

void PrintTo(const TShape& Shape, std::ostream* Out) {
    *Out << Shape.Name;
}

void Link(const fs::path& Target, const fs::path& At) {
    fs::create_directories(At.parent_path());
    fs::create_symlink(Target, At);
}

const std::string NotAFolder =
    ": übersprungen, ein Ordner auf dem Weg ist ein Link oder gar kein Ordner\n";

std::vector<TShape> Shapes() {
    return {
        {"LinkToAFolderOutside",
         {{"a\\x", "1"}, {"a\\sub\\y", "2"}, {"b\\z", "3"}},
         [](const fs::path& F) { Link(F / "draussen", F / "ziel/a"); },
         "kelvatar-cli: Warnung: a/x" + NotAFolder + "kelvatar-cli: Warnung: a/sub/y" + NotAFolder,
         1,
         {{"b/z", "3"}}},
        {"FileWhereAFolderGoes",
         {{"d\\f\\x", "neu"}, {"d\\h", "weiter"}},
         [](const fs::path& F) {
             fs::create_directories(F / "ziel/d");
             WriteFileBytes((F / "ziel/d/f").string(), "alt");
         },
         "kelvatar-cli: Warnung: d/f/x" + NotAFolder,
         1,
         {{"d/f", "alt"}, {"d/h", "weiter"}}},
        // What stands at a file's own name is replaced, never written through.
        {"LinkToAFileOutside",
         {{"a\\..\\victim.txt", "neu"}},
         [](const fs::path& F) { Link(F / "draussen/victim.txt", F / "ziel/victim.txt"); },
         "",
         0,
         {{"victim.txt", "neu"}}},
        {"HardLinkToAFileOutside",
         {{"d\\f", "neu"}},
         [](const fs::path& F) {
             fs::create_directories(F / "ziel/d");
             fs::create_hard_link(F / "draussen/victim.txt", F / "ziel/d/f");
         },
         "",
         0,
         {{"d/f", "neu"}}},
        {"DanglingLink",
         {{"d\\g", "neu"}},
         [](const fs::path& F) { Link(F / "draussen/neu.txt", F / "ziel/d/g"); },
         "",
         0,
         {{"d/g", "neu"}}},
        {"Fifo",
         {{"d\\f", "neu"}},
         [](const fs::path& F) {
             fs::create_directories(F / "ziel/d");
             ASSERT_EQ(::mkfifo((F / "ziel/d/f").c_str(), 0600), 0);
         },
         "",
         0,
         {{"d/f", "neu"}}},
        {"TheArchiveItself",
         {{"sub\\self.spr", "leer"}, {"sub\\p", "packed:gepackt und heil"}},
         nullptr,
         "kelvatar-cli: Warnung: sub/self.spr: übersprungen, die Datei ist das geöffnete Archiv "
         "und wird nicht überschrieben\n",
         1,
         {{"sub/p", "gepackt und heil"}}},
        {"FolderWhereAFileGoes",
         {{"d\\f", "neu"}, {"d\\h", "weiter"}},
         [](const fs::path& F) { fs::create_directories(F / "ziel/d/f/inner"); },
         "kelvatar-cli: Fehler: d/f: Datei ziel/d/f kann nicht erstellt werden\n",
         2,
         {{"d/h", "weiter"}}},
    };
}

class ExtractDestinationTest : public testing::TestWithParam<TShape> {};

} // namespace

TEST_P(ExtractDestinationTest, ChangesNothingOutsideAndSaysWhatItSkipped) {
    const TShape& shape = GetParam();
    TCli cli;
    const fs::path folder = cli.Folder();
    fs::create_directories(folder / "ziel");
    fs::create_directories(folder / "draussen");
    WriteFileBytes((folder / "draussen/victim.txt").string(), "unberührt");
    TSprBuilder b;
    b.AddPaths(shape.Entries);
    const fs::path archive = shape.Prepare ? folder / "archiv.spr" : folder / "ziel/sub/self.spr";
    fs::create_directories(archive.parent_path());
    b.Write(archive.string());
    const std::string archiveBytes = ReadFileBytes(archive.string());
    if (shape.Prepare)
        shape.Prepare(folder);

    const TCliRun run = cli.Run("extract -C ziel " + Quote(archive.string()));
    EXPECT_EQ(run.Err, shape.Err);
    EXPECT_EQ(run.Exit, shape.Exit); // 124 would be a run that hung
    EXPECT_EQ(FilesBelow(folder / "draussen"), (TFiles{{"victim.txt", "unberührt"}}));
    EXPECT_EQ(ReadFileBytes(archive.string()), archiveBytes);
    TFiles written = FilesBelow(folder / "ziel");
    written.erase("sub/self.spr");
    EXPECT_EQ(written, shape.Written);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ExtractDestinationTest, testing::ValuesIn(Shapes()),
                         [](const testing::TestParamInfo<TShape>& Info) {
                             return std::string(Info.param.Name);
                         });

// A file-size limit makes writing fail like a full disk: the write error for
// that entry, the next one still written, and no process killed by SIGXFSZ.
TEST(ExtractLimits, FileSizeLimitIsTheWriteError) {
    TCli cli;
    TSprBuilder b;
    b.AddPath("d\\gross", std::string(100'000, 'g'));
    b.AddPath("d\\klein", "k");
    b.Write((cli.Folder() / "a.spr").string());
    const TCliRun run = cli.Run("extract -C ziel a.spr", "ulimit -f 8;");
    EXPECT_EQ(run.Exit, 2);
    EXPECT_EQ(run.Err, "kelvatar-cli: Fehler: d/gross: Stream-Schreibfehler\n");
    EXPECT_EQ(ReadFileBytes((cli.Folder() / "ziel/d/klein").string()), "k");
}
