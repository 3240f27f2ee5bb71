// Writes the archives the timing scripts in bench/ work on.
//   tree OUT.spr FOLDER ENTRIES DIRS  small stored entries in DIRS folders, and
//                                     the same files below FOLDER (for tar)
//   big OUT.spr MIB                   one packed entry of MIB mebibytes
//   deep OUT.spr LEVELS FILES         LEVELS nested folders that all use one
//                                     name of 65,535 bytes, FILES files below
#include "SlzxEncoder.h"
#include "SprBuilder.h"

#include <cstdio>
#include <filesystem>
#include <string>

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

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 5 && args[0] == "tree")
        return MakeTree(args[1], args[2], std::stoi(args[3]), std::stoi(args[4]));
    if (args.size() == 3 && args[0] == "big")
        return MakeBig(args[1], std::stoul(args[2]));
    if (args.size() == 4 && args[0] == "deep") {
        DeepNamedTree(std::stoi(args[2]), std::stoi(args[3])).Write(args[1]);
        return 0;
    }
    std::fprintf(stderr, "Aufruf: kelvatar-bench-archive tree OUT.spr ORDNER EINTRAEGE ORDNERZAHL\n"
                         "        kelvatar-bench-archive big OUT.spr MIB\n"
                         "        kelvatar-bench-archive deep OUT.spr EBENEN DATEIEN\n");
    return 2;
}
