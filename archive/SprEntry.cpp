// The entry view of TSprReader, and how methods read.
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
    entry.DataOffset = FFiles[std::size_t(Index)].DataOffset();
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
    std::optional<std::filesystem::path> relative = EntryPathToDisk(TArchivePath(rest));
    if (!relative)
        return {{}, TSprSkipReason::NoFileInFolder};
    return {std::move(*relative), std::nullopt};
}
