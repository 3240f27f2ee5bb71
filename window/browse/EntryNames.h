// The names of entries as the window shows them: the part of the entry path
// after its last backslash.
#pragma once

#include "ArchiveText.h"

#include <QString>
#include <string>
#include <string_view>

class TSprReader;

// Names and paths of the archive (Windows-1252 bytes) as text.
QString Decoded(std::string_view Bytes);
QString Decoded(const TArchivePath& Path);

// An entry's name part in up to two pieces (Windows-1252), taken from its
// name and suffix without composing its path.
struct TEntryName {
    std::string_view Head, Tail;
};
TEntryName EntryNamePart(const TSprReader& Reader, int Index);

// The name part as the list shows it: of the shortened path when the path is
// too long to extract.
std::string ShownName(const TSprReader& Reader, int Index);
// The directory part as the list's folder column shows it: the path before its
// last backslash (shortened when too long), empty for an entry at the top.
std::string ShownFolder(const TSprReader& Reader, int Index);
