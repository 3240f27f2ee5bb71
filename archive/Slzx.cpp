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
