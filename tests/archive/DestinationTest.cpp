// Extraction writes only below the chosen folder and only plain files: links,
// hard links, FIFOs and folders already there, and the archive itself lying
// in the folder, as a hostile archive or an unlucky user would meet them.
#include "DestinationFolder.h"
#include "SprBuilder.h"
#include "SprReader.h"
#include "TempDir.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using TFiles = std::map<std::string, std::string>;

// The folder a test extracts into, beside things outside it that must not change.
struct TScene {
    fs::path Dest, Outside, Archive;
};

struct TShape {
    const char* Name;
    // Archive entries: path and content; a content of "packed:" + text is packed.
    std::vector<std::pair<std::string, std::string>> Entries;
    // Prepares the destination before the run.
    std::function<void(const TScene&)> Prepare;
    // What the folder holds afterwards as regular files (links are not followed).
    TFiles Expected;
    std::vector<TSprSkipReason> Skipped = {};
    int Errors = 0;
};

void Link(const fs::path& Target, const fs::path& At) {
    fs::create_directories(At.parent_path());
    fs::create_symlink(Target, At);
}

// The regular files below Folder, without following any link.
TFiles RegularFilesBelow(const fs::path& Folder) {
    TFiles files;
    for (auto it = fs::recursive_directory_iterator(Folder); it != fs::end(it); ++it) {
        if (it->is_symlink() || !it->is_regular_file())
            continue;
        const std::u8string relative = it->path().lexically_relative(Folder).generic_u8string();
        files[std::string(relative.begin(), relative.end())] = ReadFileBytes(it->path().string());
    }
    return files;
}

std::vector<TShape> Shapes() {
    return {
        {"LinkToAFolderOutside",
         {{"a\\x", "1"}, {"a\\sub\\y", "2"}, {"b\\z", "3"}},
         [](const TScene& S) { Link(S.Outside, S.Dest / "a"); },
         {{"b/z", "3"}},
         {TSprSkipReason::NotAFolder, TSprSkipReason::NotAFolder}},
        {"LinkToAFileOutside",
         {{"a\\..\\victim.txt", "neu"}},
         [](const TScene& S) { Link(S.Outside / "victim.txt", S.Dest / "victim.txt"); },
         {{"victim.txt", "neu"}}},
        {"HardLinkToAFileOutside",
         {{"d\\f", "neu"}},
         [](const TScene& S) {
             fs::create_directories(S.Dest / "d");
             fs::create_hard_link(S.Outside / "victim.txt", S.Dest / "d/f");
         },
         {{"d/f", "neu"}}},
        {"DanglingLink",
         {{"d\\g", "neu"}},
         [](const TScene& S) { Link(S.Outside / "new-outside.txt", S.Dest / "d/g"); },
         {{"d/g", "neu"}}},
        {"Fifo",
         {{"d\\f", "neu"}},
         [](const TScene& S) {
             fs::create_directories(S.Dest / "d");
             ASSERT_EQ(::mkfifo((S.Dest / "d/f").c_str(), 0600), 0);
         },
         {{"d/f", "neu"}}},
        // The archive lies in the folder, at the place of its first entry.
        {"TheArchiveItself",
         {{"sub\\self.spr", "leer"}, {"sub\\p", "packed:gepackt und heil"}},
         nullptr,
         {{"sub/p", "gepackt und heil"}},
         {TSprSkipReason::OpenArchive}},
        {"FolderWhereAFileGoes",
         {{"d\\f", "neu"}, {"d\\h", "weiter"}},
         [](const TScene& S) { fs::create_directories(S.Dest / "d/f/inner"); },
         {{"d/h", "weiter"}},
         {},
         1},
        {"FolderToMakeWhereAFileIs",
         {{"d\\f\\x", "neu"}, {"d\\h", "weiter"}},
         [](const TScene& S) {
             fs::create_directories(S.Dest / "d");
             WriteFileBytes((S.Dest / "d/f").string(), "alt");
         },
         {{"d/f", "alt"}, {"d/h", "weiter"}},
         {TSprSkipReason::NotAFolder}},
    };
}

// Each shape with the kernel resolving paths below the folder, and with the
// folders entered one at a time.
class DestinationTest : public testing::TestWithParam<std::tuple<TShape, bool>> {
  protected:
    const TShape& Shape() const { return std::get<0>(GetParam()); }

    // Builds the archive (in the destination for TheArchiveItself), prepares
    // the folder and opens the archive.
    void SetUp() override {
        AllowKernelPathResolution(std::get<1>(GetParam()));
        Scene = {Dir.Path() / "ziel", Dir.Path() / "draussen", {}};
        fs::create_directories(Scene.Dest);
        fs::create_directories(Scene.Outside);
        WriteFileBytes((Scene.Outside / "victim.txt").string(), "unberührt");
        const TShape& shape = Shape();
        TSprBuilder b;
        b.AddPaths(shape.Entries);
        Scene.Archive = shape.Prepare ? Dir.Path() / "archiv.spr" : Scene.Dest / "sub/self.spr";
        fs::create_directories(Scene.Archive.parent_path());
        b.Write(Scene.Archive.string());
        if (shape.Prepare)
            shape.Prepare(Scene);
        ArchiveBytes = ReadFileBytes(Scene.Archive.string());
        Reader.OpenArchive(TDiskName(Scene.Archive.string()));
    }
    void TearDown() override { AllowKernelPathResolution(true); }

    TTempDir Dir;
    TScene Scene;
    std::string ArchiveBytes;
    TSprReader Reader;
};

// Everything outside the folder as it was, the archive included.
void ExpectOutsideUntouched(const TScene& Scene, const std::string& ArchiveBytes) {
    EXPECT_EQ(RegularFilesBelow(Scene.Outside), (TFiles{{"victim.txt", "unberührt"}}));
    EXPECT_EQ(ReadFileBytes(Scene.Archive.string()), ArchiveBytes);
}

} // namespace

TEST_P(DestinationTest, ExtractAllWritesOnlyPlainFilesBelowTheFolder) {
    const TShape& shape = Shape();
    std::vector<TSprSkipReason> skipped;
    int errors = 0;
    TSprExtractOptions options;
    options.Events.OnSkip = [&](int, TSprSkipReason Reason) { skipped.push_back(Reason); };
    options.Events.OnError = [&](int, const std::exception& Error) {
        ++errors;
        EXPECT_TRUE(dynamic_cast<const EFCreateError*>(&Error)) << Error.what();
    };
    const TSprExtractSummary summary = Reader.ExtractAll(TDiskName(Scene.Dest.string()), options);

    TFiles expected = shape.Expected;
    if (!shape.Prepare) // the archive is a file of the folder too
        expected["sub/self.spr"] = ArchiveBytes;
    EXPECT_EQ(RegularFilesBelow(Scene.Dest), expected);
    EXPECT_EQ(skipped, shape.Skipped);
    EXPECT_EQ(errors, shape.Errors);
    EXPECT_EQ(summary.Skipped, int(shape.Skipped.size()));
    EXPECT_EQ(summary.Written + summary.Skipped + summary.Failed, summary.Total);
    ExpectOutsideUntouched(Scene, ArchiveBytes);
    // What stands at an entry's place now is a plain file, never a link.
    for (const auto& [path, content] : shape.Expected)
        EXPECT_FALSE(fs::is_symlink(Scene.Dest / path)) << path;
}

TEST_P(DestinationTest, ExtractFileReplacesWhatStandsAtTheNameOnly) {
    const TShape& shape = Shape();
    // The first entry, written to the name it would have below the folder.
    std::string target = shape.Entries[0].first;
    std::replace(target.begin(), target.end(), '\\', '/');
    target = fs::path(target).lexically_normal().string();
    const fs::path at = Scene.Dest / target;
    const auto extract = [&] { Reader.ExtractFile(0, TDiskName(at.string())); };
    if (!shape.Skipped.empty() && shape.Skipped[0] == TSprSkipReason::NotAFolder) {
        // The folder of the name is the user's choice: a link is followed
        // there, so the test keeps to the shapes whose folder is real.
        return;
    }
    if (!shape.Skipped.empty() && shape.Skipped[0] == TSprSkipReason::OpenArchive) {
        EXPECT_THROW(extract(), EFProtectedError);
    } else if (shape.Errors > 0) {
        EXPECT_THROW(extract(), EFCreateError);
    } else {
        extract();
        EXPECT_EQ(ReadFileBytes(at.string()), shape.Entries[0].second);
        EXPECT_FALSE(fs::is_symlink(at));
    }
    ExpectOutsideUntouched(Scene, ArchiveBytes);
}

INSTANTIATE_TEST_SUITE_P(Shapes, DestinationTest,
                         testing::Combine(testing::ValuesIn(Shapes()), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<TShape, bool>>& Info) {
                             return std::string(std::get<0>(Info.param).Name) +
                                    (std::get<1>(Info.param) ? "InOneCall" : "FolderByFolder");
                         });

// The folder the user chose may itself be a link; what lies below it may not.
TEST(DestinationFolder, TheChosenFolderMayBeALink) {
    TTempDir dir;
    fs::create_directories(dir.Path() / "echt");
    fs::create_directory_symlink(dir.Path() / "echt", dir.Path() / "verweis");
    TDestinationFolder folder((dir.Path() / "verweis").string(), {});
    TFileStream out;
    ASSERT_EQ(folder.MakeFile(TDiskName("a/b/c.txt"), TExisting::Replace, out),
              TCreateRefusal::None);
    out.WriteBuffer("x", 1);
    out.Close();
    EXPECT_EQ(ReadFileBytes((dir.Path() / "echt/a/b/c.txt").string()), "x");
}

// Far more folders than the process may have files open, visited back and
// forth: the handles kept stay within a quarter of that limit.
TEST(DestinationFolder, ManyFoldersNeedFewOpenHandles) {
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit lowered = saved;
    lowered.rlim_cur = 400;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    AllowKernelPathResolution(false);
    TTempDir dir;
    const auto openHandles = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    const auto before = openHandles();
    {
        TDestinationFolder folder(dir.File("ziel"), {});
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < 1000; ++i) {
                TFileStream out;
                const std::string name =
                    "d" + std::to_string(i % 500) + "/e/f" + std::to_string(round);
                ASSERT_EQ(folder.MakeFile(TDiskName(name), TExisting::Replace, out),
                          TCreateRefusal::None);
            }
        // The folders kept, the destination itself and the watch on them.
        EXPECT_LE(openHandles() - before, 100 + 2);
    }
    EXPECT_EQ(openHandles(), before);
    AllowKernelPathResolution(true);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path() / "ziel"), fs::directory_iterator()),
              500);
}

TEST(DestinationFolder, KeepsExistingFilesOrTellsOfThemWhenAsked) {
    TTempDir dir;
    WriteFileBytes(dir.File("alt"), "bleibt");
    TDestinationFolder folder(dir.File(""), {});
    TFileStream out;
    EXPECT_EQ(folder.MakeFile(TDiskName("alt"), TExisting::Keep, out), TCreateRefusal::Kept);
    EXPECT_FALSE(out.IsOpen());
    EXPECT_EQ(folder.MakeFile(TDiskName("alt"), TExisting::Ask, out), TCreateRefusal::Exists);
    EXPECT_FALSE(out.IsOpen());
    EXPECT_EQ(ReadFileBytes(dir.File("alt")), "bleibt");
    EXPECT_EQ(folder.MakeFile(TDiskName("neu"), TExisting::Ask, out), TCreateRefusal::None);
    EXPECT_TRUE(out.IsOpen());
    out.Close();
    EXPECT_EQ(folder.MakeFile(TDiskName("alt"), TExisting::Replace, out), TCreateRefusal::None);
    out.Close();
    EXPECT_EQ(ReadFileBytes(dir.File("alt")), "");
}

// The disk's limit of 255 bytes per name holds for every name of a path,
// wherever it stands among short ones.
TEST(DestinationFolder, NamesUpToTheDisksLimitAreMadeLongerOnesRefused) {
    const std::string fits(255, 'n'), over(256, 'n');
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "k/";
    const struct {
        const char* Name;
        std::string Relative;
        bool Made;
    } rows[] = {
        {"alone at the limit", fits, true},
        {"alone past it", over, false},
        {"last below short ones", deep + fits, true},
        {"last past it below short ones", deep + over, false},
        {"first at the limit", fits + "/x", true},
        {"first past it", over + "/x", false},
        {"between short ones past it", "a/" + over + "/" + deep + "x", false},
        {"two at the limit in a row", fits + "/" + fits + "/" + fits, true},
        {"one short of the end past it", "a/" + fits + "/" + over + "/b", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TTempDir dir;
        TDestinationFolder folder(dir.File("ziel"), {});
        TFileStream out;
        const TCreateRefusal refusal =
            folder.MakeFile(TDiskName(row.Relative), TExisting::Replace, out);
        EXPECT_EQ(refusal, row.Made ? TCreateRefusal::None : TCreateRefusal::NameTooLong);
        EXPECT_EQ(out.IsOpen(), row.Made);
    }
}
