// mount for real, where the system lets this process mount FUSE file
// systems: every file against extract's, modes, times and inode numbers,
// reads at random offsets from several threads, a damaged entry's EIO and
// its log line, and both ways to end the mount.
#include "CliRun.h"
#include "FileBytes.h"
#include "SprBuilder.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// At 3 MiB the file is far larger than one FUSE request, so reading it takes many requests at
// different offsets.
constexpr std::size_t LargeSize = 3u << 20;
// The damaged entry's stream decodes to this many bytes, while its header claims twice as many.
// The log line expected in the foreground test spells both numbers out, so change them together.
constexpr std::uint32_t CutHolds = 200000;

// The same Size and Seed give the same text on every run, as the output of mt19937 is fixed by the
// standard. The loop may overshoot by part of a word or number; the final resize cuts to exactly
// Size.
std::string Text(std::size_t Size, unsigned Seed) {
    std::mt19937 rng(Seed);
    static const char* const words[] = {"archiv", "ring", "fenster", "zarnovik", "eintrag", "der"};
    std::string s;
    while (s.size() < Size) {
        s += words[rng() % std::size(words)];
        s += rng() % 9 ? " " : "\n";
        if (rng() % 40 == 0)
            s += std::to_string(rng());
    }
    s.resize(Size);
    return s;
}

// The path bytes are single-byte characters: \xDF here is looked up as \xC3\x9F, its UTF-8 form,
// in the tests below. Besides plain and packed files there is an empty one, a damaged one, and one
// whose path climbs out of the folder.
TSprBuilder Sample() {
    TSprBuilder b;
    b.AddPath("daten\\liesmich.txt", "Hallo");
    b.AddPackedPath("daten\\gro\xDF\\lang.txt", Text(LargeSize, 1));
    b.AddPath("texte\\leer.txt", "");
    b.AddPath("texte\\roh.bin", Text(100000, 2));
    const std::uint32_t cut = b.AddPackedPath("texte\\kurz.txt", Text(CutHolds, 3));
    // Only the stated size is changed, not the stream: 400000 bytes promised, 200000 there.
    b.File(cut).UnpackedSize = 2 * CutHolds;
    b.AddPath("..\\draussen.txt", "nein");
    return b;
}

// The mount point stands between blanks in each line of mountinfo. Searching with a blank on both
// sides keeps "/t/mnt" from matching "/t/mnt2" or "/t/mnt/sub".
bool Mounted(const fs::path& Folder) {
    std::ifstream mounts("/proc/self/mountinfo");
    std::string wanted = " ";
    wanted += Folder.string();
    wanted += ' ';
    for (std::string line; std::getline(mounts, line);)
        if (line.find(wanted) != std::string::npos)
            return true;
    return false;
}

// Why this process cannot mount FUSE file systems here; empty when it can.
std::string WhyNoFuse() {
    if (!fs::exists("/dev/fuse"))
        return "/dev/fuse fehlt (kein FUSE im Kernel oder im Container)";
    if (std::system("command -v fusermount3 >/dev/null") != 0)
        return "fusermount3 fehlt (Debian: fuse3)";
    // A container may show the device and still refuse it, so only opening it tells whether it can
    // be used.
    const int handle = ::open("/dev/fuse", O_RDWR);
    if (handle < 0)
        return std::string("/dev/fuse lässt sich nicht öffnen: ") + std::strerror(errno);
    ::close(handle);
    return "";
}

class MountTest : public testing::Test {
  protected:
    // GTEST_SKIP leaves SetUp at once and the test body does not run. TearDown still does, which
    // is why it looks for a mount before ending one.
    void SetUp() override {
        const std::string why = WhyNoFuse();
        if (!why.empty())
            GTEST_SKIP() << "Kein echtes Einhängen möglich: " << why;
        Sample().Write((Cli.Folder() / "a.spr").string());
        // An old, fixed time, so that a mount showing the current time instead of the archive's
        // cannot pass by chance.
        ASSERT_EQ(std::system(
                      ("touch -d '2002-03-04 05:06:07' " + Quote((Cli.Folder() / "a.spr").string()))
                          .c_str()),
                  0);
        // The files extract writes are the reference for the mount. Both commands read the same
        // archive, so the tests compare the two results instead of spelling out contents.
        ASSERT_EQ(Cli.Run("extract -q -C ausgepackt a.spr").Exit, 1);
        Expected = FilesBelow(Cli.Folder() / "ausgepackt");
        fs::create_directory(Point);
    }
    // A test that stopped at a failed ASSERT can leave the mount standing. It has to go before the
    // members, Cli among them, are destroyed.
    void TearDown() override {
        if (Mounted(Point)) {
            EXPECT_EQ(std::system(("fusermount3 -u " + Quote(Point.string())).c_str()), 0);
        }
    }

    // Without -f the command returns while the mount stays up, so the folder must already be
    // mounted when Run comes back. No waiting is needed here, unlike in the foreground test.
    void Mount() {
        const TCliRun run = Cli.Run("mount a.spr mnt");
        ASSERT_EQ(run.Exit, 1) << run.Err; // the entry that climbs out is a warning
        ASSERT_NE(run.Err.find("draussen.txt: übersprungen"), std::string::npos) << run.Err;
        ASSERT_TRUE(Mounted(Point));
    }
    // Waits 100 times 20 ms at most, about 2 s, before the mount counts as stuck.
    void Unmount() {
        ASSERT_EQ(std::system(("fusermount3 -u " + Quote(Point.string())).c_str()), 0);
        // The background process ends with the mount.
        for (int i = 0; i < 100 && Mounted(Point); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(Mounted(Point));
    }
    // Keys are relative to the mount point and take in folders as well as files, so the maps of
    // two successive mounts can be compared directly.
    std::map<std::string, ino_t> Inodes() const {
        std::map<std::string, ino_t> inodes;
        for (const auto& item : fs::recursive_directory_iterator(Point)) {
            struct stat st {};
            ::lstat(item.path().c_str(), &st);
            inodes[fs::relative(item.path(), Point).string()] = st.st_ino;
        }
        return inodes;
    }

    TCli Cli;
    // Built from Cli, which therefore has to be declared first: members are initialised in the
    // order of their declaration.
    const fs::path Point = Cli.Folder() / "mnt";
    // Path below the folder, with '/', to content, as extract left it.
    std::map<std::string, std::string> Expected;
};

TEST_F(MountTest, ShowsWhatExtractWritesReadOnlyWithStableInodes) {
    Mount();
    // The damaged entry reads as far as its stream goes: compared below.
    std::map<std::string, std::string> shown;
    for (const auto& item : fs::recursive_directory_iterator(Point)) {
        struct stat st {};
        ASSERT_EQ(::stat(item.path().c_str(), &st), 0);
        struct stat archive {};
        ::stat((Cli.Folder() / "a.spr").c_str(), &archive);
        EXPECT_EQ(st.st_mtime, archive.st_mtime) << item.path();
        // The mask drops the file type and keeps the permission bits: folders can be entered and
        // listed, files only read.
        EXPECT_EQ(st.st_mode & 07777, item.is_directory() ? 0555u : 0444u) << item.path();
        const std::string name = fs::relative(item.path(), Point).string();
        if (item.is_regular_file() && name != "texte/kurz.txt")
            shown[name] = ReadFileBytes(item.path().string());
    }
    std::map<std::string, std::string> expected = Expected;
    expected.erase("texte/kurz.txt");
    EXPECT_EQ(shown, expected);
    // The size shown is the header's 400000, although only 200000 bytes can be decoded.
    EXPECT_EQ(fs::file_size(Point / "texte" / "kurz.txt"), 2 * CutHolds);

    // Nothing can be written or made.
    EXPECT_LT(::open((Point / "daten" / "liesmich.txt").c_str(), O_WRONLY), 0);
    EXPECT_LT(::mkdir((Point / "neu").c_str(), 0755), 0);

    // The numbers must be the same for a second process that mounts the archive afresh, so they
    // may not depend on anything that changes from one run to the next.
    const auto inodes = Inodes();
    Unmount();
    Mount();
    EXPECT_EQ(Inodes(), inodes);
    Unmount();
}

TEST_F(MountTest, RandomReadsFromSeveralThreads) {
    Mount();
    const std::string& whole = Expected.at("daten/gro\xC3\x9F/lang.txt");
    const fs::path file = Point / "daten" / "gro\xC3\x9F" / "lang.txt";
    // The threads only count mismatches; the verdict falls once, after all of them have joined.
    std::atomic<int> wrong = 0;
    std::vector<std::thread> readers;
    for (unsigned t = 0; t < 4; ++t)
        readers.emplace_back([&, t] {
            const int handle = ::open(file.c_str(), O_RDONLY);
            std::mt19937 rng(t);
            std::string piece;
            for (int i = 0; i < 200; ++i) {
                // Up to 99 bytes past the end, where a read has to return nothing.
                const std::size_t offset = rng() % (LargeSize + 100);
                // Two reads in three stay below 9000 bytes; the others go up to 299999, more than
                // one FUSE request carries.
                const std::size_t count = rng() % 3 ? rng() % 9000 : rng() % 300000;
                piece.resize(count);
                const ssize_t got = ::pread(handle, piece.data(), count, off_t(offset));
                // A short read counts as wrong unless the file ends there. With 10 bytes left and
                // 100 asked for, exactly those 10 must come. The offset is tested first because
                // substr throws when it starts past the end.
                if (got < 0 || piece.substr(0, std::size_t(got)) !=
                                   (offset < whole.size() ? whole.substr(offset, count) : ""))
                    ++wrong;
            }
            ::close(handle);
        });
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, 0);
    Unmount();
}

// In the foreground: a read past a damaged entry's decoded bytes fails with
// EIO and the reason goes to stderr; Ctrl+C ends the mount cleanly.
TEST_F(MountTest, DamageInTheForegroundAndCtrlC) {
    const std::string err = (Cli.Folder() / "stderr.txt").string();
    const pid_t child = ::fork();
    if (child == 0) {
        // The archive and the mount point are passed as relative names. A child that fails before
        // exec leaves with _exit, so it runs none of the test program's exit handlers.
        if (::chdir(Cli.Folder().c_str()) != 0)
            ::_exit(127);
        const int out = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 2);
        ::execl(KELVATAR_CLI, KELVATAR_CLI, "mount", "-f", "a.spr", "mnt", nullptr);
        ::_exit(127);
    }
    // The command does not return while the mount stands, so the parent polls for it, for 5 s at
    // most.
    for (int i = 0; i < 250 && !Mounted(Point); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(Mounted(Point)) << ReadFileBytes(err);

    const int handle = ::open((Point / "texte" / "kurz.txt").c_str(), O_RDONLY);
    ASSERT_GE(handle, 0);
    std::string content(2 * CutHolds, '\0');
    std::size_t done = 0;
    ssize_t got;
    // Ends at 0, the end of the file, or at -1. Were all 400000 bytes delivered, the last read
    // would ask for none and give 0, and the check for -1 below would fail.
    while ((got = ::read(handle, content.data() + done, content.size() - done)) > 0)
        done += std::size_t(got);
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(handle);
    EXPECT_EQ(got, -1);
    EXPECT_EQ(error, EIO);
    // The reply that reaches past the decoded bytes fails whole: the bytes
    // before it are those of the stream.
    EXPECT_LE(done, CutHolds);
    // So done lies between 200000 - 131072 = 68928 and 200000.
    EXPECT_GE(done + 128 * 1024, CutHolds); // FUSE reads 128 KiB at most
    // Compared inside EXPECT_TRUE, so that a failure does not print up to 200000 bytes twice.
    EXPECT_TRUE(content.substr(0, done) == Expected.at("texte/kurz.txt").substr(0, done));

    ::kill(child, SIGINT);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Ctrl+C must lead to an ordinary exit; a process killed by the signal would have no exit code
    // to compare.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1); // the warning at the start
    EXPECT_FALSE(Mounted(Point));
    EXPECT_NE(ReadFileBytes(err).find("texte/kurz.txt: gepackte Daten enden nach 200000 von "
                                      "400000 Bytes"),
              std::string::npos)
        << ReadFileBytes(err);
}

} // namespace
