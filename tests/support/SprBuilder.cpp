/*
 * Assembles SPR archives in memory. The Add calls collect strings, directory records and file
 * records and return indices for later calls to use. Build then lays out data, string pool and
 * tables in the order FOrder gives, scrambles all but the data, and fills in the header once the
 * offsets are known. It leaves the builder unchanged, so more can be added and built again.
 * Indices are not checked, so records may point nowhere.
 */
#include "SprBuilder.h"

#include "SlzxEncoder.h"

#include <cstring>
#include <stdexcept>

namespace {

// Overwrites four bytes in place, lowest first: 0x1234 becomes 34 12 00 00. Out must already reach
// to Position + 4.
void PutLE32(std::string& Out, std::size_t Position, std::uint32_t Value) {
    for (int i = 0; i < 4; ++i)
        Out[Position + i] = char(Value >> (8 * i));
}

void AppendLE32(std::string& Out, std::uint32_t Value) {
    Out.append(4, '\0');
    PutLE32(Out, Out.size() - 4, Value);
}

// Works on its own copy, so the caller's plain table stays as it was.
std::string Scrambled(std::string Table, std::uint8_t KeyByte, std::uint32_t KeyConst) {
    ScrambleTable(reinterpret_cast<std::uint8_t*>(Table.data()), Table.size(), KeyByte, KeyConst);
    return Table;
}

} // namespace

// Takes the same steps as UnscrambleTableReference but from the plain side. KeyByte * KeyConst,
// cut to 32 bits, must not be zero.
void ScrambleTable(std::uint8_t* Data, std::size_t Size, std::uint8_t KeyByte,
                   std::uint32_t KeyConst) {
    const std::uint32_t modulus = std::uint32_t(KeyByte) * KeyConst;
    // Key byte 5A starts with the state 0x5AA5.
    std::uint32_t s = std::uint32_t(KeyByte) << 8 | std::uint32_t(KeyByte ^ 0xFF);
    for (std::size_t i = 0; i < Size; ++i) {
        s = s * s;
        const std::uint32_t r = s % modulus;
        // Kept before the XOR overwrites it: the next state must come from the plain byte, the
        // only one both directions have in common.
        const std::uint8_t plain = Data[i];
        Data[i] = plain ^ std::uint8_t(r);
        s = r + plain + 1;
    }
}

TSprBuilder::TSprBuilder(TSprSignature Variant, std::uint8_t KeyByte)
    : FVariant(Variant), FKeyByte(KeyByte) {}

// Equal texts are not merged; to share a string, pass its index to several records.
std::uint32_t TSprBuilder::AddString(const std::string& Text) {
    FStrings.push_back(Text);
    return std::uint32_t(FStrings.size() - 1);
}

// The record holds the name index in bytes 0 to 3 and the parent index in bytes 4 to 7, both
// little-endian.
std::uint32_t TSprBuilder::AddDirRecord(std::uint32_t NameIndex, std::uint32_t ParentIndex) {
    TSprDirRecord record{};
    for (int i = 0; i < 4; ++i) {
        record.Raw[i] = std::uint8_t(NameIndex >> (8 * i));
        record.Raw[4 + i] = std::uint8_t(ParentIndex >> (8 * i));
    }
    FDirs.push_back(record);
    return std::uint32_t(FDirs.size() - 1);
}

std::uint32_t TSprBuilder::AddDir(const std::string& Name, std::uint32_t Parent) {
    return AddDirRecord(AddString(Name), Parent);
}

std::uint32_t TSprBuilder::AddFileRecord(const TFile& File) {
    FFiles.push_back(File);
    return std::uint32_t(FFiles.size() - 1);
}

std::uint32_t TSprBuilder::AddFile(std::uint32_t Dir, const std::string& Name,
                                   const std::string& Suffix, const std::string& Content) {
    TFile file;
    file.DirIndex = Dir;
    file.NameIndex = AddString(Name);
    file.SuffixIndex = AddString(Suffix);
    file.UnpackedSize = std::uint32_t(Content.size());
    file.Data = Content;
    return AddFileRecord(file);
}

std::uint32_t TSprBuilder::AddPackedFile(std::uint32_t Dir, const std::string& Name,
                                         const std::string& Suffix, const std::string& Content) {
    // Added as an empty stored file for its names and index, then turned into a packed one.
    // UnpackedSize has to come from Content, as Data holds the packed stream.
    const std::uint32_t index = AddFile(Dir, Name, Suffix, "");
    FFiles[index].UnpackedSize = std::uint32_t(Content.size());
    FFiles[index].Method = "SLZX";
    FFiles[index].Data = SlzxCompress(Content);
    return index;
}

// Finds or creates the folders of a path and returns the innermost. For a\b\c it looks up the
// prefixes "a\" and "a\b\", and c is left to the caller. FPathDirs remembers them between calls,
// so paths share folders, but folders made directly with AddDir are not found here.
std::uint32_t TSprBuilder::PathDir(const std::string& Path) {
    const std::size_t last = Path.rfind('\\');
    if (last == std::string::npos)
        throw std::invalid_argument("entry path without a directory: " + Path);
    std::uint32_t dir = SprNoParent;
    for (std::size_t begin = 0; begin <= last;) {
        const std::size_t end = Path.find('\\', begin);
        const std::string prefix = Path.substr(0, end + 1);
        auto found = FPathDirs.find(prefix);
        if (found == FPathDirs.end())
            found = FPathDirs.emplace(prefix, AddDir(Path.substr(begin, end - begin), dir)).first;
        dir = found->second;
        begin = end + 1;
    }
    return dir;
}

// The last part of the path becomes the name whole, extension included, and the suffix stays
// empty. PathDir has already thrown if there is no backslash, so rfind finds one.
std::uint32_t TSprBuilder::AddPath(const std::string& Path, const std::string& Content) {
    const std::uint32_t dir = PathDir(Path);
    return AddFile(dir, Path.substr(Path.rfind('\\') + 1), "", Content);
}

std::uint32_t TSprBuilder::AddPackedPath(const std::string& Path, const std::string& Content) {
    const std::uint32_t dir = PathDir(Path);
    return AddPackedFile(dir, Path.substr(Path.rfind('\\') + 1), "", Content);
}

void TSprBuilder::AddPaths(const std::vector<std::pair<std::string, std::string>>& Entries) {
    for (const auto& [path, content] : Entries) {
        // The marker's seven characters are cut off: "packed:abc" packs "abc".
        if (content.starts_with("packed:"))
            AddPackedPath(path, content.substr(7));
        else
            AddPath(path, content);
    }
}

std::string TSprBuilder::Build() const {
    const bool variantD = FVariant == SprSignatureD;
    const TSprHeaderLayout& layout = variantD ? SprLayoutD : SprLayoutR;
    std::string out(layout.Size, '\0');
    std::memcpy(out.data(), FVariant.data(), 4);

    // All lengths come first, two bytes each, then the texts without separators: "data" and "leer"
    // give 04 00 04 00 dataleer. A string may therefore have at most 65535 bytes.
    std::string pool;
    for (const std::string& s : FStrings) {
        pool += char(s.size() & 0xFF);
        pool += char(s.size() >> 8);
    }
    for (const std::string& s : FStrings)
        pool += s;
    const std::string dirs(reinterpret_cast<const char*>(FDirs.data()),
                           FDirs.size() * sizeof(TSprDirRecord));

    std::uint32_t poolOffset = 0, dirOffset = 0, fileOffset = 0;
    std::vector<std::uint32_t> dataOffsets(FFiles.size());
    std::string files;
    for (const TPiece piece : FOrder) {
        // The gap precedes each piece, the first one too, so offsets are taken after it.
        out.append(FGap, '\xEE');
        switch (piece) {
        case TPiece::Data:
            for (std::size_t i = 0; i < FFiles.size(); ++i) {
                // For a packed file this is the place of its signature; the stream begins eight
                // bytes later.
                dataOffsets[i] = std::uint32_t(out.size());
                if (FFiles[i].Method) {
                    // Signature, four bytes the format ignores, then the stream.
                    out += (*FFiles[i].Method + std::string(4, '\0')).substr(0, 4);
                    out += "\xDD\xDD\xDD\xDD";
                }
                out += FFiles[i].Data;
            }
            break;
        case TPiece::Pool:
            poolOffset = std::uint32_t(out.size());
            // Pool and tables are scrambled separately, each from the start state, so their order
            // in the archive does not matter.
            out += Scrambled(pool, FKeyByte, layout.KeyConst);
            break;
        case TPiece::Dirs:
            dirOffset = std::uint32_t(out.size());
            out += Scrambled(dirs, FKeyByte, layout.KeyConst);
            break;
        case TPiece::Files:
            fileOffset = std::uint32_t(out.size());
            // Reserves the table's place with zeros. The size must match what the loop below
            // produces, 13 words or 52 bytes per record, or the later replace would shift or
            // overwrite what follows.
            out.append(FFiles.size() * sizeof(TSprFileRecord), '\0');
            break;
        }
    }

    // The file records need the data offsets, so they are written last.
    for (std::size_t i = 0; i < FFiles.size(); ++i) {
        const TFile& f = FFiles[i];
        std::string record;
        AppendLE32(record, f.DirIndex);
        AppendLE32(record, f.NameIndex);
        AppendLE32(record, f.SuffixIndex);
        for (int w = 0; w < 5; ++w)
            AppendLE32(record, 0xC0FFEE00u + w);
        AppendLE32(record, f.UnpackedSize);
        if (f.Method) {
            // With data at 100 the four words are 100, 0, 104 and the packed size: first the
            // signature, then the four bytes ahead of the stream.
            AppendLE32(record, dataOffsets[i]);
            AppendLE32(record, 0);
            AppendLE32(record, dataOffsets[i] + 4);
            AppendLE32(record, std::uint32_t(f.Data.size()));
        } else {
            // A constant stands where a packed file has its signature offset, and the last word
            // stays 0.
            AppendLE32(record, SprStoredMethod);
            AppendLE32(record, 0);
            AppendLE32(record, dataOffsets[i]);
            AppendLE32(record, 0);
        }
        // Positions count bytes within the plain record, where UnpackedSize is at 32 and the last
        // word at 48. Applied last, these values replace the computed ones.
        for (const auto& [position, value] : f.Words)
            PutLE32(record, position, value);
        files += record;
    }
    // FOrder must contain Files; otherwise fileOffset is still 0 and the table would land on the
    // header.
    out.replace(fileOffset, files.size(), Scrambled(files, FKeyByte, layout.KeyConst));

    // The key takes the lowest byte of its word, the padding the bytes above.
    PutLE32(out, layout.KeyByte, FKeyByte | FKeyPadding << 8);
    PutLE32(out, layout.NameCount, std::uint32_t(FStrings.size()));
    PutLE32(out, layout.PoolOffset, poolOffset);
    PutLE32(out, layout.PoolSize, std::uint32_t(pool.size()));
    PutLE32(out, layout.FileCount, std::uint32_t(FFiles.size()));
    PutLE32(out, layout.FileTableOffset, fileOffset);
    PutLE32(out, layout.FileTableSize, std::uint32_t(files.size()));
    PutLE32(out, layout.DirCount, std::uint32_t(FDirs.size()));
    PutLE32(out, layout.DirTableOffset, dirOffset);
    PutLE32(out, layout.DirTableSize, std::uint32_t(dirs.size()));
    // Written after the computed fields so that a test's own values win.
    for (const auto& [position, value] : FHeaderWords)
        PutLE32(out, position, value);
    return out;
}

void TSprBuilder::Write(const std::string& FileName) const {
    WriteFileBytes(FileName, Build());
}

// The folders form one chain and share a single name of the greatest length the pool allows. The
// archive stays small while the paths grow huge: 1000 levels give over 65 million characters from
// one 65535-byte string.
TSprBuilder DeepNamedTree(int Levels, int Files) {
    TSprBuilder b;
    const std::uint32_t name = b.AddString(std::string(65535, 'x'));
    std::uint32_t dir = SprNoParent;
    for (int level = 0; level < Levels; ++level)
        dir = b.AddDirRecord(name, dir);
    const std::uint32_t suffix = b.AddString(".txt");
    for (int i = 0; i < Files; ++i) {
        std::string file = "f";
        file += std::to_string(i);
        // Each file is stored with the single byte "a", in the deepest folder, or without a parent
        // when Levels is 0.
        b.AddFileRecord({dir, b.AddString(file), suffix, 1, {}, "a", {}});
    }
    return b;
}
