// SLZX, the packing method of compressed entries: a byte-oriented LZ77 coder
// with a 2048-byte ring window whose offsets count forward from the oldest
// byte, and whose match tokens each end with one literal byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

// Unpacks the PackedSize bytes at PackedData into Output and returns the number
// of bytes placed there. Output must hold UnpackedSize + 2 bytes: decoding goes
// on while the count is at most UnpackedSize, so a stop by the output limit
// leaves UnpackedSize + 1 or + 2 bytes (only the first UnpackedSize are the
// entry's content, the rest is scratch). A stream that ends early leaves the
// rest of Output as it was; a token that the stream cuts short ends decoding
// without being read. Never reads past PackedSize, allocates nothing, throws
// nothing. The result is taken modulo 2^32 (it can only wrap when UnpackedSize
// is 0xFFFFFFFE or more).
std::uint32_t SlzxDecompress(const std::uint8_t* PackedData, std::uint32_t PackedSize,
                             std::uint8_t* Output, std::uint32_t UnpackedSize);

// Pulls up to Count bytes of the packed stream into Buffer; returns how many it delivered, 0 at the
// end.
using TSlzxReadFn = std::function<std::size_t(std::uint8_t* Buffer, std::size_t Count)>;
// Takes the next Count bytes of the unpacked entry.
using TSlzxWriteFn = std::function<void(const std::uint8_t* Data, std::size_t Count)>;

// Decodes the PackedSize bytes that Read delivers (fewer if Read reports the end early) and hands
// the entry's bytes to Write, in pieces: the first UnpackedSize bytes that SlzxDecompress would
// place in Output, or, when the stream ends before that, the bytes it produced and nothing after
// them. Returns how many bytes it handed on (at most UnpackedSize).
//
// Memory stays bounded whatever the sizes: the history window, an input buffer
// and an output buffer of 64 KiB each. Read is never asked for more than the
// rest of PackedSize; Write gets pieces of at most SlzxStreamMaxPiece bytes.
// Exceptions thrown by Read or Write pass through.
std::uint32_t SlzxDecompressStream(const TSlzxReadFn& Read, std::uint32_t PackedSize,
                                   const TSlzxWriteFn& Write, std::uint32_t UnpackedSize);

// How many bytes SlzxDecompressStream would hand on for the same stream, found
// by walking its tokens without producing their bytes: far quicker than
// decoding, for a writer that must state an entry's size before its bytes.
std::uint32_t SlzxMeasure(const TSlzxReadFn& Read, std::uint32_t PackedSize,
                          std::uint32_t UnpackedSize);

// What a decoder holds between two tokens, so that decoding can go on from
// there: the packed stream's position, the current group's flag bits, and
// the ring, which after 2,048 bytes is just the last 2,048 output bytes.
struct TSlzxRestart {
    std::uint64_t Packed = 0;   // packed bytes read before it
    std::uint64_t Produced = 0; // output bytes before it, at least 2,048
    // The current group's flag bits not yet used (the next token's in bit 0)
    // and the next token's place in its group; 8 when a flag byte comes next.
    std::uint8_t FlagBits = 0;
    std::uint8_t Token = 8;
    // The ring read from its oldest position (Produced mod 2048) on: output
    // bytes Produced - 2048 to Produced - 1.
    std::array<std::uint8_t, 2048> History{};
};
using TSlzxRestartFn = std::function<void(const TSlzxRestart& Point)>;

// SlzxDecompressStream that starts at a restart point (from the stream's start
// when From is null) and may stop early. Read then delivers the packed bytes
// from From->Packed on, at most PackedSize - From->Packed of them, and Write
// gets the output from From->Produced on. Decoding stops at the first token
// boundary at or after StopAt output bytes (counted from the entry's start),
// so at most 255 bytes past it, or earlier where SlzxDecompressStream would
// stop. OnRestart, when set, is told a restart point every 64 KiB of output
// or so, and one where StopAt stopped decoding. Returns the output count
// reached, from the entry's start (at most UnpackedSize).
std::uint64_t SlzxDecompressFrom(const TSlzxRestart* From, const TSlzxReadFn& Read,
                                 std::uint32_t PackedSize, const TSlzxWriteFn& Write,
                                 std::uint32_t UnpackedSize, std::uint64_t StopAt,
                                 const TSlzxRestartFn& OnRestart);

// Largest Count that SlzxDecompressStream passes to Read, and to Write.
inline constexpr std::size_t SlzxStreamInputBuffer = 64 * 1024;
inline constexpr std::size_t SlzxStreamMaxPiece = 68 * 1024;
