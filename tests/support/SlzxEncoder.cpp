/*
 * Packs bytes into SLZX tokens in one pass. SlzxCompress looks up the next three bytes in hash
 * chains of earlier positions and gives TTokenWriter either the longest match it finds or a
 * literal. The positions a token covers enter the chains only after it is written, so a search
 * sees nothing but earlier bytes.
 */
#include "SlzxEncoder.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t RingSize = 2048;
constexpr std::size_t MinMatch = 3;
constexpr std::size_t MaxMatch = 31;
constexpr unsigned HashBits = 15;
// Limits the candidates tried per token, so repetitive input stays fast; a longer match further
// down the chain may be missed.
constexpr int ChainDepth = 48;

// Appends tokens to a string it only refers to, which must outlive the writer.
class TTokenWriter {
  public:
    explicit TTokenWriter(std::string& Out) : FOut(Out) {}
    void Literal(std::uint8_t Byte) {
        Flag(false);
        FOut += char(Byte);
    }
    void Match(std::size_t Offset, std::size_t Length, std::uint8_t Trailing) {
        Flag(true);
        FOut += char(Offset & 0xFF);
        // Eleven bits of offset and five of length: offset 1000 with length 31 becomes E8 FB.
        // Larger values would not fit.
        FOut += char((Offset >> 8 & 0x07) | Length << 3);
        FOut += char(Trailing);
    }

  private:
    void Flag(bool IsMatch) {
        // Starting at 8 makes the first token open a flag byte. Its place is kept as an index
        // because the string may move as it grows.
        if (FBit == 8) {
            FFlagPos = FOut.size();
            FOut += '\0';
            FBit = 0;
        }
        if (IsMatch)
            FOut[FFlagPos] = char(FOut[FFlagPos] | 1 << FBit);
        ++FBit;
    }

    std::string& FOut;
    std::size_t FFlagPos = 0;
    unsigned FBit = 8;
};

} // namespace

std::string SlzxCompress(std::string_view Data) {
    const std::size_t n = Data.size();
    const auto* data = reinterpret_cast<const std::uint8_t*>(Data.data());
    std::string out;
    out.reserve(n / 2 + 16);
    TTokenWriter writer(out);

    // Hash chains over positions; a chain link is valid while its position
    // is inside the window, where its slot cannot have been reused yet.
    constexpr std::int64_t None = -1;
    std::vector<std::int64_t> head(std::size_t(1) << HashBits, None);
    std::vector<std::int64_t> prev(RingSize, None);
    // Reads three bytes, so i + 2 must be below n. The top 15 bits of the product index head.
    auto hash = [&](std::size_t i) {
        const std::uint32_t v =
            data[i] | std::uint32_t(data[i + 1]) << 8 | std::uint32_t(data[i + 2]) << 16;
        return (v * 2654435761u) >> (32 - HashBits);
    };
    auto insert = [&](std::size_t i) {
        if (i + MinMatch <= n) {
            const std::uint32_t h = hash(i);
            prev[i % RingSize] = head[h];
            head[h] = std::int64_t(i);
        }
    };

    std::size_t i = 0;
    while (i < n) {
        // The ring's oldest byte: offsets count from here.
        const std::size_t oldest = i >= RingSize ? i - RingSize : 0;
        std::size_t bestLength = 0, bestSource = 0;
        // A match needs its trailing byte after it.
        if (i + MinMatch < n) {
            const std::size_t maxLength = std::min(MaxMatch, n - i - 1);
            std::int64_t candidate = head[hash(i)];
            // None is -1 and so below any oldest, which lets one comparison end both exhausted and
            // outdated chains.
            for (int depth = 0; depth < ChainDepth && candidate >= std::int64_t(oldest); ++depth) {
                const auto source = std::size_t(candidate);
                // Only bytes before this token may be copied.
                const std::size_t limit = std::min(maxLength, i - source);
                std::size_t length = 0;
                while (length < limit && data[source + length] == data[i + length])
                    ++length;
                // Chains run from newest to oldest, so on equal lengths the nearest source is
                // kept.
                if (length > bestLength) {
                    bestLength = length;
                    bestSource = source;
                    if (length == maxLength)
                        break;
                }
                candidate = prev[source % RingSize];
            }
        }
        if (bestLength >= MinMatch) {
            // With i = 5000 the oldest byte is 2952, so source 4000 is written as offset 1048.
            writer.Match(bestSource - oldest, bestLength, data[i + bestLength]);
            // Runs to bestLength inclusive, as the token also consumes its trailing byte.
            for (std::size_t k = 0; k <= bestLength; ++k)
                insert(i + k);
            i += bestLength + 1;
        } else {
            writer.Literal(data[i]);
            insert(i);
            ++i;
        }
    }
    return out;
}
