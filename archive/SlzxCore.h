// The token decoding that SlzxDecompress and SlzxDecompressStream share.
// Internal to the archive library.
//
// The ring is never kept as such. Every byte produced is pushed into it once,
// in output order, at write position = (count so far) mod 2048; so while the
// ring holds T bytes (T = bytes produced before the token) its position p
// holds the output byte with index ≡ p (mod 2048) among the last 2048, and
// the oldest position is 0 while T < 2048, T mod 2048 from then on. Hence:
//   T <  2048: offset o, step k reads p = (o + k) mod 2048, which is output
//              byte p when p < T and the initial zero otherwise;
//   T >= 2048: it reads output byte T - 2048 + ((o + k) mod 2048).
// Both read bytes produced before the token, never those of the token itself,
// so the output (or, when streaming, the last 2048 bytes of it) serves as the
// ring. SlzxDecompressReference keeps the ring literally.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace SlzxCore {

inline constexpr std::uint32_t RingSize = 2048;
inline constexpr std::uint32_t RingMask = RingSize - 1;

// A whole group read by DecodeGroupFast: the flag byte and eight tokens of at
// most three bytes, plus one byte because every token is loaded as 32 bits.
inline constexpr std::size_t GroupInput = 1 + 8 * 3 + 1;
// A whole group produces at most this many bytes; DecodeGroupFast writes
// scratch up to byte 255 after its start, never further.
inline constexpr std::size_t GroupOutput = 8 * 32;

// DecodeGroupFast copies runs 32 bytes at a time, so up to 31 bytes past the
// group's end may hold scratch. Output past the final count must stay as it
// was, so fast groups run only while the input holds this much: then at
// least four complete groups follow the last fast one, and they overwrite the
// scratch with at least 32 bytes, or the output limit stops decoding beyond it.
inline constexpr std::size_t FastInputMargin = GroupInput + 4 * 25;

inline std::uint32_t Load32(const std::uint8_t* p) {
    // Little-endian assembly; compilers turn it into one load on such hosts.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// Copies 32 bytes, all loads before all stores, so a source that runs into
// the destination yields its old bytes: only the first bytes are wanted, and
// those lie wholly before Dst. Four words rather than a 32-byte array: GCC
// keeps an array chunk on the stack, two stores more per token.
inline void Copy32(std::uint8_t* Dst, const std::uint8_t* Src) {
    std::uint64_t a, b, c, d;
    std::memcpy(&a, Src, 8);
    std::memcpy(&b, Src + 8, 8);
    std::memcpy(&c, Src + 16, 8);
    std::memcpy(&d, Src + 24, 8);
    std::memcpy(Dst, &a, 8);
    std::memcpy(Dst + 8, &b, 8);
    std::memcpy(Dst + 16, &c, 8);
    std::memcpy(Dst + 24, &d, 8);
}

// Token I of a whole group whose flag byte was Flags, with T >= 2048 bytes
// produced before it (see DecodeGroupFast). Without a branch on the token
// kind, which text makes unpredictable: a literal is taken as a match of
// length 0 whose trailing byte is its own byte. Its offset is left as it is:
// the copy then reads at most 31 bytes past Out, scratch that the caller
// allows, and writes bytes that the next tokens overwrite.
template <unsigned I>
inline void DecodeTokenFast(unsigned Flags, const std::uint8_t*& In, std::uint8_t*& Out) {
    const std::uint8_t* const in = In;
    std::uint8_t* const out = Out;
    const std::uint32_t twice = Flags >> I << 1 & 2; // 2 for a match, 0 for a literal
    const std::uint32_t w = Load32(in);
    const std::uint32_t offset = w & RingMask;
    // 0 - 2 shifted right by 27 is 0x1F, 0 stays 0.
    const std::uint32_t length = (w >> 11) & ((0u - twice) >> 27);
    const std::uint8_t trailing = in[twice];
    const std::uint8_t* const history = out - RingSize;
    if (offset + length <= RingSize) [[likely]] {
        Copy32(out, history + offset);
    } else {
        // The run passes ring position 2047 of the oldest byte.
        for (std::uint32_t k = 0; k < length; ++k)
            out[k] = history[(offset + k) & RingMask];
    }
    out[length] = trailing;
    Out = out + length + 1;
    In = in + 1 + twice;
}

// Decodes one whole group (flag byte at In) at Out, with T >= 2048 bytes
// produced before it, so that its history is the 2048 bytes before Out.
// The caller makes sure that GroupInput bytes are readable at In, that the
// group cannot pass the output limit (T + GroupOutput <= UnpackedSize), and
// that GroupOutput bytes are readable and writable at Out. Unrolled, so that
// each token's flag bit is a constant shift.
inline void DecodeGroupFast(const std::uint8_t*& In, std::uint8_t*& Out) {
    const unsigned flags = *In++;
    DecodeTokenFast<0>(flags, In, Out);
    DecodeTokenFast<1>(flags, In, Out);
    DecodeTokenFast<2>(flags, In, Out);
    DecodeTokenFast<3>(flags, In, Out);
    DecodeTokenFast<4>(flags, In, Out);
    DecodeTokenFast<5>(flags, In, Out);
    DecodeTokenFast<6>(flags, In, Out);
    DecodeTokenFast<7>(flags, In, Out);
}

// Decodes one token exactly, with every rule of the limit. Token holds the
// token's 1 (literal) or 3 (match) bytes. Out is where output byte T goes;
// Base is output byte 0, used only while T < 2048, otherwise the 2048 bytes
// before Out are the history. T <= Limit on entry. Writes the token's bytes
// (at most Limit + 2 - T of them) and returns how many; Stop tells whether
// the count now exceeds Limit.
inline std::size_t DecodeTokenExact(bool IsMatch, const std::uint8_t* Token, std::uint8_t* Out,
                                    const std::uint8_t* Base, std::uint64_t T, std::uint64_t Limit,
                                    bool& Stop) {
    if (!IsMatch) {
        Out[0] = Token[0];
        Stop = T + 1 > Limit;
        return 1;
    }
    const std::uint32_t offset = (Token[0] | std::uint32_t(Token[1]) << 8) & RingMask;
    std::uint32_t run = Token[1] >> 3;
    bool cut = false;
    if (T + run > Limit) {
        // The count exceeds the limit at this byte of the run; the run ends
        // there and only the trailing byte follows.
        run = std::uint32_t(Limit - T + 1);
        cut = true;
    }
    if (T >= RingSize) {
        const std::uint8_t* history = Out - RingSize;
        for (std::uint32_t k = 0; k < run; ++k)
            Out[k] = history[(offset + k) & RingMask];
    } else {
        for (std::uint32_t k = 0; k < run; ++k) {
            const std::uint32_t p = (offset + k) & RingMask;
            Out[k] = p < T ? Base[p] : 0;
        }
    }
    Out[run] = Token[2];
    Stop = cut || T + run + 1 > Limit;
    return run + 1;
}

} // namespace SlzxCore
