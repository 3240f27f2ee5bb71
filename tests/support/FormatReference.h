// Plain forms of the two hot loops, written word for word as the format
// describes them: the oracles the fast forms in the library are checked
// against. Slow on purpose; only tests, fuzzing and benchmarks use them.
#pragma once

#include <cstddef>
#include <cstdint>

// SLZX with a real ring, its three counters and a ring push per byte; the
// same contract as SlzxDecompress.
std::uint32_t SlzxDecompressReference(const std::uint8_t* PackedData, std::uint32_t PackedSize,
                                      std::uint8_t* Output, std::uint32_t UnpackedSize);

// A table unscrambled byte by byte; the same contract as UnscrambleTable.
void UnscrambleTableReference(std::uint8_t* Data, std::size_t Size, std::uint8_t KeyByte,
                              std::uint32_t KeyConst);
