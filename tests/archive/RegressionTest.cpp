// Faults the fuzz targets found, each rebuilt from its crashing input as an
// archive or a value a reader can follow.
#include "EntryPath.h"
#include "SprBuilder.h"
#include "SprReader.h"
#include "TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

std::string Zeros(std::size_t Count) {
    return std::string(Count, '\0');
}

} // namespace

// fuzz-entrypath: a zero byte inside an entry path was mapped to a disk path
// that the system cuts at the zero, so the file written was another one.
TEST(RegressionTest, EntryPathWithAZeroByteIsRefused) {
    const std::string cases[] = {
        "data\\sou" + Zeros(8) + ".mid", // the crashing input
        "d\\a" + Zeros(1) + "b",
        Zeros(1) + "\\x",
        "a\\" + Zeros(1),
    };
    for (const std::string& entry : cases)
        EXPECT_FALSE(EntryPathToDisk(TArchivePath(entry)))
            << "entry of " << entry.size() << " bytes";
}

TEST(RegressionTest, EntryWithAZeroByteDoesNotOverwriteAnother) {
    TTempDir dir;
    TSprBuilder b;
    b.AddPath("d\\a", "the real a");
    b.AddPath("d\\a" + Zeros(1) + "b", "impostor");
    b.Write(dir.File("archiv.spr"));
    TSprReader reader;
    reader.OpenArchive(TDiskName(dir.File("archiv.spr")));
    std::vector<std::string> skipped;
    TSprExtractOptions options;
    options.Events.OnSkip = [&](int Index, TSprSkipReason) {
        skipped.push_back(reader.GetFilePath(Index).Bytes());
    };

    reader.ExtractAll(TDiskName(dir.File("ziel")), options);
    EXPECT_EQ(ReadFileBytes(dir.File("ziel/d/a")), "the real a");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path() / "ziel/d"), {}), 1);
    EXPECT_EQ(skipped, std::vector<std::string>{"d\\a" + Zeros(1) + "b"});
}

// Not reached by fuzz-archive's small inputs, found in its coverage report:
// directory paths too long to keep were built by prepending one name per
// level, so listing this 42 KB archive took over half a minute per entry.
TEST(RegressionTest, DirectoryPathsTooLongToKeepAreBuiltInOnePass) {
    const std::string name(20000, 'x');
    TSprBuilder b;
    const std::uint32_t shared = b.AddString(name);
    std::uint32_t dir = SprNoParent;
    std::string expected;
    for (int depth = 0; depth < 2700; ++depth) {
        dir = b.AddDirRecord(shared, dir);
        expected += name + "\\";
    }
    b.AddFileRecord({dir, shared, b.AddString(".txt"), 1, {}, "a", {}});
    TTempDir temp;
    b.Write(temp.File("tief.spr"));
    TSprReader reader;
    reader.OpenArchive(TDiskName(temp.File("tief.spr")));

    // The paths run to 54 MB; a mismatch is reported by its length only.
    const std::string dirPath = reader.GetDirPath(dir).Bytes();
    EXPECT_TRUE(dirPath == expected) << dirPath.size() << " bytes";
    const std::string filePath = reader.GetFilePath(0).Bytes();
    EXPECT_TRUE(filePath == expected + name + ".txt") << filePath.size() << " bytes";
}
