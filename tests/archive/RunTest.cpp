// Runs over many entries: the same events and files with one worker and with
// several, cancels inside an entry, the question before a file is replaced,
// empty folders, deep trees in any order, folders moved away meanwhile and
// names the file system refuses.
#include "DestinationFolder.h"
#include "FileBytes.h"
#include "SprBuilder.h"
#include "SprReader.h"
#include "TempDir.h"

#include <algorithm>
#include <bit>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using TFiles = std::map<std::string, std::string>;

// Text that packs to somewhat over half its size, so that an entry of this
// much goes to a worker.
std::string Text(std::size_t Size, unsigned Seed) {
    std::string text;
    unsigned state = Seed * 2654435761u + 1;
    while (text.size() < Size) {
        state = state * 1103515245u + 12345u;
        text += "Zeile " + std::to_string(state % 997) + " im Gew\xF6lbe;\n";
    }
    text.resize(Size);
    return text;
}

// A packed stream of Size zero bytes and no more: every group is eight
// matches of 32 bytes from the fresh ring.
std::string ZerosPacked(std::uint32_t Size) {
    std::string group = "\xFF";
    for (int i = 0; i < 8; ++i)
        group += std::string("\x00\xF8\x00", 3);
    std::string stream;
    for (std::uint32_t done = 0; done < Size; done += 256)
        stream += group;
    return stream;
}

// Stored, small packed and large packed entries, a damaged one, an unknown
// method, one that climbs out and one in a folder of its own.
TSprBuilder MixedArchive() {
    TSprBuilder b;
    const auto d = b.AddDir("daten");
    for (int i = 0; i < 12; ++i) {
        const std::string name = "gross" + std::to_string(i);
        if (i % 3 == 0)
            b.AddFile(d, name, ".txt", Text(3000 + std::size_t(i), unsigned(i)));
        else
            b.AddPackedFile(d, name, ".txt", Text(i % 3 == 1 ? 300'000 : 5000, unsigned(i)));
    }
    const auto cut = b.AddPackedFile(d, "kurz", ".txt", Text(200'000, 99));
    b.File(cut).Words[0x20] = 400'000; // the stream gives only half
    b.AddFileRecord({d, b.AddString("fremd"), b.AddString(".bin"), 5, "LZMA", "12345", {}});
    b.AddPath("daten\\..\\..\\raus", "nein");
    b.AddPackedPath("leer\\x\\spaet.txt", Text(250'000, 7));
    return b;
}

// Everything a run told, by kind, in the order told.
struct TTold {
    std::vector<int> Progress, Notices, Damaged, Errors;
    std::vector<std::pair<int, TSprSkipReason>> Skipped;
    bool operator==(const TTold&) const = default;
};

TSprRunEvents Recording(TTold& Told) {
    TSprRunEvents events;
    events.OnProgress = [&Told](TSprReader*, int Index, const TArchivePath&) {
        Told.Progress.push_back(Index);
        return false;
    };
    events.OnNotice = [&Told](int Index, const std::string&) { Told.Notices.push_back(Index); };
    events.OnSkip = [&Told](int Index, TSprSkipReason Reason) {
        Told.Skipped.emplace_back(Index, Reason);
    };
    events.OnDamage = [&Told](int Index, const TSprEntryCheck&) { Told.Damaged.push_back(Index); };
    events.OnError = [&Told](int Index, const std::exception&) { Told.Errors.push_back(Index); };
    return events;
}

struct TRunCase {
    const char* Name;
    // Changes the recording events of the run before it starts.
    void (*Prepare)(TSprRunEvents& Events, const fs::path& Dest);
};

std::ostream& operator<<(std::ostream& Out, const TRunCase& Case) {
    return Out << Case.Name;
}

// A stop asked for before entry N.
template <int N> void StopBefore(TSprRunEvents& Events, const fs::path&) {
    Events.OnProgress = [Record = Events.OnProgress](TSprReader* Sender, int Index,
                                                     const TArchivePath& Path) {
        Record(Sender, Index, Path);
        return Index == N;
    };
}

const TRunCase RunCases[] = {
    {"Whole", [](TSprRunEvents&, const fs::path&) {}},
    {"StopBeforeTheFirst", StopBefore<0>},
    {"StopBeforeALargePackedOne", StopBefore<4>},
    {"StopBeforeTheDamagedOne", StopBefore<12>},
    {"StopBeforeTheLast", StopBefore<15>},
    // A folder where a file goes: the creation error, told and gone past.
    {"AFolderInTheWay",
     [](TSprRunEvents&, const fs::path& Dest) {
         fs::create_directories(Dest / "daten/gross5.txt");
     }},
};

class RunTest : public ::testing::TestWithParam<TRunCase> {
  protected:
    void SetUp() override {
        MixedArchive().Write(Dir.File("a.spr"));
        Reader.OpenArchive(TDiskName(Dir.File("a.spr")));
    }

    // Runs the case with Workers threads into a folder of its own.
    TSprExtractSummary Run(unsigned Workers, TTold& Told, TFiles& Files) {
        const fs::path dest = Dir.Path() / ("ziel" + std::to_string(Workers));
        TSprExtractOptions options;
        options.Workers = Workers;
        options.Events = Recording(Told);
        GetParam().Prepare(options.Events, dest);
        const TSprExtractSummary summary = Reader.ExtractAll(TDiskName(dest.string()), options);
        Files = FilesBelow(dest);
        return summary;
    }

    TTempDir Dir;
    TSprReader Reader;
};

} // namespace

TEST_P(RunTest, SeveralWorkersTellAndWriteWhatOneDoes) {
    TTold one, four;
    TFiles filesOne, filesFour;
    const TSprExtractSummary a = Run(1, one, filesOne);
    const TSprExtractSummary b = Run(4, four, filesFour);
    EXPECT_EQ(one, four);
    EXPECT_EQ(filesOne, filesFour);
    EXPECT_EQ(a.Written, b.Written);
    EXPECT_EQ(a.Bytes, b.Bytes);
    EXPECT_EQ(a.Skipped, b.Skipped);
    EXPECT_EQ(a.Damaged, b.Damaged);
    EXPECT_EQ(a.Failed, b.Failed);
    EXPECT_EQ(a.Cancelled, b.Cancelled);
    // Every file written is whole or, for the damaged one, what could be read.
    for (const auto& [name, content] : filesOne) {
        if (name != "daten/kurz.txt" && name != "daten/fremd.bin") {
            EXPECT_GT(content.size(), 0u) << name;
        }
    }
    if (!a.Cancelled) {
        EXPECT_EQ(one.Damaged, (std::vector<int>{12, 13}));
        EXPECT_EQ(one.Notices, std::vector<int>{13});
        EXPECT_EQ(one.Skipped.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RunTest, ::testing::ValuesIn(RunCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The same for a check of every entry.
TEST(TestRun, SeveralWorkersJudgeWhatOneDoes) {
    TTempDir dir;
    MixedArchive().Write(dir.File("a.spr"));
    TSprReader reader;
    reader.OpenArchive(TDiskName(dir.File("a.spr")));
    std::vector<int> all(std::size_t(reader.FileCount()));
    std::iota(all.begin(), all.end(), 0);
    std::vector<std::vector<std::pair<int, std::string>>> found(2);
    std::vector<TSprTestSummary> summaries;
    for (const unsigned workers : {1u, 4u}) {
        TSprTestOptions options;
        options.Workers = workers;
        options.Events.OnDamage = [&, k = summaries.size()](int Index,
                                                            const TSprEntryCheck& Check) {
            found[k].emplace_back(Index, Check.Reason);
        };
        summaries.push_back(reader.TestEntries(all, options));
    }
    EXPECT_EQ(found[0], found[1]);
    ASSERT_EQ(found[0].size(), 2u);
    EXPECT_EQ(found[0][0].first, 12);
    EXPECT_EQ(found[0][0].second, reader.TestEntry(12).Reason);
    EXPECT_EQ(summaries[0].Damaged, 2);
    EXPECT_EQ(summaries[1].Tested, summaries[0].Tested);
    EXPECT_EQ(summaries[1].Bytes, summaries[0].Bytes);
}

// A full disk: the write error ends the run, or is told and gone past, alike
// with one worker and several.
TEST(RunErrors, AFullDiskIsTheSameErrorWithSeveralWorkers) {
    TTempDir dir;
    MixedArchive().Write(dir.File("a.spr"));
    TSprReader reader;
    reader.OpenArchive(TDiskName(dir.File("a.spr")));
    IgnoreFileSizeSignal();
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 100'000; // the large entries do not fit
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::vector<std::vector<int>> errors(2);
    for (const unsigned workers : {1u, 4u}) {
        const std::string dest = dir.File("ziel" + std::to_string(workers));
        TSprExtractOptions options;
        options.Workers = workers;
        EXPECT_THROW(reader.ExtractAll(TDiskName(dest), options), EWriteError);
        // Nothing after the entry that failed was left behind.
        EXPECT_FALSE(fs::exists(dest + "/daten/gross2.txt")) << workers;
        options.Events.OnError = [&, k = workers == 1 ? 0 : 1](int Index, const std::exception&) {
            errors[std::size_t(k)].push_back(Index);
        };
        reader.ExtractAll(TDiskName(dest + "-weiter"), options);
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(errors[0], errors[1]);
    EXPECT_FALSE(errors[0].empty());
}

// A cancel during one large entry stops it there, on the caller's thread or
// a worker's, and the entry's file goes.
TEST(RunCancel, InsideALargeEntryCutsItOff) {
    TTempDir dir;
    TSprBuilder b;
    const std::uint32_t size = 512u << 20;
    b.AddFile(b.AddDir("a"), "klein", "", "vorher");
    b.AddFileRecord({b.AddDir("b"),
                     b.AddString("riesig"),
                     b.AddString(""),
                     size,
                     "SLZX",
                     ZerosPacked(size),
                     {}});
    b.Write(dir.File("a.spr"));
    TSprReader reader;
    reader.OpenArchive(TDiskName(dir.File("a.spr")));
    for (const unsigned workers : {1u, 2u}) {
        const fs::path dest = dir.Path() / ("ziel" + std::to_string(workers));
        int ticks = 0;
        std::uint64_t told = 0;
        TSprExtractOptions options;
        options.Workers = workers;
        options.Events.OnTick = [&](std::uint64_t Bytes) {
            ++ticks;
            told = Bytes;
            return true;
        };
        const TSprExtractSummary summary = reader.ExtractAll(TDiskName(dest.string()), options);
        EXPECT_TRUE(summary.Cancelled) << workers;
        EXPECT_EQ(summary.CutOff, std::vector<int>{1}) << workers;
        EXPECT_EQ(summary.Written, 1) << workers;
        EXPECT_EQ(ticks, 1) << workers;
        EXPECT_LT(told, size) << workers;
        EXPECT_EQ(FilesBelow(dest), (TFiles{{"a/klein", "vorher"}})) << workers;
    }
}

namespace {

struct TReplaceCase {
    const char* Name;
    std::vector<TSprReplaceAnswer> Answers;
    // The three files' contents afterwards ("alt": kept), how many questions
    // were asked and how many files kept.
    std::string Expected;
    std::size_t Asked;
    int Kept;
};

std::ostream& operator<<(std::ostream& Out, const TReplaceCase& Case) {
    return Out << Case.Name;
}

using A = TSprReplaceAnswer;
const TReplaceCase ReplaceCases[] = {
    {"EachReplaced", {A::Replace, A::Replace, A::Replace}, "1 2 3", 3, 0},
    {"EachKept", {A::Keep, A::Keep, A::Keep}, "alt alt alt", 3, 3},
    {"ReplaceAllAtTheSecond", {A::Keep, A::ReplaceAll}, "alt 2 3", 2, 1},
    {"KeepAllAtTheFirst", {A::KeepAll}, "alt alt alt", 1, 3},
    {"CancelAtTheSecond", {A::Replace, A::Cancel}, "1 alt alt", 2, 0},
};

class ReplaceQuestion : public ::testing::TestWithParam<TReplaceCase> {};

} // namespace

TEST_P(ReplaceQuestion, IsAskedPerFileUntilAnswerHoldsForAll) {
    const TReplaceCase& c = GetParam();
    TTempDir dir;
    TSprBuilder b;
    b.AddPaths({{"d\\a", "1"}, {"d\\b", "2"}, {"d\\c", "3"}, {"d\\neu", "neu"}});
    b.Write(dir.File("a.spr"));
    TSprReader reader;
    reader.OpenArchive(TDiskName(dir.File("a.spr")));
    fs::create_directories(dir.Path() / "ziel/d");
    for (const char* name : {"a", "b", "c"})
        WriteFileBytes(dir.File(std::string("ziel/d/") + name), "alt");
    std::vector<std::string> asked;
    TSprExtractOptions options;
    options.Existing = TSprExisting::Ask;
    options.Events.OnReplace = [&](int, const TDiskName& File) {
        asked.push_back(File.Utf8());
        return c.Answers.at(asked.size() - 1);
    };
    const TSprExtractSummary summary = reader.ExtractAll(TDiskName(dir.File("ziel")), options);
    std::string contents;
    for (const char* name : {"a", "b", "c"})
        contents +=
            (contents.empty() ? "" : " ") + ReadFileBytes(dir.File(std::string("ziel/d/") + name));
    EXPECT_EQ(contents, c.Expected);
    EXPECT_EQ(asked.size(), c.Asked);
    EXPECT_EQ(asked.front(), dir.File("ziel/d/a"));
    EXPECT_EQ(summary.Kept, c.Kept);
    EXPECT_EQ(summary.Cancelled, c.Answers.back() == A::Cancel);
    EXPECT_EQ(fs::exists(dir.Path() / "ziel/d/neu"), !summary.Cancelled);
}

INSTANTIATE_TEST_SUITE_P(Answers, ReplaceQuestion, ::testing::ValuesIn(ReplaceCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(RunFolders, EmptyFoldersOfTheArchiveAreMadeWhenAsked) {
    TTempDir dir;
    TSprBuilder b;
    const auto top = b.AddDir("oben");
    b.AddDir("leer", b.AddDir("mitte", top));
    b.AddDir("auch leer");
    b.AddDir("..");
    b.AddFile(top, "datei", "", "x");
    b.Write(dir.File("a.spr"));
    TSprReader reader;
    reader.OpenArchive(TDiskName(dir.File("a.spr")));
    reader.ExtractAll(TDiskName(dir.File("ohne")));
    EXPECT_FALSE(fs::exists(dir.Path() / "ohne/oben/mitte"));
    TSprExtractOptions options;
    options.EmptyFolders = true;
    reader.ExtractAll(TDiskName(dir.File("mit")), options);
    EXPECT_TRUE(fs::is_directory(dir.Path() / "mit/oben/mitte/leer"));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "mit/auch leer"));
    EXPECT_EQ(FilesBelow(dir.Path() / "mit"), (TFiles{{"oben/datei", "x"}}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 3);
}

// Each in one call where the kernel can, and folder by folder.
// The file at Folders below Base, reached one folder at a time: the whole
// path would be longer than the system takes in one call.
std::string ReadBelow(const fs::path& Base, const std::vector<std::string>& Folders,
                      const std::string& File) {
    int folder = ::open(Base.c_str(), O_RDONLY | O_DIRECTORY);
    for (const std::string& name : Folders) {
        const int next = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        ::close(folder);
        folder = next;
        if (folder < 0)
            return "(Ordner " + name + " fehlt)";
    }
    const int file = ::openat(folder, File.c_str(), O_RDONLY | O_NOFOLLOW);
    ::close(folder);
    if (file < 0)
        return "(Datei fehlt)";
    std::string bytes;
    char buffer[4096];
    for (ssize_t got; (got = ::read(file, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, std::size_t(got));
    ::close(file);
    return bytes;
}

// The process's file limit lowered while it lives.
class TFileLimit {
  public:
    explicit TFileLimit(rlim_t Files) {
        EXPECT_EQ(::getrlimit(RLIMIT_NOFILE, &FSaved), 0);
        rlimit lowered = FSaved;
        lowered.rlim_cur = Files;
        EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    }
    ~TFileLimit() { ::setrlimit(RLIMIT_NOFILE, &FSaved); }
    TFileLimit(const TFileLimit&) = delete;
    TFileLimit& operator=(const TFileLimit&) = delete;

  private:
    rlimit FSaved{};
};

class DeepRun : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override { AllowKernelPathResolution(GetParam()); }
    void TearDown() override { AllowKernelPathResolution(true); }
};

// Thousands of nested folders with a file in each: every one written, past
// the longest path the system takes in one call.
TEST_P(DeepRun, NestedFoldersEachWithAFile) {
    TTempDir dir;
    TSprBuilder b;
    const std::uint32_t name = b.AddString("ebene");
    std::uint32_t folder = SprNoParent;
    constexpr int Levels = 1500; // 9,000 bytes of path
    for (int level = 0; level < Levels; ++level) {
        folder = b.AddDirRecord(name, folder);
        b.AddFile(folder, "f", "", std::to_string(level));
    }
    b.Write(dir.File("a.spr"));
    TSprReader reader;
    reader.OpenArchive(TDiskName(dir.File("a.spr")));
    const TSprExtractSummary summary = reader.ExtractAll(TDiskName(dir.File("ziel")));
    EXPECT_EQ(summary.Written, Levels);
    EXPECT_EQ(ReadBelow(dir.Path() / "ziel", std::vector<std::string>(Levels, "ebene"), "f"),
              std::to_string(Levels - 1));
}

// A folder moved out of the destination by someone else between two entries
// is never written into again.
TEST_P(DeepRun, AFolderMovedAwayMeanwhileIsLeftAlone) {
    TTempDir dir;
    TSprBuilder b;
    b.AddPaths({{"sub\\tief\\a", "1"}, {"sub\\tief\\b", "2"}, {"sub\\c", "3"}});
    b.Write(dir.File("a.spr"));
    TSprReader reader;
    reader.OpenArchive(TDiskName(dir.File("a.spr")));
    fs::create_directory(dir.Path() / "draussen");
    TSprExtractOptions options;
    options.Events.OnProgress = [&](TSprReader*, int Index, const TArchivePath&) {
        if (Index == 1)
            fs::rename(dir.Path() / "ziel/sub", dir.Path() / "draussen/sub");
        return false;
    };
    const TSprExtractSummary summary = reader.ExtractAll(TDiskName(dir.File("ziel")), options);
    EXPECT_EQ(summary.Written, 3);
    EXPECT_EQ(FilesBelow(dir.Path() / "draussen"), (TFiles{{"sub/tief/a", "1"}}));
    EXPECT_EQ(FilesBelow(dir.Path() / "ziel"), (TFiles{{"sub/tief/b", "2"}, {"sub/c", "3"}}));
}

INSTANTIATE_TEST_SUITE_P(Ways, DeepRun, ::testing::Bool(), [](const auto& Info) {
    return std::string(Info.param ? "InOneCall" : "FolderByFolder");
});

namespace {

// Folders made by their paths ('\\' between the names), each once, without
// the copy of every path above it that AddPath makes: the trees here are deep.
class TFolderMaker {
  public:
    explicit TFolderMaker(TSprBuilder& Builder) : FBuilder(Builder) {}
    std::uint32_t Folder(const std::string& Path) {
        std::uint32_t folder = SprNoParent;
        for (std::size_t from = 0; from <= Path.size();) {
            const std::size_t end = std::min(Path.find('\\', from), Path.size());
            const std::string name = Path.substr(from, end - from);
            auto found = FMade.find({folder, name});
            if (found == FMade.end())
                found = FMade.emplace(std::pair{folder, name}, FBuilder.AddDir(name, folder)).first;
            folder = found->second;
            from = end + 1;
        }
        return folder;
    }

  private:
    TSprBuilder& FBuilder;
    std::map<std::pair<std::uint32_t, std::string>, std::uint32_t> FMade;
};

// Depth folders named "e", one in the other, below Top (none: at the top).
std::string Nested(int Depth, const std::string& Top = "") {
    std::string path = Top;
    for (int level = 0; level < Depth; ++level)
        path += path.empty() ? "e" : "\\e";
    return path;
}

// 1,024 folders named "a" and "b" after the Thue-Morse sequence, or the other
// way round: two paths of which the destination's hash is the same.
std::string ThueMorse(bool Flipped) {
    std::string path;
    for (unsigned level = 0; level < 1024; ++level)
        path += std::string(level ? "\\" : "") +
                ((std::popcount(level) % 2 == 1) != Flipped ? "b" : "a");
    return path;
}

struct TDeepOrder {
    const char* Name;
    // The folder of each entry (a file of its own), in the order listed.
    std::vector<std::string> (*Folders)();
    // The process's file limit during the run; 0 leaves it.
    rlim_t FileLimit;
};

std::ostream& operator<<(std::ostream& Out, const TDeepOrder& Order) {
    return Out << Order.Name;
}

const TDeepOrder DeepOrders[] = {
    {"BottomUpWithTwentyFiles",
     [] {
         std::vector<std::string> folders;
         for (int depth = 300; depth > 0; --depth)
             folders.push_back(Nested(depth));
         return folders;
     },
     20},
    // The checkpoints spaced wider and wider as the tree grows.
    {"TopDownWithTwentyFiles",
     [] {
         std::vector<std::string> folders;
         for (int depth = 1; depth <= 300; ++depth)
             folders.push_back(Nested(depth));
         return folders;
     },
     20},
    {"DeepAndShallowInTurn",
     [] {
         std::vector<std::string> folders;
         for (int step = 0; step < 300; ++step) {
             folders.push_back(Nested(600 - step));
             folders.push_back(Nested(1 + step));
         }
         return folders;
     },
     40},
    {"TwoBranchesClimbingInTurn",
     [] {
         std::vector<std::string> folders;
         for (int depth = 400; depth > 0; --depth) {
             folders.push_back(Nested(depth, "links"));
             folders.push_back(Nested(depth, "rechts"));
         }
         return folders;
     },
     40},
    {"TwoBranchesOfOneHashInTurn",
     [] {
         std::vector<std::string> folders;
         for (int round = 0; round < 3; ++round) {
             folders.push_back(ThueMorse(false));
             folders.push_back(ThueMorse(true));
         }
         return folders;
     },
     0},
    // Names where one ends and another goes on alike: "x", "xx", "x\\y".
    {"FoldersWhoseNamesStartAlike",
     [] {
         const std::string base = Nested(40);
         std::vector<std::string> folders;
         for (const char* below : {"x", "xx", "x\\y", "xy", "x", "xx\\y", "x\\yy", "x\\y"})
             folders.push_back(base + "\\" + below);
         return folders;
     },
     0},
};

class DeepTreeOrder : public ::testing::TestWithParam<TDeepOrder> {};

} // namespace

// Deep trees whose entries come in orders that leave no kept folder just above
// the next one, also with few files open at once: every file in its own folder.
TEST_P(DeepTreeOrder, EveryFileLandsInItsFolder) {
    TTempDir dir;
    TSprBuilder b;
    TFolderMaker folders(b);
    TFiles expected;
    const std::vector<std::string> order = GetParam().Folders();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::string name = "f" + std::to_string(i);
        b.AddFile(folders.Folder(order[i]), name, "", std::to_string(i));
        std::string path = order[i] + "/" + name;
        std::replace(path.begin(), path.end(), '\\', '/');
        expected[path] = std::to_string(i);
    }
    b.Write(dir.File("a.spr"));
    TSprReader reader;
    reader.OpenArchive(TDiskName(dir.File("a.spr")));
    TSprExtractSummary summary;
    {
        const auto few =
            GetParam().FileLimit ? std::make_unique<TFileLimit>(GetParam().FileLimit) : nullptr;
        summary = reader.ExtractAll(TDiskName(dir.File("ziel")));
    }
    EXPECT_EQ(summary.Written, int(order.size()));
    EXPECT_EQ(FilesBelow(dir.Path() / "ziel"), expected);
}

INSTANTIATE_TEST_SUITE_P(Orders, DeepTreeOrder, ::testing::ValuesIn(DeepOrders),
                         [](const auto& Info) { return std::string(Info.param.Name); });

namespace {

struct TMovedFolder {
    const char* Name;
    // The depth of the folder moved away, on a way of 600 folders.
    int Depth;
};

std::ostream& operator<<(std::ostream& Out, const TMovedFolder& Moved) {
    return Out << Moved.Name;
}

// With 40 files open at most, the way of 600 folders has checkpoints at every
// 128th depth; the entries are reached from them, each a few folders up.
const TMovedFolder MovedFolders[] = {
    {"TheCheckpointItself", 512},
    {"AFolderBetweenCheckpoints", 300},
    {"TheTopFolder", 1},
};

class FolderMovedOnTheWay : public ::testing::TestWithParam<TMovedFolder> {};

} // namespace

// Nested folders listed from the deepest up, the folder at a depth moved out
// of the destination by someone else after the 50 deepest: the entries after
// that land in folders made anew, none in the folder moved away.
TEST_P(FolderMovedOnTheWay, NothingIsWrittenIntoItAfterwards) {
    constexpr int Levels = 600, MovedAfter = 50;
    const int moved = GetParam().Depth;
    TTempDir dir;
    TSprBuilder b;
    TFolderMaker folders(b);
    // The folders at each depth as on disk, "e/e/e".
    const auto onDisk = [](int Depth) {
        std::string folder = Nested(Depth);
        std::replace(folder.begin(), folder.end(), '\\', '/');
        return folder;
    };
    TFiles inside, outside;
    for (int depth = Levels; depth > 0; --depth) {
        const std::string content = std::to_string(depth), name = "f" + content;
        b.AddFile(folders.Folder(Nested(depth)), name, "", content);
        if (depth > Levels - MovedAfter && depth >= moved)
            outside["weg" + onDisk(depth).substr(onDisk(moved).size()) + "/" + name] = content;
        else
            inside[onDisk(depth) + "/" + name] = content;
    }
    b.Write(dir.File("a.spr"));
    TSprReader reader;
    reader.OpenArchive(TDiskName(dir.File("a.spr")));
    fs::create_directory(dir.Path() / "draussen");
    TSprExtractOptions options;
    options.Events.OnProgress = [&](TSprReader*, int Index, const TArchivePath&) {
        if (Index == MovedAfter)
            fs::rename(dir.Path() / "ziel" / onDisk(moved), dir.Path() / "draussen/weg");
        return false;
    };
    TSprExtractSummary summary;
    {
        const TFileLimit few(40);
        summary = reader.ExtractAll(TDiskName(dir.File("ziel")), options);
    }
    EXPECT_EQ(summary.Written, Levels);
    EXPECT_EQ(FilesBelow(dir.Path() / "draussen"), outside);
    EXPECT_EQ(FilesBelow(dir.Path() / "ziel"), inside);
}

INSTANTIATE_TEST_SUITE_P(Depths, FolderMovedOnTheWay, ::testing::ValuesIn(MovedFolders),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// With very few files open at once, every file is still written.
TEST(RunFolders, AFileLimitOfTwentyStillWritesEverything) {
    TTempDir dir;
    TSprBuilder b;
    for (int i = 0; i < 40; ++i)
        b.AddPath("ordner" + std::to_string(i % 13) + "\\unter\\datei" + std::to_string(i), "x");
    b.Write(dir.File("a.spr"));
    TSprReader reader;
    reader.OpenArchive(TDiskName(dir.File("a.spr")));
    AllowKernelPathResolution(false);
    TSprExtractSummary summary;
    {
        const TFileLimit few(20);
        summary = reader.ExtractAll(TDiskName(dir.File("ziel")));
    }
    AllowKernelPathResolution(true);
    EXPECT_EQ(summary.Written, 40);
    EXPECT_EQ(FilesBelow(dir.Path() / "ziel").size(), 40u);
}

// A name that fits the archive's 255 bytes but not the disk's, once decoded:
// skipped with its reason, and the run goes on.
TEST(RunNames, ANameTooLongOnDiskIsSkipped) {
    TTempDir dir;
    TSprBuilder b;
    b.AddPath("d\\" + std::string(204, '\xE4'), "lang");
    b.AddPath("d\\danach", "weiter");
    b.Write(dir.File("a.spr"));
    TSprReader reader;
    reader.OpenArchive(TDiskName(dir.File("a.spr")));
    ASSERT_FALSE(reader.CheckEntry(0).Damaged());
    std::vector<std::pair<int, TSprSkipReason>> skipped;
    TSprExtractOptions options;
    options.Events.OnSkip = [&](int Index, TSprSkipReason Reason) {
        skipped.emplace_back(Index, Reason);
    };
    const TSprExtractSummary summary = reader.ExtractAll(TDiskName(dir.File("ziel")), options);
    EXPECT_EQ(skipped,
              (std::vector<std::pair<int, TSprSkipReason>>{{0, TSprSkipReason::NameTooLong}}));
    EXPECT_EQ(summary.Written, 1);
    EXPECT_EQ(FilesBelow(dir.Path() / "ziel"), (TFiles{{"d/danach", "weiter"}}));
}
