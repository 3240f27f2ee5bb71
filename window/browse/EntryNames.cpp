#include "EntryNames.h"

#include "Cp1252.h"
#include "SprReader.h"

QString Decoded(std::string_view Bytes) {
    return QString::fromStdString(Cp1252ToUtf8(Bytes));
}

QString Decoded(const TArchivePath& Path) {
    return QString::fromStdString(Path.Utf8());
}

std::string GetNamePart(std::string_view Path) {
    const auto slash = Path.rfind('\\');
    return std::string(slash == std::string_view::npos ? Path : Path.substr(slash + 1));
}

TEntryName EntryNamePart(const TSprReader& Reader, int Index) {
    TEntryName name{Reader.EntryName(Index), Reader.EntrySuffix(Index)};
    if (const auto slash = name.Tail.rfind('\\'); slash != std::string_view::npos)
        return {name.Tail.substr(slash + 1), {}};
    if (const auto slash = name.Head.rfind('\\'); slash != std::string_view::npos)
        name.Head.remove_prefix(slash + 1);
    return name;
}

std::string ShownName(const TSprReader& Reader, int Index) {
    if (Reader.PathTooLong(Index))
        return Reader.DisplayPath(Index).NamePart().Bytes();
    const TEntryName name = EntryNamePart(Reader, Index);
    std::string shown(name.Head);
    shown += name.Tail;
    return shown;
}

std::string ShownFolder(const TSprReader& Reader, int Index) {
    std::string path = Reader.DisplayPath(Index).Bytes();
    const auto slash = path.rfind('\\');
    path.resize(slash == std::string::npos ? 0 : slash);
    return path;
}
