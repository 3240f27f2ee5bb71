// Writes the seed corpora of the fuzz targets below a folder: archive/ with
// archives made by the test builder (both variants, stored and packed entries,
// damaged ones), slzx/ with packed streams of the test encoder, entrypath/
// with the entry paths those archives list and a few that try to climb out.
#include "SlzxEncoder.h"
#include "SprBuilder.h"
#include "SprReader.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Compressible text: repeats within the window, and long enough for the
// packed form to pass the 2048-byte ring several times.
std::string Text(int Lines) {
    std::string text;
    for (int i = 0; i < Lines; ++i)
        text += "Zeile " + std::to_string(i % 13) + ": Der Zwerg z\xE4hlt die Sch\xE4tze.\n";
    return text;
}

// Bytes that hardly repeat, so that the packed form is mostly literals.
std::string Noise(std::size_t Size) {
    std::string bytes(Size, '\0');
    std::uint32_t state = 0x2545F491;
    for (char& b : bytes) {
        state = state * 1103515245 + 12345;
        b = char(state >> 16);
    }
    return bytes;
}

// data\sound\door01, data\sound\musik.mid (packed), data\liesmich.txt
// (packed), gfx\logo (stored), gfx\leer (empty, packed).
TSprBuilder Sample(TSprSignature Variant, std::uint8_t Key) {
    TSprBuilder b(Variant, Key);
    const auto data = b.AddDir("data");
    const auto sound = b.AddDir("sound", data);
    const auto gfx = b.AddDir("gfx");
    b.AddFile(sound, "door", "01", "knarr");
    b.AddPackedFile(sound, "musik", ".mid", Text(120));
    b.AddPackedFile(data, "liesmich", ".txt", Noise(300));
    b.AddFile(gfx, "logo", "", Noise(64));
    b.AddPackedFile(gfx, "leer", "", "");
    return b;
}

using TDamage = std::function<void(TSprBuilder&)>;

struct TArchiveSeed {
    const char* Name;
    TSprSignature Variant;
    TDamage Damage;
};

const TArchiveSeed ArchiveSeeds[] = {
    {"spcd-sample", SprSignatureD, {}},
    {"spcr-sample", SprSignatureR, {}},
    {"spcd-tables-first", SprSignatureD,
     [](TSprBuilder& B) {
         using P = TSprBuilder::TPiece;
         B.SetOrder({P::Files, P::Dirs, P::Pool, P::Data});
         B.SetGap(5);
     }},
    {"spcr-odd-names", SprSignatureR,
     [](TSprBuilder& B) {
         const auto nameless = B.AddDir("");
         B.AddFile(nameless, "\x80\xFF\xE4", "", "x");
         B.AddFile(B.AddDir(".."), "..", "", "up");
         B.AddFile(nameless, "a\\..\\..\\b", "/c", "slashes");
     }},
    {"spcd-large-packed", SprSignatureD,
     [](TSprBuilder& B) { B.AddPackedFile(0, "gross", ".txt", Text(2000)); }},
    {"spcd-unknown-method", SprSignatureD, [](TSprBuilder& B) { B.File(1).Method = "ABCD"; }},
    {"spcd-method-with-zero", SprSignatureD,
     [](TSprBuilder& B) { B.File(2).Method = std::string("SL\0X", 4); }},
    {"spcd-packed-past-end", SprSignatureD,
     [](TSprBuilder& B) { B.File(1).Words[0x30] = 0x7FFFFFFF; }},
    {"spcd-stored-past-end", SprSignatureD,
     [](TSprBuilder& B) { B.File(3).UnpackedSize = 100000; }},
    {"spcr-packed-short-stream", SprSignatureR,
     [](TSprBuilder& B) { B.File(1).UnpackedSize = 70000; }},
    {"spcd-parent-loop", SprSignatureD,
     [](TSprBuilder& B) {
         // Directories 3 to 5 after the sample's three: 3 -> 5 -> 4 -> 3.
         B.AddDirRecord(B.AddString("a"), 5);
         B.AddDirRecord(B.AddString("b"), 3);
         B.AddDirRecord(B.AddString("c"), 4);
         B.AddFile(5, "im", "kreis", "o");
     }},
    {"spcd-indices-out-of-range", SprSignatureD,
     [](TSprBuilder& B) {
         B.AddDirRecord(77777, 999);
         B.File(0).DirIndex = 12345;
         B.File(1).NameIndex = 0xFFFFFFFF;
         B.File(3).SuffixIndex = 4000;
     }},
    {"spcr-short-file-table", SprSignatureR,
     [](TSprBuilder& B) { B.SetHeaderWord(SprLayoutR.FileTableSize, 2 * 52 + 7); }},
    {"spcd-long-file-table", SprSignatureD,
     [](TSprBuilder& B) { B.SetHeaderWord(SprLayoutD.FileTableSize, 8 * 52); }},
    {"spcd-name-count-past-pool", SprSignatureD,
     [](TSprBuilder& B) { B.SetHeaderWord(SprLayoutD.NameCount, 40); }},
    {"spcr-pool-cut-short", SprSignatureR,
     [](TSprBuilder& B) { B.SetHeaderWord(SprLayoutR.PoolSize, 9); }},
    {"spcd-key-zero", SprSignatureD,
     [](TSprBuilder& B) { B.SetHeaderWord(SprLayoutD.KeyByte, 0x12345600); }},
    {"spcd-tables-past-end", SprSignatureD,
     [](TSprBuilder& B) { B.SetHeaderWord(SprLayoutD.DirTableOffset, 0x7FFFFFF0); }},
};

struct TSlzxSeed {
    const char* Name;
    std::string Content;
    // UnpackedSize given with the stream, as a share of the content's size:
    // the content itself, a cut that stops decoding early, more than the
    // stream holds.
    int Percent;
};

void WriteSeed(const fs::path& Folder, const std::string& Name, const std::string& Bytes) {
    fs::create_directories(Folder);
    WriteFileBytes((Folder / Name).string(), Bytes);
}

// The 8 bytes in front of a packed stream that the slzx target reads.
std::string SlzxHeader(std::uint32_t UnpackedSize, std::uint8_t PieceSeed, std::uint8_t Largest,
                       std::uint8_t Undelivered) {
    return {char(UnpackedSize),
            char(UnpackedSize >> 8),
            char(UnpackedSize >> 16),
            '\xA5',
            char(PieceSeed),
            '\0',
            char(Largest),
            char(Undelivered)};
}

std::vector<std::string> ListedPaths(const std::string& ArchiveFile) {
    std::vector<std::string> paths;
    TSprReader reader;
    try {
        reader.OpenArchive(TDiskName(ArchiveFile));
        for (int i = 0; i < reader.FileCount(); ++i)
            paths.push_back(reader.GetFilePath(i).Bytes());
    } catch (const EArchiveError&) {
        // Refused archives list nothing.
    }
    return paths;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-seeds FOLDER\n");
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path archives = root / "archive", streams = root / "slzx", paths = root / "entrypath";

    std::set<std::string> listed;
    for (const TArchiveSeed& seed : ArchiveSeeds) {
        for (const std::uint8_t key : {0x5A, 0x01, 0xFF}) {
            TSprBuilder b = Sample(seed.Variant, key);
            if (seed.Damage)
                seed.Damage(b);
            const std::string name = std::string(seed.Name) + "-key" + std::to_string(key);
            WriteSeed(archives, name, b.Build());
            for (const std::string& path : ListedPaths((archives / name).string()))
                listed.insert(path);
            if (seed.Damage)
                break; // one key is enough for a damaged archive
        }
    }
    const std::string whole = Sample(SprSignatureD, 0x5A).Build();
    WriteSeed(archives, "spcd-cut-in-half", whole.substr(0, whole.size() / 2));
    WriteSeed(archives, "spcr-header-only", Sample(SprSignatureR, 0x5A).Build().substr(0, 56));
    WriteSeed(archives, "spcd-empty", TSprBuilder(SprSignatureD).Build());
    WriteSeed(archives, "no-signature", "spcd");
    WriteSeed(archives, "three-bytes", "SPC");

    const TSlzxSeed slzxSeeds[] = {
        {"text", Text(200), 100},
        {"text-cut", Text(200), 60},
        {"text-more", Text(40), 150},
        {"noise", Noise(3000), 100},
        {"zeros", std::string(9000, '\0'), 100},
        {"short", "abcabcx", 100},
        {"empty", "", 100},
        // Past the streaming decoder's 64 KiB output buffer, several times.
        {"long-text", Text(2000), 100},
        {"long-zeros", std::string(150000, '\0'), 100},
    };
    for (const TSlzxSeed& seed : slzxSeeds) {
        const std::string packed = SlzxCompress(seed.Content);
        const auto size = std::uint32_t(seed.Content.size() * seed.Percent / 100);
        WriteSeed(streams, std::string(seed.Name) + "-whole", SlzxHeader(size, 1, 16, 0) + packed);
        WriteSeed(streams, std::string(seed.Name) + "-pieces", SlzxHeader(size, 7, 5, 0) + packed);
        WriteSeed(streams, std::string(seed.Name) + "-ends-early",
                  SlzxHeader(size, 3, 9, 40) + packed);
    }

    listed.insert({"data\\sound\\door01", "..\\b", "a\\..\\..\\b", "a/./b\\", "C:\\windows\\x",
                   "\\\\server\\share\\f", "a\\.", "a\\b\\.."});
    int number = 0;
    for (const std::string& path : listed)
        WriteSeed(paths, "path-" + std::to_string(number++), path);
    return 0;
}
