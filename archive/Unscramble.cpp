#include "SprFormat.h"

#include <algorithm>

namespace {

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 TUInt128;
#endif

// Remainder by a fixed 32-bit modulus through one 64-bit and one 128-bit
// multiplication instead of a division (Lemire, Kaser, Kurz 2019: exact for
// every 32-bit numerator and divisor).
class TFastMod {
  public:
    explicit TFastMod(std::uint32_t Divisor)
        : FDivisor(Divisor), FFactor(~std::uint64_t(0) / Divisor + 1) {}
    std::uint32_t operator()(std::uint32_t Value) const {
#if defined(__SIZEOF_INT128__)
        const std::uint64_t low = FFactor * Value;
        return std::uint32_t((static_cast<TUInt128>(low) * FDivisor) >> 64);
#else
        return Value % FDivisor;
#endif
    }

  private:
    std::uint32_t FDivisor;
    std::uint64_t FFactor;
};

struct TChain {
    std::uint8_t* Data;
    std::uint32_t State;
    TSprTable* Table; // where the state goes once the chain has ended
};

// Advances N independent chains by Count bytes each, in lock step, so that
// the processor overlaps their multiplication latencies.
template <std::size_t N> void RunChains(TChain* Chains, std::size_t Count, const TFastMod& Mod) {
    std::uint8_t* data[N];
    std::uint32_t s[N];
    for (std::size_t c = 0; c < N; ++c) {
        data[c] = Chains[c].Data;
        s[c] = Chains[c].State;
    }
    for (std::size_t i = 0; i < Count; ++i) {
        for (std::size_t c = 0; c < N; ++c) {
            const std::uint32_t r = Mod(s[c] * s[c]);
            const std::uint8_t b = data[c][i] ^ std::uint8_t(r);
            data[c][i] = b;
            s[c] = r + b + 1;
        }
    }
    for (std::size_t c = 0; c < N; ++c) {
        Chains[c].Data = data[c] + Count;
        Chains[c].State = s[c];
    }
}

} // namespace

std::uint32_t UnscrambleStartState(std::uint8_t KeyByte) {
    return std::uint32_t(KeyByte) << 8 | std::uint32_t(KeyByte ^ 0xFF);
}

void UnscrambleTable(std::uint8_t* Data, std::size_t Size, std::uint8_t KeyByte,
                     std::uint32_t KeyConst) {
    TSprTable table{Data, Size, UnscrambleStartState(KeyByte)};
    UnscrambleTables(&table, 1, KeyByte, KeyConst);
}

void UnscrambleTables(TSprTable* Tables, std::size_t Count, std::uint8_t KeyByte,
                      std::uint32_t KeyConst) {
    const TFastMod mod(std::uint32_t(KeyByte) * KeyConst);
    while (Count > 0) {
        // Run the remaining tables together up to the end of the shortest,
        // then carry on with the rest.
        TChain chains[3];
        std::size_t remaining[3];
        std::size_t active = 0;
        std::size_t consumed = 0;
        while (consumed < Count && active < 3) {
            TSprTable& table = Tables[consumed++];
            if (table.Size == 0)
                continue;
            chains[active] = {table.Data, table.State, &table};
            remaining[active] = table.Size;
            ++active;
        }
        while (active > 0) {
            const std::size_t step = *std::min_element(remaining, remaining + active);
            switch (active) {
            case 3:
                RunChains<3>(chains, step, mod);
                break;
            case 2:
                RunChains<2>(chains, step, mod);
                break;
            default:
                RunChains<1>(chains, step, mod);
                break;
            }
            std::size_t kept = 0;
            for (std::size_t c = 0; c < active; ++c) {
                remaining[c] -= step;
                if (remaining[c] == 0)
                    chains[c].Table->State = chains[c].State;
                if (remaining[c] > 0) {
                    chains[kept] = chains[c];
                    remaining[kept] = remaining[c];
                    ++kept;
                }
            }
            active = kept;
        }
        Tables += consumed;
        Count -= consumed;
    }
}
