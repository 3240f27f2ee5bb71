/*
 * Tries the file stream on real files: sequential and positioned reading, writing, and the errors
 * with their exact messages. Sources are opened with OpenRead, targets are made by
 * CreateDestinationFile, which also takes the identity of an open archive so as not to replace it.
 * Read, ReadBuffer and Seek work on the stream's own position, while ReadAt takes a position with
 * each call and leaves that one alone. Some cases need POSIX calls or device files.
 */
#include "FileStream.h"

#include "DestinationFolder.h"
#include "SprBuilder.h"
#include "TempDir.h"

#include <atomic>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

TEST(FileStream, ErrorsCarryTheirMessages) {
    TTempDir dir;
    const std::string missing = dir.File("fehlt.spr");
    try {
        TFileStream::OpenRead(missing);
        FAIL();
    } catch (const EFOpenError& error) {
        EXPECT_EQ(std::string(error.what()), "Datei " + missing + " kann nicht geöffnet werden");
    }
    const std::string inMissingFolder = dir.File("nicht/da.bin");
    try {
        // The second argument identifies a file that must not be replaced; the empty one used here
        // names none.
        CreateDestinationFile(inMissingFolder, {});
        FAIL();
    } catch (const EFCreateError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Datei " + inMissingFolder + " kann nicht erstellt werden");
    }
    EXPECT_STREQ(EReadError().what(), "Stream-Lesefehler");
    EXPECT_STREQ(EWriteError().what(), "Stream-Schreibfehler");
}

TEST(FileStream, ReadsShortAtTheEndAndCopiesInPieces) {
    TTempDir dir;
    std::string content(600 * 1024, '\0');
    // i * 7 alone would repeat every 256 bytes. The second term shifts each block of 4096 by one,
    // and as there are only 150 blocks, a block copied from the wrong place shows up.
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = char(i * 7 + i / 4096);
    WriteFileBytes(dir.File("quelle"), content);

    TFileStream source = TFileStream::OpenRead(dir.File("quelle"));
    EXPECT_EQ(source.Size(), content.size());
    char tail[10];
    source.Seek(content.size() - 4);
    // Read returns the number of bytes it got, 4 here and 0 beyond the end. ReadBuffer wants all
    // ten or throws, as the check further down shows.
    EXPECT_EQ(source.Read(tail, sizeof tail), 4u);
    source.Seek(content.size() + 1000);
    EXPECT_EQ(source.Read(tail, sizeof tail), 0u);
    source.Seek(content.size() - 4);
    EXPECT_THROW(source.ReadBuffer(tail, sizeof tail), EReadError);

    // An existing file is replaced by an empty one.
    WriteFileBytes(dir.File("ziel"), "old content that must go");
    TFileStream target = CreateDestinationFile(dir.File("ziel"), {});
    // Starts three bytes in, so the target's contents do not line up with the source's blocks.
    target.WriteBuffer(content.data() + 3, content.size() - 3);
    // Closed before the comparison, so that everything written has reached the file when it is
    // read back.
    target.Close();
    EXPECT_EQ(ReadFileBytes(dir.File("ziel")), content.substr(3));
}

// Positioned reads from several threads on one stream, interleaved with the
// stream's own reads: each gets the bytes at its position, and the stream's
// position and read-ahead stay its own.
TEST(FileStream, PositionedReadsFromSeveralThreadsAtOnce) {
    TTempDir dir;
    std::string content(1 << 20, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = char(i * 131 + i / 977);
    WriteFileBytes(dir.File("quelle"), content);
    TFileStream source = TFileStream::OpenRead(dir.File("quelle"));

    std::atomic<int> wrong = 0;
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&, t] {
            // Each thread has its own buffer; only the stream, the content and the atomic counter
            // are shared.
            std::vector<char> piece(5000);
            for (std::size_t at = std::size_t(t) * 333; at < content.size(); at += 40009) {
                const std::size_t got = source.ReadAt(at, piece.data(), piece.size());
                if (std::string(piece.data(), got) != content.substr(at, piece.size()))
                    ++wrong;
            }
        });
    // Runs while the threads are reading. Had ReadAt moved the stream's position, this loop would
    // skip or repeat bytes and own would differ from the content after byte 100.
    source.Seek(100);
    std::string own;
    char chunk[777];
    for (std::size_t got; (got = source.Read(chunk, sizeof chunk)) > 0;)
        own.append(chunk, got);
    // The threads must have ended before wrong is judged, and before the source and content they
    // refer to go away.
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(own, content.substr(100));
    EXPECT_EQ(source.ReadAt(content.size() - 3, chunk, sizeof chunk), 3u);
    EXPECT_EQ(source.ReadAt(content.size() + 5, chunk, sizeof chunk), 0u);
}

TEST(FileStream, OpenArchiveStaysWritableForOthers) {
    TTempDir dir;
    WriteFileBytes(dir.File("a.spr"), "SPCD");
    TFileStream reader = TFileStream::OpenRead(dir.File("a.spr"));
    // Others may write it; only extraction itself refuses to replace it.
    EXPECT_NO_THROW(WriteFileBytes(dir.File("a.spr"), "SPCR"));
    // The open stream's identity lets the call recognise the file. The refusal has to come before
    // the file is emptied, which the next check shows by finding its contents unchanged.
    EXPECT_THROW(CreateDestinationFile(dir.File("a.spr"), reader.Identity()), EFProtectedError);
    EXPECT_EQ(ReadFileBytes(dir.File("a.spr")), "SPCR");
}

TEST(FileStream, FoldersPipesAndDevicesAreNoArchives) {
    TTempDir dir;
    // The pipe has no writer, so a blocking open would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
    const struct {
        std::string Name, Message;
    } cases[] = {
        {dir.File(""), "Datei " + dir.File("") + " kann nicht geöffnet werden: sie ist ein Ordner"},
        // Opening a FIFO for reading would wait for a writer for ever.
        {dir.File("pipe"), "Datei " + dir.File("pipe") +
                               " kann nicht geöffnet werden: sie ist keine gewöhnliche Datei"},
        {"/dev/null",
         "Datei /dev/null kann nicht geöffnet werden: sie ist keine gewöhnliche Datei"},
    };
    for (const auto& c : cases) {
        try {
            TFileStream::OpenRead(c.Name);
            // Notes the failure without leaving the loop, so the remaining names are still tried.
            ADD_FAILURE() << c.Name;
        } catch (const EFOpenError& error) {
            EXPECT_EQ(std::string(error.what()), c.Message);
        }
    }
}

TEST(FileStream, LongNamesAreShortenedInMessages) {
    // The name has 609 bytes. The message must stay below 250 and keep both ends, as the start
    // tells the place and the end the file.
    const std::string name = "/ziel/" + std::string(300, 'a') + "/ä" + std::string(300, 'b');
    const std::string message = EFCreateError(name).what();
    EXPECT_LT(message.size(), 250u);
    EXPECT_TRUE(message.starts_with("Datei /ziel/aaa")) << message;
    EXPECT_TRUE(message.ends_with("bbb kann nicht erstellt werden")) << message;
    EXPECT_NE(message.find("…"), std::string::npos);
    EXPECT_EQ(ShortenedName("/kurz/genug"), "/kurz/genug");
}

TEST(FileStream, FullDiskIsAWriteError) {
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    // Opened directly: creating a file would replace the device.
    TFileStream full = TFileStream::Adopt(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    // /dev/full refuses what is written to it. So few bytes may be held back until the stream is
    // closed, so the write and Close stand in one block and either may throw.
    const std::string data(100, 'x');
    EXPECT_THROW(
        {
            full.WriteBuffer(data.data(), data.size());
            full.Close();
        },
        EWriteError);
}
