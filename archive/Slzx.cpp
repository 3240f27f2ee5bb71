#include "Slzx.h"

#include "SlzxCore.h"

using namespace SlzxCore;

std::uint32_t SlzxDecompress(const std::uint8_t* PackedData, std::uint32_t PackedSize,
                             std::uint8_t* Output, std::uint32_t UnpackedSize) {
    const std::uint8_t* in = PackedData;
    const std::uint8_t* const inEnd = PackedData + PackedSize;
    std::uint8_t* out = Output;
    const std::uint64_t limit = UnpackedSize;
    // Whole groups go the fast way while they can neither pass the output
    // limit nor read past the stream (out <= fastOutLast, FastInputMargin
    // bytes of input left), and only once the ring is full.
    const bool fastOutput = limit >= GroupOutput;
    std::uint8_t* const fastOutLast = fastOutput ? Output + (limit - GroupOutput) : Output;

    // Flag bits still to use, above a marker bit: 1 means the group is done.
    unsigned flags = 1;
    for (;;) {
        if (flags == 1) {
            if (fastOutput && out - Output >= std::ptrdiff_t(RingSize)) {
                while (inEnd - in >= std::ptrdiff_t(FastInputMargin) && out <= fastOutLast)
                    DecodeGroupFast(in, out);
            }
            if (in == inEnd)
                break;
            flags = *in++ | 0x100u;
        }
        const bool isMatch = flags & 1;
        const std::ptrdiff_t need = isMatch ? 3 : 1;
        if (inEnd - in < need)
            break; // the stream cuts this token short
        bool stop;
        out += DecodeTokenExact(isMatch, in, out, Output, std::uint64_t(out - Output), limit, stop);
        in += need;
        if (stop)
            break;
        flags >>= 1;
    }
    return std::uint32_t(out - Output);
}

std::uint32_t SlzxDecompressReference(const std::uint8_t* PackedData, std::uint32_t PackedSize,
                                      std::uint8_t* Output, std::uint32_t UnpackedSize) {
    std::uint8_t ring[RingSize] = {};
    std::uint32_t writePos = 0, fillCount = 0, oldestPos = 0;
    auto push = [&](std::uint8_t Byte) {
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
                for (std::uint64_t i = start; i <= start + length; ++i)
                    push(Output[i]);
            }
        }
    }
    return std::uint32_t(count);
}
