// Sizes and counts as the window shows them: German digit grouping, and
// readable units for a quick look.
#pragma once

#include <QString>
#include <cstdint>

// 1234567 as "1.234.567".
QString GroupedNumber(std::uint64_t Value);
// 1234567 bytes as "1,2 MiB", in steps of 1,024.
QString ReadableSize(std::uint64_t Bytes);
// The packed size as a share of the unpacked one, "45 %"; empty for an empty
// entry, where there is nothing to compare.
QString PackingRatio(std::uint64_t Packed, std::uint64_t Unpacked);
// A byte count with its digits grouped, and from 1 KiB on in a readable unit
// as well: "1.234.567 Bytes (1,2 MiB)".
QString ByteCountText(std::uint64_t Bytes);
