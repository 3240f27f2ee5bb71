// Writes Zarnovik archives from a description, for tests, benchmarks and the
// demo archive: tables scrambled the way the reader unscrambles them, data and
// tables at places the caller may choose.
#pragma once

#include "FileBytes.h"
#include "SprFormat.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TSprBuilder {
  public:
    // The pieces of an archive after its header, in the order they are laid out.
    enum class TPiece { Data, Pool, Dirs, Files };

    struct TFile {
        std::uint32_t DirIndex = 0, NameIndex = 0, SuffixIndex = 0;
        std::uint32_t UnpackedSize = 0;
        // No method: a stored entry whose content is Data. With a method:
        // these four signature bytes, then Data is the packed stream.
        std::optional<std::string> Method;
        std::string Data;
        // Words of the record to force after layout, by byte offset (0x00..0x30).
        std::map<std::uint32_t, std::uint32_t> Words;
    };

    explicit TSprBuilder(TSprSignature Variant = SprSignatureD, std::uint8_t KeyByte = 0x5A);

    // Adds a string to the name pool and returns its index.
    std::uint32_t AddString(const std::string& Text);
    // Adds a directory with a name of its own; returns its index.
    std::uint32_t AddDir(const std::string& Name, std::uint32_t Parent = SprNoParent);
    std::uint32_t AddDirRecord(std::uint32_t NameIndex, std::uint32_t ParentIndex);
    // Adds a stored entry; returns its entry index.
    std::uint32_t AddFile(std::uint32_t Dir, const std::string& Name, const std::string& Suffix,
                          const std::string& Content);
    // Adds an entry packed with SLZX (SlzxCompress); returns its entry index.
    std::uint32_t AddPackedFile(std::uint32_t Dir, const std::string& Name,
                                const std::string& Suffix, const std::string& Content);
    std::uint32_t AddFileRecord(const TFile& File);
    TFile& File(std::uint32_t Index) { return FFiles.at(Index); }

    // Adds a directory for every component of a backslash path (reusing those
    // added this way before) and a stored entry in the last one.
    std::uint32_t AddPath(const std::string& Path, const std::string& Content);
    // The same with the entry packed.
    std::uint32_t AddPackedPath(const std::string& Path, const std::string& Content);
    // AddPath for each pair of path and content; a content written as
    // "packed:" and the text makes a packed entry of that text.
    void AddPaths(const std::vector<std::pair<std::string, std::string>>& Entries);

    void SetOrder(std::array<TPiece, 4> Order) { FOrder = Order; }
    // Bytes of filler put in front of every piece.
    void SetGap(std::uint32_t Gap) { FGap = Gap; }
    // Raw bytes written over the header after it has been composed, at a
    // byte position of the header (to force counts, sizes and offsets).
    void SetHeaderWord(std::size_t Position, std::uint32_t Value) {
        FHeaderWords[Position] = Value;
    }
    // The three header bytes that follow the key byte; not interpreted.
    void SetKeyPadding(std::uint32_t Padding) { FKeyPadding = Padding; }

    std::string Build() const;
    void Write(const std::string& FileName) const;

  private:
    // The directory of a backslash path, added as AddPath does.
    std::uint32_t PathDir(const std::string& Path);

    TSprSignature FVariant;
    std::uint8_t FKeyByte;
    std::uint32_t FKeyPadding = 0;
    std::vector<std::string> FStrings;
    std::vector<TSprDirRecord> FDirs;
    std::vector<TFile> FFiles;
    std::map<std::string, std::uint32_t> FPathDirs;
    std::array<TPiece, 4> FOrder{TPiece::Data, TPiece::Pool, TPiece::Dirs, TPiece::Files};
    std::uint32_t FGap = 0;
    std::map<std::size_t, std::uint32_t> FHeaderWords;
};

// A small hostile archive: Levels nested folders that all use one name of
// 65,535 bytes, and Files files at the bottom. Its paths run to gigabytes.
TSprBuilder DeepNamedTree(int Levels, int Files);

// Scrambles a table in place, the inverse of UnscrambleTable.
void ScrambleTable(std::uint8_t* Data, std::size_t Size, std::uint8_t KeyByte,
                   std::uint32_t KeyConst);
