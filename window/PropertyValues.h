// The values that "Eigenschaften" shows: of the open archive, and of one of
// its entries. Each is a German label and its text.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class TSprReader;

struct TProperty {
    QString Label;
    QString Value;
    bool operator==(const TProperty&) const = default;
};
using TProperties = std::vector<TProperty>;

// File, size, variant, key byte, the counts of entries, folders and names,
// the unpacked and packed totals with their ratio, and what was found damaged
// when the archive was opened.
TProperties ArchiveProperties(const TSprReader& Reader);

// Path, sizes and ratio, packing method, data position, and what is damaged.
TProperties EntryProperties(TSprReader& Reader, int Index);

// A byte count with German digit grouping, and from 1 KiB on in a readable
// unit as well: "1.234.567 Bytes (1,2 MB)".
QString ByteCountText(std::uint64_t Bytes);
