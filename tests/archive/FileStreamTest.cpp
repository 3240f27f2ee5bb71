#include "FileStream.h"

#include "SprBuilder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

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
        TFileStream::Create(inMissingFolder);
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
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = char(i * 7 + i / 4096);
    WriteFileBytes(dir.File("quelle"), content);

    TFileStream source = TFileStream::OpenRead(dir.File("quelle"));
    EXPECT_EQ(source.Size(), content.size());
    char tail[10];
    source.Seek(content.size() - 4);
    EXPECT_EQ(source.Read(tail, sizeof tail), 4u);
    source.Seek(content.size() + 1000);
    EXPECT_EQ(source.Read(tail, sizeof tail), 0u);
    source.Seek(content.size() - 4);
    EXPECT_THROW(source.ReadBuffer(tail, sizeof tail), EReadError);

    // Create empties an existing file.
    WriteFileBytes(dir.File("ziel"), "old content that must go");
    TFileStream target = TFileStream::Create(dir.File("ziel"));
    source.Seek(3);
    target.CopyFrom(source, content.size() - 3);
    target.Close();
    EXPECT_EQ(ReadFileBytes(dir.File("ziel")), content.substr(3));

    source.Seek(content.size() - 10);
    TFileStream short_target = TFileStream::Create(dir.File("kurz"));
    EXPECT_THROW(short_target.CopyFrom(source, 11), EReadError);
}

TEST(FileStream, OpenArchiveStaysWritableForOthers) {
    TTempDir dir;
    WriteFileBytes(dir.File("a.spr"), "SPCD");
    TFileStream reader = TFileStream::OpenRead(dir.File("a.spr"));
    EXPECT_NO_THROW(TFileStream::Create(dir.File("a.spr")).Close());
}

TEST(FileStream, FullDiskIsAWriteError) {
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    TFileStream full = TFileStream::Create("/dev/full");
    const std::string data(100, 'x');
    EXPECT_THROW(
        {
            full.WriteBuffer(data.data(), data.size());
            full.Close();
        },
        EWriteError);
}

TEST(FileStream, ForceDirectoriesCreatesMissingParents) {
    TTempDir dir;
    EXPECT_TRUE(ForceDirectories(dir.Path() / "a" / "b" / "c"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "a" / "b" / "c"));
    EXPECT_TRUE(ForceDirectories(dir.Path() / "a"));
    WriteFileBytes(dir.File("datei"), "x");
    EXPECT_FALSE(ForceDirectories(dir.Path() / "datei" / "unter"));
}
