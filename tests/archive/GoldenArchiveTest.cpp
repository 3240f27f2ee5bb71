// Archives written byte by byte in hex from the format's description, with
// neither the test builder nor the reader's own layout constants: an offset
// that the builder and the reader get wrong alike shows here as a wrong path,
// size or content. Tables are written in their plain form and scrambled here
// by a small scrambler of this file's own.
#include "FileBytes.h"
#include "SprReader.h"
#include "TempDir.h"

#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The key constants of the two variants; an archive does not hold them.
constexpr std::uint32_t KeyConstSpcd = 604913;
constexpr std::uint32_t KeyConstSpcr = 439106;

// The bytes written as hex digits; blanks between them are for reading only.
std::string Hex(std::string_view Digits) {
    std::string bytes;
    int high = -1;
    for (const char c : Digits) {
        if (c == ' ')
            continue;
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            throw std::invalid_argument("not a hex digit in a fixture");
        const int nibble = std::isdigit(static_cast<unsigned char>(c))
                               ? c - '0'
                               : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        if (high < 0) {
            high = nibble;
        } else {
            bytes += char(high << 4 | nibble);
            high = -1;
        }
    }
    if (high >= 0)
        throw std::invalid_argument("odd number of hex digits in a fixture");
    return bytes;
}

// A 32-bit field, little-endian, for the few fields that a row fills in.
std::string Le32(std::uint32_t Value) {
    return {char(Value), char(Value >> 8), char(Value >> 16), char(Value >> 24)};
}

// What a writer of archives does to a table: the reader's state sequence,
// each plain byte XORed with the low byte of r, and the state carried on with
// the plain byte.
std::string Scramble(std::string Table, std::uint8_t KeyByte, std::uint32_t KeyConst) {
    const std::uint32_t modulus = KeyByte * KeyConst;
    std::uint32_t state = std::uint32_t(KeyByte) << 8 | (KeyByte ^ 0xFFu);
    for (char& c : Table) {
        const auto plain = std::uint8_t(c);
        state *= state;
        const std::uint32_t r = state % modulus;
        c = char(plain ^ (r & 0xFF));
        state = r + plain + 1;
    }
    return Table;
}

// One stretch of an archive file. Header and entry data lie as written; a
// table is written plain and scrambled when the file is put together.
struct TPiece {
    std::uint32_t Offset; // where the header or a record says it begins
    bool Table;
    std::string Bytes;
};

// What the reader must make of an entry, worked out by hand.
struct TGoldenEntry {
    std::string Path;   // as the archive spells it: Windows-1252, backslashes
    std::string Method; // empty for a stored entry
    // The bytes it takes in the archive: the record's PackedSize, or for a
    // stored entry, whose PackedSize means nothing, the content's size.
    std::uint32_t PackedSize;
    std::string Content;
    std::string DiskPath; // UTF-8, below the destination folder
};

struct TGoldenArchive {
    const char* Name;
    std::uint8_t KeyByte;
    std::uint32_t KeyConst;
    std::vector<TPiece> Pieces;
    std::vector<TGoldenEntry> Entries;

    // The pieces back to back; each must begin at its stated offset, or the
    // fixture itself is wrong.
    std::string Bytes() const {
        std::string file;
        for (const TPiece& piece : Pieces) {
            if (piece.Offset != file.size())
                throw std::logic_error(std::string(Name) + ": a piece stated at " +
                                       std::to_string(piece.Offset) + " begins at " +
                                       std::to_string(file.size()));
            file += piece.Table ? Scramble(piece.Bytes, KeyByte, KeyConst) : piece.Bytes;
        }
        return file;
    }
};

void PrintTo(const TGoldenArchive& Archive, std::ostream* Out) {
    *Out << Archive.Name;
}

// Folders "data", "data\sound" and "data\sound\Grüße" (listed child first),
// two stored entries and an empty one, one packed entry whose signature
// stands in front of its stream and one whose signature lies elsewhere.
// Order in the file: header, name pool, folders, files, data.
TGoldenArchive SpcdArchive() {
    const std::string header = Hex(
        // 0x00  4  signature                "SPCD"
        "53 50 43 44"
        // 0x04  8  not interpreted
        "01 00 00 00 C0 FF EE 00"
        // 0x0C  1  key byte                 0x37
        "37"
        // 0x0D  3  not interpreted
        "A1 B2 C3"
        // 0x10  8  not interpreted
        "FF FF FF FF 00 00 00 00"
        // 0x18  4  name count               8
        "08 00 00 00"
        // 0x1C  4  name pool offset         0x40
        "40 00 00 00"
        // 0x20  4  name pool size           0x2E = 2 x 8 + 30
        "2E 00 00 00"
        // 0x24  4  file count               5
        "05 00 00 00"
        // 0x28  4  file table offset        0x86
        "86 00 00 00"
        // 0x2C  4  file table size          0x104 = 5 x 52
        "04 01 00 00"
        // 0x30  4  not interpreted
        "EF BE AD DE"
        // 0x34  4  directory count          3
        "03 00 00 00"
        // 0x38  4  directory table offset   0x6E
        "6E 00 00 00"
        // 0x3C  4  directory table size     0x18 = 3 x 8
        "18 00 00 00");
    const std::string pool = Hex(
        // 0x00  2  length 0   4
        "04 00"
        // 0x02  2  length 1   5
        "05 00"
        // 0x04  2  length 2   4
        "04 00"
        // 0x06  2  length 3   2
        "02 00"
        // 0x08  2  length 4   4
        "04 00"
        // 0x0A  2  length 5   5
        "05 00"
        // 0x0C  2  length 6   0
        "00 00"
        // 0x0E  2  length 7   6
        "06 00"
        // 0x10  4  string 0   "data"
        "64 61 74 61"
        // 0x14  5  string 1   "sound"
        "73 6F 75 6E 64"
        // 0x19  4  string 2   "door"
        "64 6F 6F 72"
        // 0x1D  2  string 3   "01"
        "30 31"
        // 0x1F  4  string 4   ".txt"
        "2E 74 78 74"
        // 0x23  5  string 5   "Grüße" in Windows-1252
        "47 72 FC DF 65"
        //       0  string 6   ""
        // 0x28  6  string 7   "readme"
        "72 65 61 64 6D 65");
    const std::string dirs = Hex(
        // folder 0: "sound" in folder 1
        // 0x00  4  NameIndex     1
        "01 00 00 00"
        // 0x04  4  ParentIndex   1
        "01 00 00 00"
        // folder 1: "data", a top folder
        // 0x08  4  NameIndex     0
        "00 00 00 00"
        // 0x0C  4  ParentIndex   0x1EFFFFFF, none
        "FF FF FF 1E"
        // folder 2: "Grüße" in folder 0
        // 0x10  4  NameIndex     5
        "05 00 00 00"
        // 0x14  4  ParentIndex   0
        "00 00 00 00");
    const std::string files = Hex(
        // file 0: data\sound\door01, stored
        // 0x00  4  DirIndex       0
        "00 00 00 00"
        // 0x04  4  NameIndex      2 "door"
        "02 00 00 00"
        // 0x08  4  SuffixIndex    3 "01"
        "03 00 00 00"
        // 0x0C 20  not interpreted
        "11 11 11 11 22 22 22 22 33 33 33 33 44 44 44 44 55 55 55 55"
        // 0x20  4  UnpackedSize   5
        "05 00 00 00"
        // 0x24  4  MethodOffset   0xFFFFFFFF, stored
        "FF FF FF FF"
        // 0x28  4  not interpreted
        "66 66 66 66"
        // 0x2C  4  DataOffset     0x18A
        "8A 01 00 00"
        // 0x30  4  PackedSize     not interpreted for a stored entry
        "00 00 01 00"

        // file 1: data\readme.txt, SLZX, signature in front of the stream
        // 0x00  4  DirIndex       1
        "01 00 00 00"
        // 0x04  4  NameIndex      7 "readme"
        "07 00 00 00"
        // 0x08  4  SuffixIndex    4 ".txt"
        "04 00 00 00"
        // 0x0C 20  not interpreted
        "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
        // 0x20  4  UnpackedSize   13
        "0D 00 00 00"
        // 0x24  4  MethodOffset   0x18F
        "8F 01 00 00"
        // 0x28  4  not interpreted
        "00 00 00 00"
        // 0x2C  4  DataOffset     0x18F
        "8F 01 00 00"
        // 0x30  4  PackedSize     11
        "0B 00 00 00"

        // file 2: data\sound\Grüße\Grüße.txt, stored
        // 0x00  4  DirIndex       2
        "02 00 00 00"
        // 0x04  4  NameIndex      5 "Grüße"
        "05 00 00 00"
        // 0x08  4  SuffixIndex    4 ".txt"
        "04 00 00 00"
        // 0x0C 20  not interpreted
        "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"
        // 0x20  4  UnpackedSize   7
        "07 00 00 00"
        // 0x24  4  MethodOffset   0xFFFFFFFF, stored
        "FF FF FF FF"
        // 0x28  4  not interpreted
        "FF FF FF FF"
        // 0x2C  4  DataOffset     0x19E
        "9E 01 00 00"
        // 0x30  4  PackedSize     not interpreted for a stored entry
        "00 00 00 00"

        // file 3: data\readme, stored, empty
        // 0x00  4  DirIndex       1
        "01 00 00 00"
        // 0x04  4  NameIndex      7 "readme"
        "07 00 00 00"
        // 0x08  4  SuffixIndex    6 ""
        "06 00 00 00"
        // 0x0C 20  not interpreted
        "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
        // 0x20  4  UnpackedSize   0
        "00 00 00 00"
        // 0x24  4  MethodOffset   0xFFFFFFFF, stored
        "FF FF FF FF"
        // 0x28  4  not interpreted
        "00 00 00 00"
        // 0x2C  4  DataOffset     0x18A, where file 0's bytes lie
        "8A 01 00 00"
        // 0x30  4  PackedSize     not interpreted for a stored entry
        "05 00 00 00"

        // file 4: data\sound\door.txt, SLZX, signature apart from the data
        // 0x00  4  DirIndex       0
        "00 00 00 00"
        // 0x04  4  NameIndex      2 "door"
        "02 00 00 00"
        // 0x08  4  SuffixIndex    4 ".txt"
        "04 00 00 00"
        // 0x0C 20  not interpreted
        "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14"
        // 0x20  4  UnpackedSize   17
        "11 00 00 00"
        // 0x24  4  MethodOffset   0x1A5
        "A5 01 00 00"
        // 0x28  4  not interpreted
        "15 16 17 18"
        // 0x2C  4  DataOffset     0x1A9
        "A9 01 00 00"
        // 0x30  4  PackedSize     18
        "12 00 00 00");
    return {"Spcd64ByteHeader",
            0x37,
            KeyConstSpcd,
            {
                {0x000, false, header},
                {0x040, true, pool},
                {0x06E, true, dirs},
                {0x086, true, files},
                // 0x18A  5  file 0: "knock"
                {0x18A, false, Hex("6B 6E 6F 63 6B")},
                // 0x18F  4  file 1: method signature "SLZX"
                {0x18F, false, Hex("53 4C 5A 58")},
                // 0x193 11  file 1: packed stream of "Hallo, Hallo!": flag 0x80,
                // seven literals "Hallo, ", the match 00 28 21 (offset 0,
                // length 5, trailing "!")
                {0x193, false, Hex("80 48 61 6C 6C 6F 2C 20 00 28 21")},
                // 0x19E  7  file 2: "Grüße" CR LF in Windows-1252
                {0x19E, false, Hex("47 72 FC DF 65 0D 0A")},
                // 0x1A5  4  file 4: method signature "SLZX"
                {0x1A5, false, Hex("53 4C 5A 58")},
                // 0x1A9  4  file 4: not interpreted, a wrong signature on purpose
                {0x1A9, false, Hex("4C 5A 4D 41")},
                // 0x1AD 18  file 4: packed stream of "tick, tock, tick!": flag
                // 0x00 and eight literals "tick, to"; flag 0x0C, literals "c"
                // "k", the match 04 10 74 (offset 4, length 2: ", " then "t")
                // and the match 01 18 21 (offset 1, length 3: "ick" then "!")
                {0x1AD, false, Hex("00 74 69 63 6B 2C 20 74 6F 0C 63 6B 04 10 74 01 18 21")},
            },
            {
                {"data\\sound\\door01", "", 5, "knock", "data/sound/door01"},
                {"data\\readme.txt", "SLZX", 11, "Hallo, Hallo!", "data/readme.txt"},
                {"data\\sound\\Gr\xFC\xDF\x65\\Gr\xFC\xDF\x65.txt", "", 7, "Gr\xFC\xDF\x65\r\n",
                 "data/sound/Grüße/Grüße.txt"},
                {"data\\readme", "", 0, "", "data/readme"},
                {"data\\sound\\door.txt", "SLZX", 18, "tick, tock, tick!", "data/sound/door.txt"},
            }};
}

// Two top folders "tools" and "café" and "tools\bin"; a packed entry and two
// stored ones without a suffix. Order in the file: header, data, files, name
// pool, folders.
TGoldenArchive SpcrArchive() {
    const std::string header = Hex(
        // 0x00  4  signature                "SPCR"
        "53 50 43 52"
        // 0x04  4  not interpreted
        "02 00 00 00"
        // 0x08  1  key byte                 0xC3
        "C3"
        // 0x09  3  not interpreted
        "5A 5A 5A"
        // 0x0C  8  not interpreted
        "88 77 66 55 44 33 22 11"
        // 0x14  4  name count               6
        "06 00 00 00"
        // 0x18  4  name pool offset         0xE6
        "E6 00 00 00"
        // 0x1C  4  name pool size           0x21 = 2 x 6 + 21
        "21 00 00 00"
        // 0x20  4  file count               3
        "03 00 00 00"
        // 0x24  4  file table offset        0x4A
        "4A 00 00 00"
        // 0x28  4  file table size          0x9C = 3 x 52
        "9C 00 00 00"
        // 0x2C  4  directory count          3
        "03 00 00 00"
        // 0x30  4  directory table offset   0x107
        "07 01 00 00"
        // 0x34  4  directory table size     0x18 = 3 x 8
        "18 00 00 00");
    const std::string files = Hex(
        // file 0: tools\bin\café.exe, SLZX, signature in front of the stream
        // 0x00  4  DirIndex       1
        "01 00 00 00"
        // 0x04  4  NameIndex      2 "café"
        "02 00 00 00"
        // 0x08  4  SuffixIndex    3 ".exe"
        "03 00 00 00"
        // 0x0C 20  not interpreted
        "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
        // 0x20  4  UnpackedSize   7
        "07 00 00 00"
        // 0x24  4  MethodOffset   0x3E
        "3E 00 00 00"
        // 0x28  4  not interpreted
        "00 00 00 00"
        // 0x2C  4  DataOffset     0x3E
        "3E 00 00 00"
        // 0x30  4  PackedSize     6
        "06 00 00 00"

        // file 1: café\notes, stored
        // 0x00  4  DirIndex       2
        "02 00 00 00"
        // 0x04  4  NameIndex      4 "notes"
        "04 00 00 00"
        // 0x08  4  SuffixIndex    5 ""
        "05 00 00 00"
        // 0x0C 20  not interpreted
        "AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA"
        // 0x20  4  UnpackedSize   6
        "06 00 00 00"
        // 0x24  4  MethodOffset   0xFFFFFFFF, stored
        "FF FF FF FF"
        // 0x28  4  not interpreted
        "AA AA AA AA"
        // 0x2C  4  DataOffset     0x38
        "38 00 00 00"
        // 0x30  4  PackedSize     not interpreted for a stored entry
        "FF FF FF 7F"

        // file 2: tools\notes, stored
        // 0x00  4  DirIndex       0
        "00 00 00 00"
        // 0x04  4  NameIndex      4 "notes"
        "04 00 00 00"
        // 0x08  4  SuffixIndex    5 ""
        "05 00 00 00"
        // 0x0C 20  not interpreted
        "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
        // 0x20  4  UnpackedSize   2
        "02 00 00 00"
        // 0x24  4  MethodOffset   0xFFFFFFFF, stored
        "FF FF FF FF"
        // 0x28  4  not interpreted
        "00 00 00 00"
        // 0x2C  4  DataOffset     0x48
        "48 00 00 00"
        // 0x30  4  PackedSize     not interpreted for a stored entry
        "00 00 00 00");
    const std::string pool = Hex(
        // 0x00  2  length 0   3
        "03 00"
        // 0x02  2  length 1   5
        "05 00"
        // 0x04  2  length 2   4
        "04 00"
        // 0x06  2  length 3   4
        "04 00"
        // 0x08  2  length 4   5
        "05 00"
        // 0x0A  2  length 5   0
        "00 00"
        // 0x0C  3  string 0   "bin"
        "62 69 6E"
        // 0x0F  5  string 1   "tools"
        "74 6F 6F 6C 73"
        // 0x14  4  string 2   "café" in Windows-1252
        "63 61 66 E9"
        // 0x18  4  string 3   ".exe"
        "2E 65 78 65"
        // 0x1C  5  string 4   "notes"
        "6E 6F 74 65 73"
        //       0  string 5   ""
    );
    const std::string dirs = Hex(
        // folder 0: "tools", a top folder
        // 0x00  4  NameIndex     1
        "01 00 00 00"
        // 0x04  4  ParentIndex   0x1EFFFFFF, none
        "FF FF FF 1E"
        // folder 1: "bin" in folder 0
        // 0x08  4  NameIndex     0
        "00 00 00 00"
        // 0x0C  4  ParentIndex   0
        "00 00 00 00"
        // folder 2: "café", a top folder
        // 0x10  4  NameIndex     2
        "02 00 00 00"
        // 0x14  4  ParentIndex   0x1EFFFFFF, none
        "FF FF FF 1E");
    return {"Spcr56ByteHeader",
            0xC3,
            KeyConstSpcr,
            {
                {0x000, false, header},
                // 0x038  6  file 1: "2,50 €" in Windows-1252
                {0x038, false, Hex("32 2C 35 30 20 80")},
                // 0x03E  4  file 0: method signature "SLZX"
                {0x03E, false, Hex("53 4C 5A 58")},
                // 0x042  6  file 0: packed stream: flag 0x04, literals "M" "Z",
                // the match 00 20 21 (offset 0, length 4, trailing "!") reading
                // "MZ" and two never written zeros
                {0x042, false, Hex("04 4D 5A 00 20 21")},
                // 0x048  2  file 2: "v1"
                {0x048, false, Hex("76 31")},
                {0x04A, true, files},
                {0x0E6, true, pool},
                {0x107, true, dirs},
            },
            {
                {"tools\\bin\\caf\xE9.exe", "SLZX", 6, std::string("MZMZ\0\0!", 7),
                 "tools/bin/café.exe"},
                {"caf\xE9\\notes", "", 6, "2,50 \x80", "café/notes"},
                {"tools\\notes", "", 2, "v1", "tools/notes"},
            }};
}

// Bytes 0, 1, ..., 250, 0, 1, ...: each byte of a long output tells its position.
std::string Counting(std::size_t Count) {
    std::string bytes;
    for (std::size_t i = 0; i < Count; ++i)
        bytes += char(i % 251);
    return bytes;
}

// Groups of eight literal tokens, each under the flag byte 0x00.
std::string LiteralGroups(const std::string& Bytes) {
    std::string stream;
    for (std::size_t i = 0; i < Bytes.size(); i += 8)
        stream += '\0' + Bytes.substr(i, 8);
    return stream;
}

// The archive around one packed stream: one folder "slzx", one entry
// "slzx\probe.bin" whose signature stands in front of the stream, key byte
// 0xFF. Order in the file: header, name pool, folders, files, data.
TGoldenArchive SlzxArchive(const char* Name, const std::string& Stream, std::uint32_t UnpackedSize,
                           const std::string& Content) {
    const std::string header = Hex(
        // 0x00  4  signature                "SPCD"
        "53 50 43 44"
        // 0x04  8  not interpreted
        "00 00 00 00 00 00 00 00"
        // 0x0C  1  key byte                 0xFF
        "FF"
        // 0x0D  3  not interpreted
        "00 00 00"
        // 0x10  8  not interpreted
        "00 00 00 00 00 00 00 00"
        // 0x18  4  name count               3
        "03 00 00 00"
        // 0x1C  4  name pool offset         0x40
        "40 00 00 00"
        // 0x20  4  name pool size           0x13 = 2 x 3 + 13
        "13 00 00 00"
        // 0x24  4  file count               1
        "01 00 00 00"
        // 0x28  4  file table offset        0x5B
        "5B 00 00 00"
        // 0x2C  4  file table size          0x34 = 52
        "34 00 00 00"
        // 0x30  4  not interpreted
        "00 00 00 00"
        // 0x34  4  directory count          1
        "01 00 00 00"
        // 0x38  4  directory table offset   0x53
        "53 00 00 00"
        // 0x3C  4  directory table size     8
        "08 00 00 00");
    const std::string pool = Hex(
        // 0x00  2  length 0   4
        "04 00"
        // 0x02  2  length 1   5
        "05 00"
        // 0x04  2  length 2   4
        "04 00"
        // 0x06  4  string 0   "slzx"
        "73 6C 7A 78"
        // 0x0A  5  string 1   "probe"
        "70 72 6F 62 65"
        // 0x0F  4  string 2   ".bin"
        "2E 62 69 6E");
    const std::string dirs = Hex(
        // 0x00  4  NameIndex     0
        "00 00 00 00"
        // 0x04  4  ParentIndex   0x1EFFFFFF, none
        "FF FF FF 1E");
    const std::string files = Hex(
                                  // 0x00  4  DirIndex       0
                                  "00 00 00 00"
                                  // 0x04  4  NameIndex      1 "probe"
                                  "01 00 00 00"
                                  // 0x08  4  SuffixIndex    2 ".bin"
                                  "02 00 00 00"
                                  // 0x0C 20  not interpreted
                                  "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00") +
                              // 0x20  4  UnpackedSize   the row's
                              Le32(UnpackedSize) +
                              Hex(
                                  // 0x24  4  MethodOffset   0x8F
                                  "8F 00 00 00"
                                  // 0x28  4  not interpreted
                                  "00 00 00 00"
                                  // 0x2C  4  DataOffset     0x8F
                                  "8F 00 00 00") +
                              // 0x30  4  PackedSize     the stream's length
                              Le32(std::uint32_t(Stream.size()));
    return {Name,
            0xFF,
            KeyConstSpcd,
            {
                {0x00, false, header},
                {0x40, true, pool},
                {0x53, true, dirs},
                {0x5B, true, files},
                // 0x8F  4  method signature "SLZX"
                {0x8F, false, Hex("53 4C 5A 58")},
                // 0x93     the packed stream
                {0x93, false, Stream},
            },
            {{"slzx\\probe.bin", "SLZX", std::uint32_t(Stream.size()), Content, "slzx/probe.bin"}}};
}

// The packed streams of the decompression's worked examples, each with the
// unpacked size it is read with and the entry's content that follows.
std::vector<TGoldenArchive> SlzxExamples() {
    const std::string eightLiterals = "00 41 42 43 44 45 46 47 48";
    return {
        // Flag 0x08: literals "abc", then the match 00 18 78 (offset 0,
        // length 3, trailing "x") copies "abc" from the ring's start.
        SlzxArchive("ThreeLiteralsAndAMatch", Hex("08 61 62 63 00 18 78"), 7, "abcabcx"),
        // Flag 0x02: the literal 61, then the match 00 28 7A (offset 0,
        // length 5) reads 61 and four zeros: not the bytes it writes itself.
        SlzxArchive("RunNeverSeesItsOwnBytes", Hex("02 61 00 28 7A"), 7,
                    std::string("\x61\x61\0\0\0\0\x7A", 7)),
        // Flag 0x01, the match FF 17 71 (offset 2047, length 2) on a fresh
        // ring: position 2047, then wrapped to 0, both zero.
        SlzxArchive("OffsetsPastTheOutputReadZerosAndWrap", Hex("01 FF 17 71"), 3,
                    std::string("\0\0\x71", 3)),
        // 2096 counting literals in 262 groups; flag 0x10: the literals 58 59
        // 5A 5B (bytes 2096 to 2099), then the match FF 17 21 (offset 2047,
        // length 2) after 2100 bytes: offset 2047 is byte 2099 (0x5B), the
        // wrapped next one byte 52 (0x34), then the trailing 21.
        SlzxArchive("OffsetsCountFromTheOldestByteOfAFullRing",
                    LiteralGroups(Counting(2096)) + Hex("10 58 59 5A 5B FF 17 21"), 2103,
                    Counting(2100) + Hex("5B 34 21")),
        // Flag 0x03: the match 00 00 5A (length 0) gives only "Z" and puts it
        // into the ring, where the match 00 08 21 (offset 0, length 1) finds it.
        SlzxArchive("MatchOfLengthZeroGivesItsTrailingByte", Hex("03 00 00 5A 00 08 21"), 3, "ZZ!"),
        SlzxArchive("GroupOfEightLiterals", Hex(eightLiterals), 8, "ABCDEFGH"),
        SlzxArchive("OutputLimitInsideAGroup", Hex(eightLiterals), 5, "ABCDE"),
        // Flag 0x01, the match 00 50 5A (offset 0, length 10) passes the
        // size of 10 after "AB".
        SlzxArchive("OutputLimitInsideARun", Hex(eightLiterals + " 01 00 50 5A"), 10, "ABCDEFGHAB"),
        SlzxArchive("UnpackedSizeZeroAfterALiteral", Hex("00 41"), 0, ""),
        SlzxArchive("EmptyStream", "", 0, ""),
    };
}

class GoldenArchiveTest : public testing::TestWithParam<TGoldenArchive> {};

std::string RowName(const testing::TestParamInfo<TGoldenArchive>& Info) {
    return Info.param.Name;
}

} // namespace

TEST_P(GoldenArchiveTest, ReadsPathsSizesMethodsAndContents) {
    const TGoldenArchive& archive = GetParam();
    TTempDir dir;
    WriteFileBytes(dir.File("golden.spr"), archive.Bytes());
    TSprReader reader;
    reader.OpenArchive(TDiskName(dir.File("golden.spr")));
    EXPECT_TRUE(reader.ArchiveDamage().empty());
    ASSERT_EQ(reader.FileCount(), int(archive.Entries.size()));

    std::map<std::string, std::string> expected;
    for (std::size_t i = 0; i < archive.Entries.size(); ++i) {
        const TGoldenEntry& entry = archive.Entries[i];
        const int index = int(i);
        SCOPED_TRACE(entry.DiskPath);
        EXPECT_EQ(reader.GetFilePath(index).Bytes(), entry.Path);
        EXPECT_EQ(reader.GetFileSize(index), entry.Content.size());
        const TSprMethod method = reader.GetMethod(index);
        EXPECT_EQ(method.Kind,
                  entry.Method.empty() ? TSprMethodKind::Stored : TSprMethodKind::Slzx);
        if (!entry.Method.empty()) {
            EXPECT_EQ(MethodName(method), entry.Method);
        }
        EXPECT_EQ(reader.GetPackedSize(index), entry.PackedSize);
        EXPECT_FALSE(reader.TestEntry(index).Damaged()) << reader.TestEntry(index).Reason;
        expected[entry.DiskPath] = entry.Content;
    }
    const TSprExtractSummary summary = reader.ExtractAll(TDiskName(dir.File("ziel")));
    EXPECT_EQ(summary.Written, int(archive.Entries.size()));
    EXPECT_EQ(FilesBelow(dir.Path() / "ziel"), expected);
}

// The scrambler above is checked against bytes worked out by hand, so that
// it cannot share a mistake with the reader's unscrambling. Key byte 0x37 of
// the SPCD archive: M = 0x37 x 604913 = 33270215, s = 0x37C8; s x s =
// 203918400, r = 203918400 mod 33270215 = 4297110 = 0x419196, and the name
// pool's first byte 0x04 lies on disk as 0x04 XOR 0x96 = 0x92.
TEST(GoldenScramblingTest, TablesLieScrambledOnDisk) {
    const std::string bytes = SpcdArchive().Bytes();
    EXPECT_EQ(bytes.substr(0x40, 16), Hex("92 6B 73 E5 95 02 60 E1 C5 4D 59 CA B0 BA 37 9F"));
    // The header and the entry data are not scrambled.
    EXPECT_EQ(bytes.substr(0, 4), "SPCD");
    EXPECT_EQ(bytes.substr(0x18A, 5), "knock");
}

INSTANTIATE_TEST_SUITE_P(Variants, GoldenArchiveTest, testing::Values(SpcdArchive(), SpcrArchive()),
                         RowName);

INSTANTIATE_TEST_SUITE_P(SlzxExamples, GoldenArchiveTest, testing::ValuesIn(SlzxExamples()),
                         RowName);
