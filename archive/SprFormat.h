// The bytes of a Zarnovik archive: signatures, header layouts, table records
// and the table scrambling.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Four signature bytes at the start of every archive.
using TSprSignature = std::array<char, 4>;
inline constexpr TSprSignature SprSignatureD{'S', 'P', 'C', 'D'};
inline constexpr TSprSignature SprSignatureR{'S', 'P', 'C', 'R'};

// Header lengths and key constants per variant; the constants are held by the
// reader, never stored in an archive.
inline constexpr std::size_t SprHeaderSizeD = 64;
inline constexpr std::size_t SprHeaderSizeR = 56;
inline constexpr std::uint32_t SprKeyConstD = 604913;
inline constexpr std::uint32_t SprKeyConstR = 439106;

// Byte positions of the header fields per variant.
struct TSprHeaderLayout {
    std::size_t Size;
    std::uint32_t KeyConst;
    std::size_t KeyByte, NameCount, PoolOffset, PoolSize, FileCount, FileTableOffset, FileTableSize,
        DirCount, DirTableOffset, DirTableSize;
};
inline constexpr TSprHeaderLayout SprLayoutD{SprHeaderSizeD, SprKeyConstD, 0x0C, 0x18, 0x1C, 0x20,
                                             0x24,           0x28,         0x2C, 0x34, 0x38, 0x3C};
inline constexpr TSprHeaderLayout SprLayoutR{SprHeaderSizeR, SprKeyConstR, 0x08, 0x14, 0x18, 0x1C,
                                             0x20,           0x24,         0x28, 0x2C, 0x30, 0x34};

// ParentIndex of a top directory.
inline constexpr std::uint32_t SprNoParent = 0x1EFFFFFF;
// The signature of the one packing method.
inline constexpr char SprSlzxMethod[] = "SLZX";
// MethodOffset of an entry stored without packing.
inline constexpr std::uint32_t SprStoredMethod = 0xFFFFFFFF;

// The tables are little-endian on disk; the records are kept as raw bytes so
// that they read the same on every host.
inline std::uint32_t ReadLE32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
inline std::uint16_t ReadLE16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

// One directory record of 8 bytes, as it stands in the unscrambled table.
struct TSprDirRecord {
    std::uint8_t Raw[8];
    std::uint32_t NameIndex() const { return ReadLE32(Raw + 0); }
    std::uint32_t ParentIndex() const { return ReadLE32(Raw + 4); }
    void SetParentIndex(std::uint32_t Parent) {
        for (int i = 0; i < 4; ++i)
            Raw[4 + i] = std::uint8_t(Parent >> (8 * i));
    }
};
static_assert(sizeof(TSprDirRecord) == 8);

// One file record of 52 bytes, as it stands in the unscrambled table.
struct TSprFileRecord {
    std::uint8_t Raw[52];
    std::uint32_t DirIndex() const { return ReadLE32(Raw + 0x00); }
    std::uint32_t NameIndex() const { return ReadLE32(Raw + 0x04); }
    std::uint32_t SuffixIndex() const { return ReadLE32(Raw + 0x08); }
    std::uint32_t UnpackedSize() const { return ReadLE32(Raw + 0x20); }
    std::uint32_t MethodOffset() const { return ReadLE32(Raw + 0x24); }
    std::uint32_t DataOffset() const { return ReadLE32(Raw + 0x2C); }
    std::uint32_t PackedSize() const { return ReadLE32(Raw + 0x30); }
    bool IsStored() const { return MethodOffset() == SprStoredMethod; }
};
static_assert(sizeof(TSprFileRecord) == 52);

// Unscrambles one table in place. KeyByte must not be 0 (the modulus would
// be 0); the reader refuses such archives before it gets here.
void UnscrambleTable(std::uint8_t* Data, std::size_t Size, std::uint8_t KeyByte,
                     std::uint32_t KeyConst);

// The chain's state before a table's first byte.
std::uint32_t UnscrambleStartState(std::uint8_t KeyByte);

// A table, or a piece of one, to unscramble together with others. State is
// the chain's state before Data[0]; afterwards it holds the state after the
// last byte, so that the next piece of the same table carries on from there.
struct TSprTable {
    std::uint8_t* Data;
    std::size_t Size;
    std::uint32_t State;
};

// Unscrambles several independent tables with the same key; their serial
// chains are interleaved so that their latencies overlap.
void UnscrambleTables(TSprTable* Tables, std::size_t Count, std::uint8_t KeyByte,
                      std::uint32_t KeyConst);
