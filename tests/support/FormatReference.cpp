/*
 * Decodes SLZX through a 2048-byte ring and unscrambles tables with a running 32-bit state. The
 * two functions are independent of each other and keep nothing between calls.
 */
#include "FormatReference.h"

#include "SprFormat.h"

namespace {

constexpr std::uint32_t RingSize = 2048;
constexpr std::uint32_t RingMask = RingSize - 1;

} // namespace

// Output needs room for UnpackedSize + 2 bytes: a match stops copying one byte past the limit and
// still writes its trailing byte. A result above UnpackedSize tells the caller that the stream
// held too much.
std::uint32_t SlzxDecompressReference(const std::uint8_t* PackedData, std::uint32_t PackedSize,
                                      std::uint8_t* Output, std::uint32_t UnpackedSize) {
    std::uint8_t ring[RingSize] = {};
    std::uint32_t writePos = 0, fillCount = 0, oldestPos = 0;
    auto push = [&](std::uint8_t Byte) {
        // Until the ring is full the oldest byte stays at 0; afterwards it moves with each push.
        if (fillCount == RingSize)
            oldestPos = (oldestPos + 1) & RingMask;
        else
            ++fillCount;
        ring[writePos] = Byte;
        writePos = (writePos + 1) & RingMask;
    };

    std::uint64_t pos = 0, count = 0;
    const std::uint64_t limit = UnpackedSize;
    while (pos < PackedSize) {
        unsigned flags = PackedData[pos++];
        for (int token = 0; token < 8; ++token, flags >>= 1) {
            if (!(flags & 1)) {
                if (pos + 1 > PackedSize)
                    return std::uint32_t(count);
                const std::uint8_t b = PackedData[pos++];
                push(b);
                Output[count++] = b;
                if (count > limit)
                    return std::uint32_t(count);
            } else {
                if (pos + 3 > PackedSize)
                    return std::uint32_t(count);
                const std::uint8_t* t = PackedData + pos;
                pos += 3;
                // Bytes 05 1A give offset 0x1A05 & 0x7FF = 517 and length 0x1A >> 3 = 3.
                const std::uint32_t offset = (t[0] | std::uint32_t(t[1]) << 8) & RingMask;
                const std::uint32_t length = t[1] >> 3;
                const std::uint64_t start = count;
                for (std::uint32_t k = 0; k < length; ++k) {
                    Output[count++] = ring[(oldestPos + offset + k) & RingMask];
                    if (count > limit)
                        break;
                }
                Output[count++] = t[2];
                if (count > limit)
                    return std::uint32_t(count);
                // Pushed only now, trailing byte included, because a push during the copy could
                // move oldestPos and shift the source.
                for (std::uint64_t i = start; i <= start + length; ++i)
                    push(Output[i]);
            }
        }
    }
    return std::uint32_t(count);
}

void UnscrambleTableReference(std::uint8_t* Data, std::size_t Size, std::uint8_t KeyByte,
                              std::uint32_t KeyConst) {
    // The product, cut to 32 bits, must not be zero, since the loop divides by it.
    const std::uint32_t modulus = std::uint32_t(KeyByte) * KeyConst;
    std::uint32_t s = UnscrambleStartState(KeyByte);
    for (std::size_t i = 0; i < Size; ++i) {
        s = s * s;
        const std::uint32_t r = s % modulus;
        Data[i] ^= std::uint8_t(r);
        // Data[i] is already plain here, so each state depends on the bytes decoded before it.
        s = r + Data[i] + 1;
    }
}
