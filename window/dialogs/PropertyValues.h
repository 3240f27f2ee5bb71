// The values that "Eigenschaften" shows: of the open archive, and of one of
// its entries. Each is a German label and its text.
#pragma once

#include <QString>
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
