// The entries of TSprReader as the program shows and judges them, and how
// methods read.
#include "Cp1252.h"
#include "SprReader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::string_view UnknownMethodReason = "Kompressionsverfahren unbekannt: ";
constexpr std::string_view StoredPastEndReason = "Daten reichen über das Dateiende hinaus";
constexpr std::string_view PackedPastEndReason = "gepackte Daten reichen über das Dateiende hinaus";

} // namespace

// Compares Signature as a C string, so it ends at the first zero byte: four zero bytes become an
// Unknown method with an empty signature. Otherwise the bytes are kept as read, for messages to
// show.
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
    // The signature is empty for a missing record, where no method was read, and for one whose
    // first byte is zero. Converting it would give an empty name, hence the fixed word.
    return Method.Signature.empty() ? "unbekannt" : Cp1252ToUtf8(Method.Signature);
}

TSprEntryCheck UnknownMethodDamage(const TSprMethod& Method) {
    return {TSprDamage::UnknownMethod,
            std::string(UnknownMethodReason) + Cp1252ToUtf8(Method.Signature)};
}

TSprEntryCheck StreamTooShortDamage(std::uint64_t Produced, std::uint32_t Size) {
    return {TSprDamage::StreamTooShort, "gepackte Daten enden nach " + std::to_string(Produced) +
                                            " von " + std::to_string(Size) + " Bytes"};
}

TSprEntryCheck StoredPastEndDamage() {
    return {TSprDamage::DataPastEnd, std::string(StoredPastEndReason)};
}

TSprEntryCheck PackedPastEndDamage() {
    return {TSprDamage::DataPastEnd, std::string(PackedPastEndReason)};
}

// A missing record gets a placeholder method, because GetMethod would use its offsets; the
// overload below then sets the kind to Unknown.
TSprEntry TSprReader::Entry(int Index) {
    return Entry(Index, RecordMissing(Index) ? TSprMethod{} : GetMethod(Index));
}

TSprEntry TSprReader::Entry(int Index, const TSprMethod& Method) const {
    TSprEntry entry;
    entry.Index = Index;
    entry.Dir = EntryDir(Index);
    entry.Size = GetFileSize(Index);
    entry.PackedSize = GetPackedSize(Index);
    entry.DataOffset = Record(Index).DataOffset();
    JudgeEntry(Index, EntryPieces(Index), Method, entry.Check);
    if (entry.Missing()) {
        // Its fields are zeros or noise: nothing of it is read.
        entry.Method.Kind = TSprMethodKind::Unknown;
        entry.Size = entry.PackedSize = entry.DataOffset = 0;
    } else {
        entry.Method = Method;
    }

    const TNamePieces own = OwnName(Index);
    std::string name(own.Head);
    name += own.Tail;
    entry.Name = TArchivePath(std::move(name));
    entry.InnerFolders = InnerFolders(Index);

    const TArchivePath shown = DisplayPath(Index);
    entry.Text = shown.Text();
    entry.NameText = shown.NamePart().Utf8();
    TArchivePath folder = shown.FolderPart();
    entry.FolderText = folder.Text();
    if (!entry.FolderText.empty())
        entry.FolderText.pop_back();
    return entry;
}

// A folder counts as used when a file lies directly in it or another folder names it as parent. If
// folder 1 lies in folder 0 and there are no files, only folder 1 is returned.
std::vector<std::uint32_t> TSprReader::EmptyFolders() const {
    std::vector<bool> used(DirCount(), false);
    for (std::uint32_t dir = 0; dir < DirCount(); ++dir)
        if (const std::uint32_t parent = DirParent(dir); parent != SprNoParent)
            used[parent] = true;
    // A record whose folder index is out of range marks nothing, which also keeps the write inside
    // the vector.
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
    // A large entry's data are read past the stream's window anyway: its
    // signature is read alone, not with the window's worth of data after it.
    if (file.PackedSize() >= TFileStream::DirectRead) {
        FStream->ReadAt(file.MethodOffset(), signature, 4);
    } else {
        FStream->Seek(file.MethodOffset());
        FStream->Read(signature, 4);
    }
    // The fifth byte is never written and stays zero, so it ends the string even when all four
    // signature bytes are set.
    return PackedMethod(signature);
}

std::vector<TSprMethod> TSprReader::GetMethods(const std::vector<int>& Indices) const {
    std::vector<TSprMethod> methods(Indices.size());
    // The packed entries by where their signature lies; a missing record
    // names no method, as in its entry view.
    std::vector<std::pair<std::uint32_t, std::size_t>> packed;
    for (std::size_t k = 0; k < Indices.size(); ++k) {
        if (RecordMissing(Indices[k])) {
            methods[k].Kind = TSprMethodKind::Unknown;
            continue;
        }
        const TSprFileRecord& file = Record(Indices[k]);
        if (file.IsStored())
            continue;
        // A signature past the archive's end reads as zeros, without a read:
        // an unknown method without a signature.
        if (file.MethodOffset() >= FArchiveSize)
            methods[k].Kind = TSprMethodKind::Unknown;
        else
            packed.emplace_back(file.MethodOffset(), k);
    }
    // Entries mostly lie in the archive in their order, and are then sorted.
    if (!std::is_sorted(packed.begin(), packed.end()))
        std::sort(packed.begin(), packed.end());
    // Signatures are read together with the one before them while they lie
    // closer than a read costs, and within a span from the first one missing.
    constexpr std::uint64_t ReadSpan = 64 * 1024, ReadGap = 4 * 1024;
    std::vector<char> block;
    std::uint64_t blockStart = 0, blockEnd = 0;
    for (std::size_t k = 0; k < packed.size(); ++k) {
        const std::uint64_t at = packed[k].first;
        if (at + 4 > blockEnd) {
            blockStart = at;
            blockEnd = at + 4;
            for (std::size_t next = k + 1;
                 next < packed.size() && std::uint64_t(packed[next].first) + 4 - at <= ReadSpan &&
                 packed[next].first - packed[next - 1].first <= ReadGap;
                 ++next)
                blockEnd = std::uint64_t(packed[next].first) + 4;
            block.resize(blockEnd - blockStart);
            block.resize(ReadArchiveAt(blockStart, block.data(), block.size()));
        }
        // Bytes past the archive's end read as zeros.
        char signature[5] = {};
        const std::uint64_t offset = at - blockStart;
        if (offset < block.size())
            std::memcpy(signature, block.data() + offset,
                        std::min<std::size_t>(4, block.size() - offset));
        methods[packed[k].second] = PackedMethod(signature);
    }
    return methods;
}

// A path that cannot be used outweighs the data, and the data outweigh
// indices past the tables. The method is read only when it matters.
TSprEntryCheck TSprReader::CheckEntry(int Index) {
    TSprEntryCheck check;
    if (!CheckPathLength(Index, EntryPieces(Index), check) &&
        !JudgeData(Index, GetMethod(Index), check))
        CheckPathIndices(Index, check);
    return check;
}

void TSprReader::JudgeEntry(int Index, const TEntryPieces& Pieces, const TSprMethod& Method,
                            TSprEntryCheck& Into) const {
    if (!CheckPathLength(Index, Pieces, Into) && !JudgeData(Index, Method, Into))
        CheckPathIndices(Index, Into);
}

void TSprReader::ListEntry(int Index, const TSprMethod& Method, TPathForm Form,
                           TSprEntryCheck& Check, std::string& Path) const {
    const TEntryPieces pieces = EntryPieces(Index);
    JudgeEntry(Index, pieces, Method, Check);
    // Nothing outweighs a path too long: the judgement tells whether the
    // path is shortened.
    AppendDisplayPath(Index, pieces, Check.Damage == TSprDamage::PathTooLong, Form, Path);
}

bool TSprReader::JudgeData(int Index, const TSprMethod& Method, TSprEntryCheck& Into) const {
    const TSprFileRecord& file = Record(Index);
    switch (Method.Kind) {
    case TSprMethodKind::Stored:
        if (std::uint64_t(file.DataOffset()) + file.UnpackedSize() > FArchiveSize) {
            Into.Set(TSprDamage::DataPastEnd, {StoredPastEndReason});
            return true;
        }
        break;
    case TSprMethodKind::Unknown:
        Into.Set(TSprDamage::UnknownMethod, {UnknownMethodReason});
        AppendCp1252AsUtf8(Into.Reason, Method.Signature);
        return true;
    case TSprMethodKind::Slzx:
        if (std::uint64_t(file.DataOffset()) + 4 + file.PackedSize() > FArchiveSize) {
            Into.Set(TSprDamage::DataPastEnd, {PackedPastEndReason});
            return true;
        }
        break;
    }
    return false;
}

// Stops at damage that rules out reading the entry; with any other finding the data are still
// read.
TSprEntryCheck TSprReader::TestEntry(int Index) {
    TSprEntryCheck check = CheckEntry(Index);
    if (check.Damage == TSprDamage::RecordMissing || check.Damage == TSprDamage::PathTooLong ||
        check.Damage == TSprDamage::DataPastEnd || check.Damage == TSprDamage::UnknownMethod)
        return check;
    // The write function discards every piece, so the entry is read only for its result. Damage
    // found here replaces the earlier finding.
    const TSprEntryResult result = ReadEntry(Index, [](const std::uint8_t*, std::size_t) {});
    return result.Damage.Damaged() ? result.Damage : check;
}
