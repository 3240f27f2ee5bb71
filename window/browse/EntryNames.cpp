#include "EntryNames.h"

#include "Cp1252.h"
#include "SprReader.h"

QString Decoded(std::string_view Bytes) {
    return QString::fromStdString(Cp1252ToUtf8(Bytes));
}

QString Decoded(const TArchivePath& Path) {
    return QString::fromStdString(Path.Utf8());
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
    std::string own(Reader.EntryName(Index));
    own += Reader.EntrySuffix(Index);
    return TArchivePath(std::move(own)).NamePart().Bytes();
}

std::string ShownFolder(const TSprReader& Reader, int Index) {
    // Without the separator that ends the folder part.
    std::string folder = Reader.DisplayPath(Index).FolderPart().Bytes();
    if (!folder.empty())
        folder.pop_back();
    return folder;
}
