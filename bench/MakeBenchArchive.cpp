// Writes the archives the timing scripts in bench/ work on.
//   tree OUT.spr FOLDER ENTRIES DIRS  small stored entries in DIRS folders, and
//                                     the same files below FOLDER (for tar)
//   big OUT.spr MIB                   one packed entry of MIB mebibytes
//   packed OUT.spr ENTRIES KIB        ENTRIES packed entries of KIB kibibytes
//                                     each, in 20 folders
//   deep OUT.spr LEVELS FILES         LEVELS nested folders that all use one
//                                     name of 65,535 bytes, FILES files below
//   chain OUT.spr LEVELS FILES        LEVELS nested folders of one short name
//                                     (every path too long), FILES at the bottom
//   nested OUT.spr LEVELS             LEVELS nested folders with a file in each
//   nested-up OUT.spr LEVELS          the same with the files listed from the
//                                     deepest folder up
//   sparse OUT.spr MIB                a header alone in a sparse file of MIB
//                                     mebibytes, with the largest counts that
//                                     fit the file
//   longname OUT.spr                  a file whose name is 204 umlauts (408
//                                     bytes in UTF-8), then 20 plain files
//   counted OUT.spr                   a file table declared 4 records long
//                                     where the file holds 2, as a cut download
//   wide OUT.spr FOLDERS              FOLDERS folders side by side in one, with
//                                     an empty file each
#include "SlzxEncoder.h"
#include "SprBuilder.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string Content(std::size_t Size, unsigned Seed) {
    std::string text;
    text.reserve(Size + 64);
    unsigned state = Seed * 2654435761u + 1;
    while (text.size() < Size) {
        state = state * 1103515245u + 12345u;
        text += "Eintrag " + std::to_string(state % 1000) + " im Gew\xF6lbe, Wert " +
                std::to_string(state >> 20) + ";\n";
    }
    text.resize(Size);
    return text;
}

int MakeTree(const std::string& Out, const std::filesystem::path& Folder, int Entries, int Dirs) {
    TSprBuilder b;
    std::vector<std::uint32_t> dirs;
    for (int d = 0; d < Dirs; ++d) {
        const std::string name = "ordner" + std::to_string(d);
        dirs.push_back(b.AddDir(name));
        std::filesystem::create_directories(Folder / name);
    }
    for (int i = 0; i < Entries; ++i) {
        const std::string content = Content(200 + std::size_t(i % 37) * 100, unsigned(i));
        const std::string name = "datei" + std::to_string(i) + ".txt";
        b.AddFile(dirs[std::size_t(i % Dirs)], name, "", content);
        WriteFileBytes((Folder / ("ordner" + std::to_string(i % Dirs)) / name).string(), content);
    }
    b.Write(Out);
    return 0;
}

int MakeBig(const std::string& Out, std::size_t MiB) {
    TSprBuilder b;
    b.AddPackedFile(b.AddDir("gross"), "eintrag", ".txt", Content(MiB << 20, 1));
    b.Write(Out);
    return 0;
}

int MakePacked(const std::string& Out, int Entries, std::size_t KiB) {
    TSprBuilder b;
    std::vector<std::uint32_t> dirs;
    for (int d = 0; d < 20; ++d)
        dirs.push_back(b.AddDir("ordner" + std::to_string(d)));
    for (int i = 0; i < Entries; ++i)
        b.AddPackedFile(dirs[std::size_t(i % 20)], "datei" + std::to_string(i), ".txt",
                        Content(KiB << 10, unsigned(i)));
    b.Write(Out);
    return 0;
}

// The name passes a check that counts the archive's bytes (204) but not one
// that counts what the disk stores; the files after it show that the run
// goes on.
int MakeLongName(const std::string& Out) {
    TSprBuilder b;
    const std::uint32_t dir = b.AddDir("lang");
    b.AddFile(dir, std::string(204, '\xE4'), "", "umlaute");
    for (int i = 0; i < 20; ++i)
        b.AddFile(dir, "danach" + std::to_string(i), ".txt", "kurz");
    b.Write(Out);
    return 0;
}

int MakeCounted(const std::string& Out) {
    using P = TSprBuilder::TPiece;
    TSprBuilder b;
    // Small enough that the declared table is larger than the whole file.
    const std::uint32_t dir = b.AddDir("t");
    b.AddFile(dir, "a", "", "1");
    b.AddFile(dir, "b", "", "2");
    b.SetOrder({P::Data, P::Pool, P::Dirs, P::Files});
    b.SetHeaderWord(SprLayoutD.FileCount, 4);
    b.SetHeaderWord(SprLayoutD.FileTableSize, 4 * sizeof(TSprFileRecord));
    b.Write(Out);
    return 0;
}

// Folders in one parent chain; Files files at the bottom, or one file in
// every folder.
// With FileInEach, one file per level; listed from the deepest up with
// BottomUp.
int MakeChain(const std::string& Out, int Levels, int Files, bool FileInEach,
              bool BottomUp = false) {
    TSprBuilder b;
    const std::uint32_t name = b.AddString("e");
    const std::uint32_t suffix = b.AddString(".txt");
    // (Appended, not added with +, which GCC 12 warns about wrongly.)
    const auto file = [&](std::uint32_t Dir, int Number) {
        std::string text = "f";
        text += std::to_string(Number);
        b.AddFileRecord({Dir, b.AddString(text), suffix, 1, {}, "a", {}});
    };
    std::uint32_t dir = SprNoParent;
    std::vector<std::uint32_t> dirs;
    for (int level = 0; level < Levels; ++level) {
        dirs.push_back(dir = b.AddDirRecord(name, dir));
        if (FileInEach && !BottomUp)
            file(dir, level);
    }
    for (int level = Levels - 1; FileInEach && BottomUp && level >= 0; --level)
        file(dirs[std::size_t(level)], level);
    for (int i = 0; i < Files; ++i)
        file(dir, i);
    b.Write(Out);
    return 0;
}

int MakeWide(const std::string& Out, int Folders) {
    TSprBuilder b;
    const std::uint32_t wide = b.AddDir("breit");
    for (int k = 0; k < Folders; ++k)
        b.AddFile(b.AddDir("unter" + std::to_string(k), wide), "datei", ".dat", "");
    b.Write(Out);
    return 0;
}

int MakeSparse(const std::string& Out, std::uint64_t MiB) {
    const std::uint64_t size = MiB << 20;
    std::string header(SprHeaderSizeD, '\0');
    std::copy(SprSignatureD.begin(), SprSignatureD.end(), header.begin());
    const auto put = [&](std::size_t At, std::uint64_t Value) {
        for (int i = 0; i < 4; ++i)
            header[At + std::size_t(i)] = char(Value >> (8 * i));
    };
    const TSprHeaderLayout& l = SprLayoutD;
    put(l.KeyByte, 0x5A);
    put(l.NameCount, size / 2);
    put(l.PoolSize, size);
    put(l.DirCount, size / sizeof(TSprDirRecord));
    put(l.DirTableSize, size);
    put(l.FileCount, size / sizeof(TSprFileRecord));
    put(l.FileTableSize, size);
    WriteFileBytes(Out, header);
    std::filesystem::resize_file(Out, size);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 5 && args[0] == "tree")
        return MakeTree(args[1], args[2], std::stoi(args[3]), std::stoi(args[4]));
    if (args.size() == 3 && args[0] == "big")
        return MakeBig(args[1], std::stoul(args[2]));
    if (args.size() == 4 && args[0] == "packed")
        return MakePacked(args[1], std::stoi(args[2]), std::stoul(args[3]));
    if (args.size() == 2 && args[0] == "longname")
        return MakeLongName(args[1]);
    if (args.size() == 2 && args[0] == "counted")
        return MakeCounted(args[1]);
    if (args.size() == 4 && args[0] == "deep") {
        DeepNamedTree(std::stoi(args[2]), std::stoi(args[3])).Write(args[1]);
        return 0;
    }
    if (args.size() == 4 && args[0] == "chain")
        return MakeChain(args[1], std::stoi(args[2]), std::stoi(args[3]), false);
    if (args.size() == 3 && args[0] == "nested")
        return MakeChain(args[1], std::stoi(args[2]), 0, true);
    if (args.size() == 3 && args[0] == "nested-up")
        return MakeChain(args[1], std::stoi(args[2]), 0, true, true);
    if (args.size() == 3 && args[0] == "sparse")
        return MakeSparse(args[1], std::stoull(args[2]));
    if (args.size() == 3 && args[0] == "wide")
        return MakeWide(args[1], std::stoi(args[2]));
    std::fprintf(stderr, "Aufruf: kelvatar-bench-archive tree OUT.spr ORDNER EINTRAEGE ORDNERZAHL\n"
                         "        kelvatar-bench-archive big OUT.spr MIB\n"
                         "        kelvatar-bench-archive packed OUT.spr EINTRAEGE KIB\n"
                         "        kelvatar-bench-archive deep OUT.spr EBENEN DATEIEN\n"
                         "        kelvatar-bench-archive chain OUT.spr EBENEN DATEIEN\n"
                         "        kelvatar-bench-archive nested OUT.spr EBENEN\n"
                         "        kelvatar-bench-archive nested-up OUT.spr EBENEN\n"
                         "        kelvatar-bench-archive sparse OUT.spr MIB\n"
                         "        kelvatar-bench-archive longname OUT.spr\n"
                         "        kelvatar-bench-archive counted OUT.spr\n"
                         "        kelvatar-bench-archive wide OUT.spr ORDNERZAHL\n");
    return 2;
}
