// The entries of TSprReader as the program shows and judges them, and how
// methods read.
#include "Cp1252.h"
#include "EntryPath.h"
#include "SprReader.h"

TSprMethod PackedMethod(const char* Signature) {
    if (std::string_view(Signature) == SprSlzxMethod)
        return {TSprMethodKind::Slzx, {}};
    return {TSprMethodKind::Unknown, Signature};
}

std::string MethodName(const TSprMethod& Method) {
    switch (Method.Kind) {
    case TSprMethodKind::Stored:
        return "gespeichert";
    case TSprMethodKind::Slzx:
        return SprSlzxMethod;
    case TSprMethodKind::Unknown:
        break;
    }
    return Method.Signature.empty() ? "unbekannt" : Cp1252ToUtf8(Method.Signature);
}

TSprEntryCheck UnknownMethodDamage(const TSprMethod& Method) {
    return {TSprDamage::UnknownMethod,
            "Kompressionsverfahren unbekannt: " + Cp1252ToUtf8(Method.Signature)};
}

TSprEntryCheck StreamTooShortDamage(std::uint64_t Produced, std::uint32_t Size) {
    return {TSprDamage::StreamTooShort, "gepackte Daten enden nach " + std::to_string(Produced) +
                                            " von " + std::to_string(Size) + " Bytes"};
}

TSprEntryCheck StoredPastEndDamage() {
    return {TSprDamage::DataPastEnd, "Daten reichen über das Dateiende hinaus"};
}

TSprEntryCheck PackedPastEndDamage() {
    return {TSprDamage::DataPastEnd, "gepackte Daten reichen über das Dateiende hinaus"};
}

TSprEntry TSprReader::Entry(int Index) {
    TSprEntry entry;
    entry.Index = Index;
    entry.Dir = EntryDir(Index);
    entry.Size = GetFileSize(Index);
    entry.PackedSize = GetPackedSize(Index);
    entry.DataOffset = Record(Index).DataOffset();
    entry.Check = CheckPath(Index);
    if (entry.Missing()) {
        // Its fields are zeros or noise: nothing of it is read.
        entry.Method.Kind = TSprMethodKind::Unknown;
        entry.Size = entry.PackedSize = entry.DataOffset = 0;
    } else {
        entry.Method = GetMethod(Index);
        const TSprEntryCheck data = JudgeData(Index, entry.Method);
        if (data.Damaged() && entry.Check.Damage != TSprDamage::PathTooLong)
            entry.Check = data;
    }

    // The entry's own name is the part of name and suffix after their last
    // '\'; any before it are folders below the entry's folder record.
    std::string own(EntryName(Index));
    own += EntrySuffix(Index);
    const TArchivePath ownPath(std::move(own));
    entry.Name = ownPath.NamePart();
    std::vector<std::string_view> parts = ownPath.Components();
    parts.pop_back();
    for (const std::string_view part : parts)
        entry.InnerFolders.emplace_back(part);

    const TArchivePath shown = DisplayPath(Index);
    entry.Text = shown.Text();
    entry.NameText = shown.NamePart().Utf8();
    TArchivePath folder = shown.FolderPart();
    entry.FolderText = folder.Text();
    if (!entry.FolderText.empty())
        entry.FolderText.pop_back();
    return entry;
}

TSprLanding TSprReader::Landing(int Index, const TArchivePath& StripPrefix) const {
    switch (CheckPath(Index).Damage) {
    case TSprDamage::RecordMissing:
        return {{}, TSprSkipReason::RecordMissing};
    case TSprDamage::PathTooLong:
        return {{}, TSprSkipReason::PathTooLong};
    default:
        break;
    }
    const TArchivePath path = GetFilePath(Index);
    std::string_view rest = path.Bytes();
    if (rest.starts_with(StripPrefix.Bytes()))
        rest.remove_prefix(StripPrefix.Bytes().size());
    std::optional<TDiskName> relative = EntryPathToDisk(TArchivePath(rest));
    if (!relative)
        return {{}, TSprSkipReason::NoFileInFolder};
    return {std::move(*relative), std::nullopt};
}

TSprLanding TSprReader::FolderLanding(std::uint32_t Dir, const TArchivePath& StripPrefix) const {
    const std::uint32_t figure = FFolders[Dir].PathLength;
    if (figure > SprMaxPathLength)
        return {{}, TSprSkipReason::PathTooLong};
    const TArchivePath path = GetDirPath(Dir);
    std::string_view rest = path.Bytes();
    if (!rest.starts_with(StripPrefix.Bytes()))
        return {{}, TSprSkipReason::NoFileInFolder};
    rest.remove_prefix(StripPrefix.Bytes().size());
    if (!rest.empty())
        rest.remove_suffix(1); // its trailing backslash
    std::optional<TDiskName> relative = EntryPathToDisk(TArchivePath(rest));
    if (!relative)
        return {{}, TSprSkipReason::NoFileInFolder};
    return {std::move(*relative), std::nullopt};
}

std::vector<std::uint32_t> TSprReader::EmptyFolders() const {
    std::vector<bool> used(DirCount(), false);
    for (std::uint32_t dir = 0; dir < DirCount(); ++dir)
        if (const std::uint32_t parent = DirParent(dir); parent != SprNoParent)
            used[parent] = true;
    for (std::size_t i = 0; i < FFiles.size(); ++i)
        if (const std::uint32_t dir = FFiles[i].DirIndex(); dir < DirCount())
            used[dir] = true;
    std::vector<std::uint32_t> empty;
    for (std::uint32_t dir = 0; dir < DirCount(); ++dir)
        if (!used[dir])
            empty.push_back(dir);
    return empty;
}

TSprMethod TSprReader::GetMethod(int Index) {
    const TSprFileRecord& file = Record(Index);
    if (file.IsStored())
        return {};
    // Bytes past the archive's end read as zeros.
    char signature[5] = {};
    FStream->Seek(file.MethodOffset());
    FStream->Read(signature, 4);
    return PackedMethod(signature);
}

TSprEntryCheck TSprReader::CheckEntry(int Index) {
    TSprEntryCheck path = CheckPath(Index);
    if (path.Damage == TSprDamage::RecordMissing || path.Damage == TSprDamage::PathTooLong)
        return path;
    TSprEntryCheck data = JudgeData(Index, GetMethod(Index));
    return data.Damaged() ? data : path;
}

TSprEntryCheck TSprReader::JudgeData(int Index, const TSprMethod& Method) const {
    const TSprFileRecord& file = Record(Index);
    switch (Method.Kind) {
    case TSprMethodKind::Stored:
        if (std::uint64_t(file.DataOffset()) + file.UnpackedSize() > FArchiveSize)
            return StoredPastEndDamage();
        break;
    case TSprMethodKind::Unknown:
        return UnknownMethodDamage(Method);
    case TSprMethodKind::Slzx:
        if (std::uint64_t(file.DataOffset()) + 4 + file.PackedSize() > FArchiveSize)
            return PackedPastEndDamage();
        break;
    }
    return {};
}

TSprEntryCheck TSprReader::TestEntry(int Index) {
    TSprEntryCheck check = CheckEntry(Index);
    if (check.Damage == TSprDamage::RecordMissing || check.Damage == TSprDamage::PathTooLong ||
        check.Damage == TSprDamage::DataPastEnd || check.Damage == TSprDamage::UnknownMethod)
        return check;
    const TSprEntryResult result = ReadEntry(Index, [](const std::uint8_t*, std::size_t) {});
    return result.Damage.Damaged() ? result.Damage : check;
}
